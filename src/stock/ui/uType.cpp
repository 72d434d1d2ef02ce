/*
 * Builds one screen that edits either the part types or the brands of the catalogue, as Kind
 * picks. A list shows the entries, each keeping its id under Qt::UserRole. The edit panel above
 * the list opens for a new entry or the current one. While it is shown, the list, New, Edit and
 * Exit are disabled, and editing() reads the panel's visibility. Record sends the name to
 * recordType or recordBrand, reloads the list with the stored entry current and closes the panel.
 * Exit, or activating an item, accepts the screen, and chosenId() gives the current entry's id.
 */
#include "stock/ui/uType.h"

#include "common/ui/uHelp.h"
#include "stock/Services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock {

TsrNameList::TsrNameList(Services &services, common::ui::ScreenKit &kit, Kind kind, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_kind(kind)
    , m_list(new QListWidget)
    , m_editPanel(new QFrame)
    , m_name(new QLineEdit)
    , m_btnIns(common::ui::commandButton("btnIns", QStringLiteral("&Нов")))
    , m_btnEdit(common::ui::commandButton("btnEdit", QStringLiteral("&Редакция")))
    , m_btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , m_btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
    , m_btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    // Kind decides the object names, the title and label texts, and which catalogue calls reload
    // and Record use.
    const bool types = kind == Kind::Types;
    setObjectName(types ? QStringLiteral("srType") : QStringLiteral("srPartMarka"));
    setWindowTitle(types ? QStringLiteral("Видове части") : QStringLiteral("Марки (производители) на части"));
    m_list->setObjectName(QStringLiteral("grid"));
    m_editPanel->setObjectName(QStringLiteral("pEdit"));
    m_editPanel->setFrameShape(QFrame::StyledPanel);
    m_name->setObjectName(types ? QStringLiteral("dbType") : QStringLiteral("dbMarka"));
    // Only brand names are limited to 20 characters; no limit is set here for type names.
    if (!types)
        m_name->setMaxLength(20);
    setFields({{QStringLiteral("name"), m_name}});

    auto *label = new QLabel(types ? QStringLiteral("&Вид:") : QStringLiteral("&Марка:"));
    label->setBuddy(m_name);
    auto *editRow = new QHBoxLayout(m_editPanel);
    editRow->addWidget(label);
    editRow->addWidget(m_name, 1);
    editRow->addWidget(m_btnRec);
    editRow->addWidget(m_btnCancel);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_btnIns);
    commands->addWidget(m_btnEdit);
    commands->addStretch();
    commands->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editPanel);
    layout->addWidget(m_list, 1);
    layout->addLayout(commands);

    connect(m_btnIns, &QPushButton::clicked, this, &TsrNameList::btnInsClick);
    connect(m_btnEdit, &QPushButton::clicked, this, &TsrNameList::btnEditClick);
    connect(m_btnRec, &QPushButton::clicked, this, &TsrNameList::btnRecClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TsrNameList::btnCancelClick);
    connect(m_btnExit, &QPushButton::clicked, this, &TsrNameList::btnExitClick);
    connect(m_name, &QLineEdit::returnPressed, this, &TsrNameList::btnRecClick);
    // Activating an item leaves with that item as the choice; btnExitClick does nothing while an
    // entry is edited.
    connect(m_list, &QListWidget::itemActivated, this, [this] { btnExitClick(); });
    // Ctrl+S records only while the edit panel is open.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (editing())
            btnRecClick();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), m_list), &QShortcut::activated, this, &TsrNameList::btnInsClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("Номенклатура"), this); });

    // Filled with no entry current; a failed read leaves the list empty.
    attempt([this] { reload(0); });
    // It opens on a new entry.
    openEditor({});
    resize(460, 420);
}

void TsrNameList::showEvent(QShowEvent *event)
{
    // Focus is set again once the screen is shown, because the constructor asked for it before the
    // screen was visible.
    Screen::showEvent(event);
    if (editing())
        m_name->setFocus();
}

qint64 TsrNameList::chosenId() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // 0 when no entry is current, as right after opening on a new entry.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

bool TsrNameList::editing() const
{
    // The edit panel's visibility is the editing state; nothing else records it.
    return !m_editPanel->isHidden();
}

void TsrNameList::reload(qint64 current)
{
    // Rebuilt from the catalogue on each call. The entry whose id equals current becomes current;
    // with 0 or an id not found, none does.
    m_list->clear();
    const QList<NamedEntry> entries =
        m_kind == Kind::Types ? m_services.catalogue.types() : m_services.catalogue.brands();
    for (const NamedEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.name, m_list);
        item->setData(Qt::UserRole, entry.id);
        if (entry.id == current)
            m_list->setCurrentItem(item);
    }
}

void TsrNameList::openEditor(const NamedEntry &entry)
{
    // The entry is kept so that Record knows its id: an empty entry is recorded as a new one, an
    // existing one takes the new name.
    m_edited = entry;
    m_name->setText(entry.name);
    m_editPanel->show();
    // Leaving and choosing are locked out until Record or Cancel closes the panel.
    for (QPushButton *b : {m_btnIns, m_btnEdit, m_btnExit})
        b->setEnabled(false);
    m_list->setEnabled(false);
    m_name->setFocus();
    m_name->selectAll();
}

void TsrNameList::closeEditor()
{
    m_editPanel->hide();
    for (QPushButton *b : {m_btnIns, m_btnEdit, m_btnExit})
        b->setEnabled(true);
    m_list->setEnabled(true);
    m_list->setFocus();
}

void TsrNameList::btnInsClick()
{
    if (!editing())
        openEditor({});
}

void TsrNameList::btnEditClick()
{
    const QListWidgetItem *item = m_list->currentItem();
    // Edit needs a current entry and no edit already under way.
    if (!editing() && item)
        openEditor({item->data(Qt::UserRole).toLongLong(), item->text()});
}

void TsrNameList::btnRecClick()
{
    if (!editing())
        return;
    NamedEntry entry = m_edited;
    entry.name = m_name->text();
    const auto stored = attempt([&] {
        return m_kind == Kind::Types ? m_services.catalogue.recordType(entry) : m_services.catalogue.recordBrand(entry);
    });
    // A failed record keeps the panel open with the typed name, so it can be corrected.
    if (!stored)
        return;
    // The stored entry's id, a new entry's included, becomes current.
    attempt([&] { reload(stored->id); });
    closeEditor();
}

void TsrNameList::btnCancelClick()
{
    closeEditor();
}

void TsrNameList::btnExitClick()
{
    // Leaves only when no entry is being edited.
    if (!editing())
        accept();
}

void TsrNameList::reject()
{
    // Not while an entry is edited: Record or Cancel first. A new entry with nothing
    // typed yet is only left.
    if (!editing())
        Screen::reject();
    else if (m_edited.id == 0 && m_name->text().trimmed().isEmpty())
        closeEditor();
}

} // namespace stock
