/*
 * Screens for a typed ledger: a list of its entries over a period, a window that records a new
 * entry, and a window that adds or renames the entry types. TypedLedgerScreen loads the ledger's
 * reader for the PeriodBar's period into a LedgerModel shown in the grid. It reloads after an
 * entry is accepted and whenever the type window closes. TypedEntryWindow fills a combo box from
 * the ledger's types and passes type id, amount and ground to record; it can open TypeWindow and
 * then selects the type that window left current. TypeWindow switches between browsing the list
 * and editing one name, and an empty result from attempt stops the step it guards.
 */
#include "finance/ui/TypedLedgerScreen.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/uHelp.h"
#include "core/Clock.h"
#include "finance/LedgerModel.h"
#include "finance/TypedLedger.h"
#include "finance/ui/LedgerWidgets.h"
#include "report/ui/GridReport.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

namespace {
// Topic opened by the list screen's help button.
const QString kHelpTopic = QStringLiteral("Въвеждане_на_разходи");
} // namespace

// The type window.

TypeWindow::TypeWindow(TypedLedger &ledger, common::ui::ScreenKit &kit, const QString &title, QWidget *parent)
    : Screen(kit, parent)
    , m_ledger(ledger)
    , m_types(new QListWidget)
    , m_name(new QLineEdit)
    , m_new(common::ui::commandButton("bNewType", QStringLiteral("&Нов")))
    , m_edit(common::ui::commandButton("bEditType", QStringLiteral("&Редакция")))
    , m_rec(common::ui::commandButton("bRecType", QStringLiteral("&Запис (F2)")))
    , m_cancel(common::ui::commandButton("bCancelType", QStringLiteral("&Отказ")))
    , m_close(common::ui::commandButton("tpClose", QStringLiteral("За&твори")))
{
    setObjectName(QStringLiteral("grType"));
    setWindowTitle(title);
    m_types->setObjectName(QStringLiteral("GridType"));
    m_name->setObjectName(QStringLiteral("EditType"));
    // QLineEdit refuses typing past 100 characters.
    m_name->setMaxLength(100);
    setFields({{QStringLiteral("typeName"), m_name}});
    // F2 and Ctrl+S reach bRecTypeClick through the record button, the same path as a click.
    ui::pressedBySaveKeys(m_rec, this);
    connect(m_new, &QPushButton::clicked, this, &TypeWindow::bNewTypeClick);
    connect(m_edit, &QPushButton::clicked, this, &TypeWindow::bEditTypeClick);
    connect(m_rec, &QPushButton::clicked, this, &TypeWindow::bRecTypeClick);
    connect(m_cancel, &QPushButton::clicked, this, &TypeWindow::bCancelTypeClick);
    connect(m_close, &QPushButton::clicked, this, &TypeWindow::reject);
    // The name field follows the current item only while browsing; during an edit the typed text
    // is left alone.
    connect(m_types, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        if (!m_name->isEnabled())
            m_name->setText(name);
    });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_edit, m_rec, m_cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_types, 1);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    setPreferredSize(QSize(480, 400));

    // While the constructor runs, the name field is still enabled, so the currentTextChanged
    // handler does not fill it during reload. setEditing(false) then copies the current type's
    // name and sets the browsing state.
    reload(std::nullopt);
    setEditing(false);
    markInputSaved();
}

// The check on the name field keeps a repeated show during an edit from clearing what has been
// typed.
void TypeWindow::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // With no types yet, a new one starts at once.
    if (m_types->count() == 0 && !m_name->isEnabled())
        bNewTypeClick();
}

// The id comes from the UserRole data that reload stores on each item. The result is empty when no
// item is current, for example in an empty list. Callers read it after exec to learn which type
// the user left selected.
std::optional<qint64> TypeWindow::currentType() const
{
    const QListWidgetItem *item = m_types->currentItem();
    return item ? std::optional(item->data(Qt::UserRole).toLongLong()) : std::nullopt;
}

// Replaces the list with the ledger's types and makes current the item whose id equals current; on
// a failed read the old list stays. Example: for ids 5 and 9, reload(9) makes the item of 9
// current and reload(nullopt) makes the item of 5 current. An id that is not in the list leaves no
// item current after the clear.
void TypeWindow::reload(std::optional<qint64> current)
{
    const auto types = attempt([this] { return m_ledger.types(); });
    if (!types)
        return;
    m_types->clear();
    for (const EntryType &type : *types) {
        auto *item = new QListWidgetItem(type.name, m_types);
        item->setData(Qt::UserRole, type.id);
        // Right after the first item is constructed with the list as parent, count() is 1, so with
        // no id given it is the first type that becomes current.
        if (current == type.id || (!current && m_types->count() == 1))
            m_types->setCurrentItem(item);
    }
}

// Editing enables the name, record and cancel and disables the list, new, edit and close, so the
// user must record or cancel first. Browsing reverses this, with edit enabled only when there is a
// type to rename. Leaving edit mode resets the field to the current type's name and drops any
// typed text.
void TypeWindow::setEditing(bool editing)
{
    m_name->setEnabled(editing);
    m_rec->setEnabled(editing);
    m_cancel->setEnabled(editing);
    m_types->setEnabled(!editing);
    m_new->setEnabled(!editing);
    m_edit->setEnabled(!editing && m_types->count() > 0);
    m_close->setEnabled(!editing);
    if (editing) {
        m_name->setFocus();
        m_name->selectAll();
    } else {
        m_name->setText(m_types->currentItem() ? m_types->currentItem()->text() : QString());
        m_types->setFocus();
        markInputSaved();
    }
}

// An empty m_editing makes bRecTypeClick add a type instead of renaming one.
void TypeWindow::bNewTypeClick()
{
    m_editing.reset();
    m_name->clear();
    setEditing(true);
}

// With no current type, m_editing stays empty and edit mode is not entered.
void TypeWindow::bEditTypeClick()
{
    m_editing = currentType();
    if (m_editing)
        setEditing(true);
}

// A blank or whitespace-only name does nothing and edit mode stays. Otherwise the text goes to the
// ledger as typed, untrimmed.
void TypeWindow::bRecTypeClick()
{
    const QString name = m_name->text();
    if (name.trimmed().isEmpty())
        return; // nothing to store yet
    // Set only when the ledger call succeeds: the renamed id for a rename, the id returned by
    // addType for a new type.
    std::optional<qint64> stored;
    if (m_editing) {
        if (attempt([&] { return m_ledger.renameType(*m_editing, name); }))
            stored = m_editing;
    } else {
        stored = attempt([&] { return m_ledger.addType(name); });
    }
    // On failure edit mode stays, so the user can change the name or cancel.
    if (!stored)
        return;
    // The stored type is made current, so currentType reports it when the window closes.
    reload(stored);
    setEditing(false);
}

// m_editing is not cleared here; bNewTypeClick and bEditTypeClick always set it again before the
// next edit.
void TypeWindow::bCancelTypeClick()
{
    setEditing(false);
}

// The entry window.

TypedEntryWindow::TypedEntryWindow(TypedLedger &ledger, common::ui::ScreenKit &kit, const QString &title, QWidget *parent)
    : Screen(kit, parent)
    , m_ledger(ledger)
    , m_title(title)
    , m_type(new QComboBox)
    , m_amount(new common::ui::MoneyEdit)
    , m_ground(new QLineEdit)
{
    setObjectName(QStringLiteral("grRazh"));
    setWindowTitle(title);
    m_type->setObjectName(QStringLiteral("LookType"));
    m_amount->setObjectName(QStringLiteral("EditSum"));
    m_ground->setObjectName(QStringLiteral("eNote"));
    m_ground->setMaxLength(255);
    setFields({{QStringLiteral("type"), m_type}, {QStringLiteral("amount"), m_amount}, {QStringLiteral("ground"), m_ground}});

    auto *types = common::ui::commandButton("addType", QStringLiteral("&Видове... (F3)"));
    auto *rec = common::ui::commandButton("btnRec", QStringLiteral("&Запис (F2)"));
    auto *cancel = common::ui::commandButton("btnCancel", QStringLiteral("&Отказ"));
    ui::pressedBySaveKeys(rec, this);
    // F3 clicks the types button, so it runs addTypeClick like a mouse click.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, types, &QPushButton::click);
    connect(types, &QPushButton::clicked, this, &TypedEntryWindow::addTypeClick);
    connect(rec, &QPushButton::clicked, this, &TypedEntryWindow::btnRecClick);
    connect(cancel, &QPushButton::clicked, this, &TypedEntryWindow::reject);

    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type, 1);
    typeRow->addWidget(types);
    auto *form = new QFormLayout;
    auto *typeLabel = new QLabel(QStringLiteral("В&ид:"));
    typeLabel->setBuddy(m_type);
    form->addRow(typeLabel, typeRow);
    form->addRow(QStringLiteral("&Сума (лв.):"), m_amount);
    form->addRow(QStringLiteral("&Основание:"), m_ground);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(rec);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Tab moves in visual order: type, types button, amount, ground, record, cancel.
    setTabOrder(m_type, types);
    setTabOrder(types, m_amount);
    setTabOrder(m_amount, m_ground);
    setTabOrder(m_ground, rec);
    setTabOrder(rec, cancel);
    setPreferredSize(QSize(460, 0));

    // QComboBox makes the first added item current, so a non-empty list starts on its first type.
    // Focus starts on the amount.
    fillTypes(std::nullopt);
    markInputSaved();
    m_amount->setFocus();
}

// On a failed read the combo box keeps its items. A current id that is not found gives findData
// -1, and setCurrentIndex(-1) leaves no type selected.
void TypedEntryWindow::fillTypes(std::optional<qint64> current)
{
    const auto types = attempt([this] { return m_ledger.types(); });
    if (!types)
        return;
    m_type->clear();
    for (const EntryType &type : *types)
        m_type->addItem(type.name, type.id);
    if (current)
        m_type->setCurrentIndex(m_type->findData(*current));
}

// Runs TypeWindow modally on the same ledger. However that window closes, the types are refilled
// here and the type it left current is selected, so a type just added or renamed is picked at
// once. If that list was empty, the first type is selected instead.
void TypedEntryWindow::addTypeClick()
{
    TypeWindow window(m_ledger, kit(), m_title + QStringLiteral(" - видове"), this);
    window.exec();
    fillTypes(window.currentType());
    m_ground->setFocus();
}

// With no selection (index -1) the type is sent empty instead of as an id. The input is marked
// saved before accept only when record succeeds; on failure the window stays open with what was
// typed.
void TypedEntryWindow::btnRecClick()
{
    const std::optional<qint64> type =
        m_type->currentIndex() < 0 ? std::nullopt : std::optional(m_type->currentData().toLongLong());
    if (attempt([&] { return m_ledger.record({type, m_amount->amount(), m_ground->text()}); })) {
        markInputSaved();
        accept();
    }
}

// The list.

TypedLedgerScreen::TypedLedgerScreen(TypedLedger &ledger, common::ui::ScreenKit &kit, const Texts &texts, QWidget *parent)
    : Screen(kit, parent)
    , m_ledger(ledger)
    , m_texts(texts)
    , m_model(new LedgerModel(TypedLedger::columns(), this))
    , m_period(new ui::PeriodBar(kit.clock.today(), Period::recentMonth(kit.clock.today()), "dtFrom", "dtTo"))
    , m_show(common::ui::commandButton("Button1", QStringLiteral("&Покажи")))
    , m_grid(ui::ledgerGrid(m_model))
{
    setWindowTitle(texts.title);
    setSizeGripEnabled(true);
    auto *add = common::ui::commandButton("btnNew", QStringLiteral("&Нов"));
    auto *types = common::ui::commandButton("BitBtn4", QStringLiteral("&Видове"));
    auto *print = common::ui::commandButton("BitBtn1", QStringLiteral("П&ечат"));
    auto *exportXlsx = common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт"));
    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помо&щ"));
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    // Show starts disabled because the constructor loads the first period itself. The PeriodBar's
    // changed signal enables it again.
    m_show->setEnabled(false);
    connect(m_period, &ui::PeriodBar::changed, this, [this] {
        m_show->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(m_show, &QPushButton::clicked, this, &TypedLedgerScreen::Button1Click);
    connect(add, &QPushButton::clicked, this, &TypedLedgerScreen::btnNewClick);
    connect(types, &QPushButton::clicked, this, &TypedLedgerScreen::BitBtn4Click);
    connect(print, &QPushButton::clicked, this, &TypedLedgerScreen::BitBtn1Click);
    connect(exportXlsx, &QPushButton::clicked, this, &TypedLedgerScreen::BitBtn2Click);
    connect(help, &QPushButton::clicked, this, [this] { common::openHelp(kHelpTopic, this); });
    connect(exit, &QPushButton::clicked, this, &TypedLedgerScreen::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(m_show);
    top->addStretch();
    top->addWidget(add);
    top->addWidget(types);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exportXlsx);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(820, 540));

    setTabOrder(m_period->fromEdit(), m_show);
    setTabOrder(m_show, add);
    setTabOrder(add, types);
    setTabOrder(types, m_grid);
    // Loads the list for the initial period before the screen is shown; this also disables Show.
    Button1Click();
    m_period->fromEdit()->setFocus();
}

// Loads the ledger's reader for the bar's period into the model. On success Show is disabled until
// the period changes, the columns are fitted and the first row is selected if there is one. On
// failure Show stays enabled so the user can retry.
void TypedLedgerScreen::Button1Click()
{
    if (attempt([this] { m_model->load(m_ledger.reader(m_period->period())); })) {
        m_show->setEnabled(false);
        m_grid->resizeColumnsToContents();
        if (m_model->rowCount() > 0)
            m_grid->selectRow(0);
    }
    markInputSaved();
}

// Reloads only when an entry was recorded, because the entry window accepts only after a
// successful record.
void TypedLedgerScreen::btnNewClick()
{
    TypedEntryWindow entry(m_ledger, kit(), m_texts.title, this);
    if (entry.exec() == QDialog::Accepted)
        Button1Click();
}

// Reloads however the type window closes, because each rename or addition is stored as soon as it
// is recorded there.
void TypedLedgerScreen::BitBtn4Click()
{
    TypeWindow window(m_ledger, kit(), m_texts.title + QStringLiteral(" - видове"), this);
    window.exec();
    Button1Click(); // a renamed type shows under its new name
}

// The heading is printTitle and, on a second line, the period line from the PeriodBar; the grid is
// printed as it is shown.
void TypedLedgerScreen::BitBtn1Click()
{
    attempt([this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt())
            .print(m_texts.printTitle + u'\n' + m_period->printedLine(), kit().print.footer());
    });
}

// The export name comes from the Texts this screen was built with.
void TypedLedgerScreen::BitBtn2Click()
{
    attempt([this] { report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(m_texts.exportName); });
}

} // namespace finance
