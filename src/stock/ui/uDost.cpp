/*
 * Keeps the register of suppliers: a list read from the suppliers service, with an editor panel
 * under it for a new or changed supplier. As on the other list screens here, the editor panel's
 * visibility is the editing state. openEditor copies the supplier into m_edited and into the
 * fields, then locks the list and the commands. Record builds a Supplier from m_edited plus the
 * fields and stores it. On success it reloads with the stored id current and closes the panel. Esc
 * while editing closes the panel only when nothing typed is unsaved; otherwise it is ignored.
 */
#include "stock/ui/uDost.h"

#include "common/ui/uHelp.h"
#include "stock/Services.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock {

TsrDost::TsrDost(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , grid(new QListWidget)
    , pEdit(new QFrame)
    , eName(new QLineEdit)
    , eInfo(new QLineEdit)
    , chkGarant(new QCheckBox(QStringLiteral("&Гарант")))
    , btnNew(common::ui::commandButton("btnNew", QStringLiteral("&Нов (Ins)")))
    , btnEdit(common::ui::commandButton("btnEdit", QStringLiteral("&Редакция")))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("srDost"));
    setWindowTitle(QStringLiteral("Доставчици"));
    grid->setObjectName(QStringLiteral("grid"));
    pEdit->setObjectName(QStringLiteral("pEdit"));
    pEdit->setFrameShape(QFrame::StyledPanel);
    eName->setObjectName(QStringLiteral("eName"));
    eInfo->setObjectName(QStringLiteral("eInfo"));
    chkGarant->setObjectName(QStringLiteral("chkGarant"));
    // Only the name is registered as a field with the Screen base.
    setFields({{QStringLiteral("name"), eName}});

    auto *form = new QFormLayout(pEdit);
    form->addRow(QStringLiteral("&Име:"), eName);
    form->addRow(QStringLiteral("&Информация:"), eInfo);
    auto *editButtons = new QHBoxLayout;
    editButtons->addWidget(chkGarant);
    editButtons->addStretch();
    editButtons->addWidget(btnRec);
    editButtons->addWidget(btnCancel);
    form->addRow(editButtons);
    auto *commands = new QHBoxLayout;
    commands->addWidget(btnNew);
    commands->addWidget(btnEdit);
    commands->addStretch();
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(pEdit);
    layout->addLayout(commands);

    connect(btnNew, &QPushButton::clicked, this, &TsrDost::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TsrDost::btnEditClick);
    connect(btnRec, &QPushButton::clicked, this, &TsrDost::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrDost::btnCancelClick);
    connect(btnExit, &QPushButton::clicked, this, &TsrDost::btnExitClick);
    // Enter in the name field records. Enter in the info field is not connected.
    connect(eName, &QLineEdit::returnPressed, this, &TsrDost::btnRecClick);
    // itemActivated fires on a double-click or on Enter, and both open the current supplier.
    connect(grid, &QListWidget::itemActivated, this, &TsrDost::btnEditClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (editing())
            btnRecClick();
    });
    // Insert starts a new supplier. btnNewClick ignores it while editing.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), grid), &QShortcut::activated, this, &TsrDost::btnNewClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { common::openHelp(QStringLiteral("ВъвежданеРедакцияНаДоставчици"), this); });

    // Inside attempt, a failing read is handled there and the constructor still reaches
    // closeEditor, so the screen opens in browse mode.
    attempt([this] { reload(0); });
    closeEditor();
    resize(520, 440);
}

// isHidden reflects the explicit hide in closeEditor even before the window is shown.
bool TsrDost::editing() const
{
    return !pEdit->isHidden();
}

void TsrDost::reload(qint64 current)
{
    m_suppliers = m_services.suppliers.all();
    grid->clear();
    for (const Supplier &s : m_suppliers) {
        // A guarantor is marked only in the text shown. The id stored in the item is not what
        // btnEditClick uses; it indexes m_suppliers by row.
        auto *item = new QListWidgetItem(s.guarantor ? s.name + QStringLiteral("  (гарант)") : s.name, grid);
        item->setData(Qt::UserRole, s.id);
        if (s.id == current)
            grid->setCurrentItem(item);
    }
    // With no matching id, for example after reload(0), the first supplier becomes current; an
    // empty list leaves none.
    if (!grid->currentItem() && grid->count() > 0)
        grid->setCurrentRow(0);
}

void TsrDost::openEditor(const Supplier &supplier)
{
    m_edited = supplier;
    eName->setText(supplier.name);
    eInfo->setText(supplier.info);
    chkGarant->setChecked(supplier.guarantor);
    pEdit->show();
    for (QPushButton *b : {btnNew, btnEdit, btnExit})
        b->setEnabled(false);
    grid->setEnabled(false);
    // Marks the loaded values as saved before the clerk types, so the hasUnsavedInput check in
    // reject measures changes from here.
    markInputSaved();
    eName->setFocus();
    eName->selectAll();
}

void TsrDost::closeEditor()
{
    pEdit->hide();
    for (QPushButton *b : {btnNew, btnEdit, btnExit})
        b->setEnabled(true);
    grid->setEnabled(true);
    grid->setFocus();
}

void TsrDost::btnNewClick()
{
    if (!editing())
        openEditor({});
}

void TsrDost::btnEditClick()
{
    const int row = grid->currentRow();
    if (!editing() && row >= 0 && row < m_suppliers.size())
        openEditor(m_suppliers[row]);
}

void TsrDost::btnRecClick()
{
    if (!editing())
        return;
    // Only name, info and the guarantor mark come from the form; everything else is kept from
    // m_edited.
    Supplier form = m_edited;
    form.name = eName->text();
    form.info = eInfo->text();
    form.guarantor = chkGarant->isChecked();
    const auto stored = attempt([&] { return m_services.suppliers.record(form); });
    // On a refusal what was typed stays, for the clerk to mend or cancel.
    if (!stored)
        return;
    // Reloading with the stored id makes the saved supplier current, a new one included.
    attempt([&] { reload(stored->id); });
    closeEditor();
}

void TsrDost::btnCancelClick()
{
    closeEditor();
}

void TsrDost::btnExitClick()
{
    // Exit accepts the dialog, and only outside editing.
    if (!editing())
        accept();
}

// Outside editing, the dialog is rejected as usual. While editing, an untouched form is closed and
// the clerk stays on the list; a form with unsaved input ignores the request, so typed text is
// never dropped silently.
void TsrDost::reject()
{
    if (!editing())
        Screen::reject();
    else if (!hasUnsavedInput())
        closeEditor();
}

} // namespace stock
