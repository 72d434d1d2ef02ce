/*
 * Builds the payroll screens: entering this month's payments for one clerk (TsrPaym, with
 * TsrAddPaym asking for the amount), reviewing and paying a clerk's salary for a chosen month and
 * year (TsrZapl), and listing every paid salary (TsrSprZapl). Every data read and write goes
 * through services.payroll, wrapped in attempt(...). When an attempt gives no value, the grids are
 * left empty instead of keeping stale rows. The helpers in the unnamed namespace build read-only
 * cells that show text but also carry a raw value in report::ValueRole, which the GridReport print
 * and export can use. TsrZapl reacts to its filters only after prepare() has filled them and set
 * m_ready.
 */
#include "staff/ui/uZapl.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/uHelp.h"
#include "core/DateText.h"
#include "report/Grid.h"
#include "report/ui/GridReport.h"
#include "staff/Services.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace staff {

namespace {

// Help topic keys given to common::openHelp. The entry topic is used by TsrPaym and TsrAddPaym,
// the salary topic by TsrZapl and TsrSprZapl.
const QString kEntryHelp = QStringLiteral("Въвеждане_на_плащания_към_служител");
const QString kSalaryHelp = QStringLiteral("Заработка_и_изплащане_на_заплати");

// Every cell in these grids comes from here and is non-editable, on top of the views'
// NoEditTriggers. Ownership passes to the model when the cell is appended.
QStandardItem *textCell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// An empty amount gives a blank cell with no ValueRole data, so a missing advance or earning is
// not seen as zero. A present amount is shown with a comma as the decimal separator and stored as
// the Money value itself.
QStandardItem *moneyCell(std::optional<core::Money> amount)
{
    auto *item = textCell(amount ? amount->toString(u',') : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (amount)
        item->setData(QVariant::fromValue(*amount), report::ValueRole);
    return item;
}

// The display text comes from core::dateText, while ValueRole keeps the QDate so the day can be
// handled as a date and not as text.
QStandardItem *dateCell(const QDate &day)
{
    auto *item = textCell(core::dateText(day));
    item->setData(day, report::ValueRole);
    return item;
}

// The order number is optional for an earning row; without one the cell is blank and carries no
// ValueRole.
QStandardItem *numberCell(std::optional<qint64> number)
{
    auto *item = textCell(number ? QString::number(*number) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (number)
        item->setData(*number, report::ValueRole);
    return item;
}

// Yields the six cells in the same order as kEarningHeader. Both models are sized from
// kEarningHeader.size(), so the two must change together. "Paid" shows "да" only for paid rows and
// is blank otherwise.
QList<QStandardItem *> earningCells(const EarningRow &row)
{
    return {dateCell(row.day), numberCell(row.order), textCell(row.notes), moneyCell(row.advance()),
            moneyCell(row.earning()), textCell(row.paid ? QStringLiteral("да") : QString())};
}

// The salary tree puts a "Служител" column in front of these headers. Every earning column there
// is therefore one index further right, for example "Основание" is 2 here and 3 in the tree.
const QStringList kEarningHeader{QStringLiteral("Дата"), QStringLiteral("Поръчка"), QStringLiteral("Основание"),
                                 QStringLiteral("Аванс/удръжка"), QStringLiteral("Заработка"),
                                 QStringLiteral("Изплатено")};

// Month name, a space, then the year, for example the third month of 2024 becomes that month's
// name followed by " 2024".
QString periodText(Period period)
{
    return monthName(period.month) + u' ' + QString::number(period.year);
}

// Shared setup for the flat tables: whole-row single selection, no row numbers, and Tab leaves the
// grid instead of moving between cells.
void setUpTable(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

// A grid whose rows are grouped under a heading row each, with the popup commands to
// open and close every group.
void setUpGroupedTree(QTreeView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setUniformRowHeights(true);
    // With ActionsContextMenu, the two actions added at the end become the right-click menu.
    // WidgetShortcut makes Ctrl+Plus and Ctrl+Minus work only while this tree has focus, so two
    // open trees do not fight over the keys.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expand = new QAction(QStringLiteral("Разгъни всички"), grid);
    expand->setObjectName(QStringLiteral("actExpand"));
    expand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    expand->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(expand, &QAction::triggered, grid, &QTreeView::expandAll);
    auto *collapse = new QAction(QStringLiteral("Свий всички"), grid);
    collapse->setObjectName(QStringLiteral("actCollapse"));
    collapse->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    collapse->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(collapse, &QAction::triggered, grid, &QTreeView::collapseAll);
    grid->addActions({expand, collapse});
}

// The rows under one heading row per clerk (the rows come ordered by clerk).
void fillGrouped(QStandardItemModel &model, const QList<EarningRow> &rows)
{
    // Clears first, so each search replaces the tree. A new heading starts whenever the clerk id
    // changes, so rows ordered by clerk matter: ids 5, 5, 7 give two headings with two and one
    // children, while 5, 7, 5 would give three headings.
    model.removeRows(0, model.rowCount());
    QStandardItem *group = nullptr;
    // Because of the !group test, the first row always opens a heading whatever its clerk id, so
    // -1 never has to match a real id.
    qint64 groupClerk = -1;
    for (const EarningRow &row : rows) {
        if (!group || row.clerkId != groupClerk) {
            QList<QStandardItem *> heading{textCell(row.clerk)};
            // The heading gets a blank cell for every remaining column so the row spans the full
            // width of the model.
            for (int c = 1; c < model.columnCount(); ++c)
                heading << textCell(QString());
            model.appendRow(heading);
            group = heading.first();
            groupClerk = row.clerkId;
        }
        // Child rows start with an empty cell under the "Служител" column, followed by the six
        // earning cells, giving kEarningHeader.size() + 1 cells to match the tree's model.
        QList<QStandardItem *> cells{textCell(QString())};
        cells << earningCells(row);
        group->appendRow(cells);
    }
}

QWidget *header(const QString &caption, QWidget *parent)
{
    // The leading spaces indent the caption. The font is the label's own made bold and 1.3 times
    // larger.
    auto *label = new QLabel(QStringLiteral("   ") + caption, parent);
    label->setObjectName(QStringLiteral("pHeader"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

} // namespace

// ---- entries of the running month ----

TsrPaym::TsrPaym(Services &services, common::ui::ScreenKit &kit, PayrollMode mode, QWidget *parent)
    : Screen(kit, parent)
    , m_payroll(services.payroll)
    , m_services(services)
    , m_mode(mode)
    , m_clerk(new QComboBox(this))
    , m_month(new QLabel(this))
    , m_model(new QStandardItemModel(0, int(kEarningHeader.size()), this))
    , m_grid(new QTableView(this))
    , m_add(common::ui::commandButton("btnAdd", QStringLiteral("&") + payrollCaption(mode) + QStringLiteral(" (Ins)")))
    , m_close(common::ui::commandButton("btnClose", QStringLiteral("&Затвори")))
{
    setObjectName(QStringLiteral("srPaym"));
    setWindowTitle(payrollCaption(mode));
    m_clerk->setObjectName(QStringLiteral("cmbClerk"));
    m_month->setObjectName(QStringLiteral("lbMonth"));
    m_grid->setObjectName(QStringLiteral("grPaym"));
    m_model->setHorizontalHeaderLabels(kEarningHeader);
    m_grid->setModel(m_model);
    setUpTable(m_grid);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setStretchLastSection(false);

    // The period is read once, when the screen is built. Both the month label and every loadRows
    // call use this stored period for as long as the screen is open.
    m_period = m_payroll.currentPeriod();
    m_month->setText(monthName(m_period.month) + u' ' + QString::number(m_period.year));
    // Only working clerks, ordered by number. If the call fails the combo stays empty, and the
    // cmbClerkChange call at the end then disables adding.
    const auto clerks = attempt([this] { return m_payroll.activeClerks(Payroll::Order::ByNumber); });
    for (const ClerkChoice &c : clerks.value_or(QList<ClerkChoice>()))
        m_clerk->addItem(c.name, c.id);

    // Connected only after the items are added, so filling the combo does not run cmbClerkChange.
    // That is why the constructor calls it explicitly at the end.
    connect(m_clerk, &QComboBox::currentIndexChanged, this, &TsrPaym::cmbClerkChange);
    connect(m_add, &QPushButton::clicked, this, &TsrPaym::btnAddClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Insert goes through the button, so it follows the button's enabled state. btnAddClick checks
    // isEnabled again as well.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, m_add, &QPushButton::click);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { common::openHelp(kEntryHelp, this); });

    auto *choice = new QHBoxLayout;
    auto *clerkLabel = new QLabel(QStringLiteral("&Служител:"), this);
    clerkLabel->setBuddy(m_clerk);
    choice->addWidget(clerkLabel);
    choice->addWidget(m_clerk, 1);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Месец:"), this));
    choice->addWidget(m_month);
    choice->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(payrollCaption(mode), this));
    layout->addLayout(choice);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setTabOrder(m_clerk, m_grid);
    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_close);
    setPreferredSize(QSize(760, 480));

    // First load of the rows and of the Add button state for the clerk shown at start (index 0, or
    // none).
    cmbClerkChange();
}

void TsrPaym::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Registers the screen under the PayrollEntry key each time it is shown.
    kit().openScreens.add(common::ui::ModelessScreen::PayrollEntry, this);
    m_clerk->setFocus();
}

void TsrPaym::cmbClerkChange()
{
    // Index -1 only happens when the combo has no items, that is when no active clerk was loaded.
    if (m_clerk->currentIndex() < 0) {
        // Nobody working: nothing to enter.
        m_add->setEnabled(false);
        m_model->removeRows(0, m_model->rowCount());
        return;
    }
    const qint64 id = m_clerk->currentData().toLongLong();
    // Adding is allowed only when checkOpen succeeds for this clerk. The month's rows are loaded
    // in either case, so they stay visible even when entry is closed.
    m_add->setEnabled(attempt([&] { return m_payroll.checkOpen(id); }));
    loadRows();
}

void TsrPaym::loadRows()
{
    // Clears before querying, so a failed monthRows leaves an empty grid rather than the previous
    // clerk's rows.
    m_model->removeRows(0, m_model->rowCount());
    if (m_clerk->currentIndex() < 0)
        return;
    const qint64 id = m_clerk->currentData().toLongLong();
    const auto rows = attempt([&] { return m_payroll.monthRows(id, m_period); });
    for (const EarningRow &row : rows.value_or(QList<EarningRow>()))
        m_model->appendRow(earningCells(row));
}

void TsrPaym::btnAddClick()
{
    // Repeats the button's own conditions, so a direct call cannot open the dialog for no clerk or
    // a closed month.
    if (m_clerk->currentIndex() < 0 || !m_add->isEnabled())
        return;
    // Modal dialog for the chosen clerk and the same mode. The grid is reloaded only when it was
    // accepted, which happens only after a successful save.
    TsrAddPaym dialog(m_services, kit(), m_mode, m_clerk->currentData().toLongLong(), this);
    if (dialog.exec() == QDialog::Accepted)
        loadRows();
    m_clerk->setFocus();
}

// ---- the amount dialog ----

TsrAddPaym::TsrAddPaym(Services &services, common::ui::ScreenKit &kit, PayrollMode mode, qint64 clerkId,
                       QWidget *parent)
    : Screen(kit, parent)
    , m_payroll(services.payroll)
    , m_mode(mode)
    , m_clerkId(clerkId)
    , m_amount(new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::PositiveOnly, this))
    , m_reason(new QLineEdit(this))
    , m_ok(common::ui::commandButton("btnRec", QStringLiteral("&OK (F2)")))
    , m_cancel(common::ui::commandButton("btnCancel", QStringLiteral("О&тказ")))
{
    setObjectName(QStringLiteral("srAddPaym"));
    setWindowTitle(payrollCaption(mode));
    m_amount->setObjectName(QStringLiteral("eSuma"));
    m_reason->setObjectName(QStringLiteral("eNote"));
    // The reason is capped at 100 characters.
    m_reason->setMaxLength(100);
    // In Advance mode the reason is the fixed advance note and cannot be edited or reached with
    // Tab. In the other modes the user types it.
    if (mode == PayrollMode::Advance) {
        m_reason->setText(earningNote(EarningOrigin::Advance));
        m_reason->setReadOnly(true);
        m_reason->setFocusPolicy(Qt::NoFocus);
    }
    setFields({{QStringLiteral("amount"), m_amount}, {QStringLiteral("reason"), m_reason}});
    connect(m_ok, &QPushButton::clicked, this, &TsrAddPaym::btnRecClick);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setFocus();
        reject();
    });
    m_ok->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    // Both F2 and the platform Save shortcut (Ctrl+S, as the tooltip says) click OK.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, m_ok, &QPushButton::click);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { common::openHelp(kEntryHelp, this); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Сума (лв.):"), m_amount);
    form->addRow(QStringLiteral("&Основание:"), m_reason);
    // addRow made the labels from the strings above, so each label's buddy is set here to let its
    // & accelerator move focus to its field.
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_amount, m_reason);
    setTabOrder(m_reason, m_ok);
    setTabOrder(m_ok, m_cancel);
    setPreferredSize(QSize(420, 130));
    markInputSaved();
}

void TsrAddPaym::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Selecting everything lets the first keystroke replace the shown amount.
    m_amount->setFocus();
    m_amount->selectAll();
}

void TsrAddPaym::btnRecClick()
{
    // The dialog closes only when enter succeeds. On failure it stays open with the typed amount
    // and reason kept.
    if (attempt([this] { return m_payroll.enter(m_mode, m_clerkId, m_amount->amount(), m_reason->text()); }))
        accept();
}

// ---- the salaries ----

TsrZapl::TsrZapl(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_payroll(services.payroll)
    , m_clerk(new QComboBox(this))
    , m_month(new QComboBox(this))
    , m_year(new QSpinBox(this))
    , m_settlementModel(new QStandardItemModel(0, 6, this))
    , m_settlements(new QTableView(this))
    , m_settlementPanel(new QWidget(this))
    , m_rowsModel(new QStandardItemModel(0, int(kEarningHeader.size()) + 1, this))
    , m_rows(new QTreeView(this))
    , m_pay(common::ui::commandButton("btnPay", QStringLiteral("&Изплащане")))
{
    setObjectName(QStringLiteral("srZapl"));
    setWindowTitle(QStringLiteral("Заплати"));
    m_clerk->setObjectName(QStringLiteral("cmbClerk"));
    m_month->setObjectName(QStringLiteral("cmbMonth"));
    m_month->addItems(monthNames());
    m_year->setObjectName(QStringLiteral("spYear"));
    m_settlements->setObjectName(QStringLiteral("grZapl"));
    m_settlementModel->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Месец"),
                                                  QStringLiteral("Аванси и удръжки"), QStringLiteral("Заработка"),
                                                  QStringLiteral("Заплата"), QStringLiteral("Сума")});
    m_settlements->setModel(m_settlementModel);
    setUpTable(m_settlements);
    // Every settlement column shares the width. The table is capped at 70 pixels high because it
    // holds only the settlements of one month.
    m_settlements->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_settlements->setMaximumHeight(70);
    m_rows->setObjectName(QStringLiteral("grPaym"));
    m_rowsModel->setHorizontalHeaderLabels(QStringList{QStringLiteral("Служител")} + kEarningHeader);
    m_rows->setModel(m_rowsModel);
    setUpGroupedTree(m_rows);
    // Column 3 is "Основание" once the clerk column is in front. It takes the spare width, and
    // search skips it when sizing columns to their contents.
    m_rows->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_rows->header()->setStretchLastSection(false);

    auto *print = common::ui::commandButton("btnPrint", QStringLiteral("&Печат"));
    auto *save = common::ui::commandButton("btnExport", QStringLiteral("&Експорт"));
    auto *close = common::ui::commandButton("btnClose", QStringLiteral("&Затвори"));
    connect(print, &QPushButton::clicked, this, [this] {
        // Prints or exports the tree as it stands now, for the clerk, month and year chosen at
        // that moment.
        report::ui::GridReport(*m_rows, this->kit().dialogs, prompt()).print(QStringLiteral("Заработки на служители"),
                                                                      this->kit().print.footer());
    });
    connect(save, &QPushButton::clicked, this, [this] {
        report::ui::GridReport(*m_rows, this->kit().dialogs, prompt()).exportXlsx(report::ExportName::Earnings);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pay, &QPushButton::clicked, this, &TsrZapl::btnPayClick);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { common::openHelp(kSalaryHelp, this); });
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, print, &QPushButton::click);

    auto *choice = new QHBoxLayout;
    auto *clerkLabel = new QLabel(QStringLiteral("&Служител:"), this);
    clerkLabel->setBuddy(m_clerk);
    auto *monthLabel = new QLabel(QStringLiteral("&Месец:"), this);
    monthLabel->setBuddy(m_month);
    auto *yearLabel = new QLabel(QStringLiteral("&Година:"), this);
    yearLabel->setBuddy(m_year);
    choice->addWidget(clerkLabel);
    choice->addWidget(m_clerk, 1);
    choice->addWidget(monthLabel);
    choice->addWidget(m_month);
    choice->addWidget(yearLabel);
    choice->addWidget(m_year);
    auto *panel = new QVBoxLayout(m_settlementPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Изплатена заплата:"), m_settlementPanel));
    panel->addWidget(m_settlements);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pay);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(windowTitle(), this));
    layout->addLayout(choice);
    layout->addWidget(m_settlementPanel);
    layout->addWidget(m_rows, 1);
    layout->addLayout(buttons);
    setTabOrder(m_clerk, m_month);
    setTabOrder(m_month, m_year);
    setTabOrder(m_year, m_rows);
    setTabOrder(m_rows, m_settlements);
    setTabOrder(m_settlements, m_pay);
    setTabOrder(m_pay, print);
    setTabOrder(print, save);
    setTabOrder(save, close);
    setPreferredSize(QSize(900, 560));
}

// Must run before the screen is used. It returns false, leaving the filters unconnected and
// m_ready false, when the start period, the years or the clerks cannot be read, or when there are
// no years.
bool TsrZapl::prepare()
{
    const auto start = attempt([this] { return m_payroll.salaryStart(); });
    if (!start)
        return false;
    const auto years = attempt([this] { return m_payroll.salaryYears(); });
    const auto clerks = attempt([this] { return m_payroll.activeClerks(Payroll::Order::ByName); });
    if (!years || !clerks || years->isEmpty())
        return false;
    // The years are taken as ordered, giving a range from first to last. The spin box is disabled
    // when there is only one year to choose.
    m_year->setRange(years->first(), years->last());
    m_year->setEnabled(years->size() > 1);
    m_year->setValue(start->year);
    // Month indexes are zero-based, so month 3 becomes index 2. chosenPeriod adds the 1 back.
    m_month->setCurrentIndex(start->month - 1);
    for (const ClerkChoice &c : *clerks)
        m_clerk->addItem(c.name, c.id);
    // This item has no data, so its currentData is invalid and chosenClerk returns nullopt for it.
    // That nullopt is what search passes as "everyone".
    m_clerk->addItem(Payroll::kAllClerks); // no number: everyone
    m_clerk->setCurrentIndex(0);
    // Connected only after the combos and year are filled, so setting them up above does not fire
    // several searches. The single search call below does the first load.
    connect(m_clerk, &QComboBox::currentIndexChanged, this, &TsrZapl::search);
    connect(m_month, &QComboBox::currentIndexChanged, this, &TsrZapl::search);
    connect(m_year, &QSpinBox::valueChanged, this, &TsrZapl::search);
    m_ready = true;
    search();
    return true;
}

void TsrZapl::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    kit().openScreens.add(common::ui::ModelessScreen::Salaries, this);
    m_clerk->setFocus();
}

std::optional<qint64> TsrZapl::chosenClerk() const
{
    const QVariant id = m_clerk->currentData();
    // Only the all-clerks item lacks data, so an invalid variant means no single clerk is chosen.
    return id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
}

Period TsrZapl::chosenPeriod() const
{
    return {m_year->value(), m_month->currentIndex() + 1};
}

void TsrZapl::search()
{
    // Ignores filter signals until prepare has finished.
    if (!m_ready)
        return;
    const auto clerk = chosenClerk();
    // Both grids are cleared before the query, so a failure leaves them empty instead of showing
    // the previous selection.
    m_settlementModel->removeRows(0, m_settlementModel->rowCount());
    m_rowsModel->removeRows(0, m_rowsModel->rowCount());
    const auto month = attempt([&] { return m_payroll.salaryMonth(clerk, chosenPeriod()); });
    // The settlement panel and the Pay button belong to a single clerk and are hidden for
    // "everyone".
    m_settlementPanel->setVisible(clerk.has_value());
    m_pay->setVisible(clerk.has_value());
    // On failure Pay stays visible for a single clerk, but disabled.
    if (!month) {
        m_pay->setEnabled(false);
        return;
    }
    m_pay->setEnabled(true);
    // Once the month has loaded, payable alone decides whether Pay is shown, replacing the
    // clerk-based visibility set above.
    m_pay->setVisible(month->payable);
    for (const SettlementRow &s : month->settlements)
        m_settlementModel->appendRow({dateCell(s.day), textCell(periodText(s.period)), moneyCell(s.minus),
                                      moneyCell(s.percent), moneyCell(s.salary), moneyCell(s.amount())});
    fillGrouped(*m_rowsModel, month->rows);
    // The tree is opened fully and each column sized to its contents, except column 3, which
    // stretches.
    m_rows->expandAll();
    for (int c = 0; c < m_rowsModel->columnCount(); ++c)
        if (c != 3)
            m_rows->resizeColumnToContents(c);
}

void TsrZapl::btnPayClick()
{
    const auto clerk = chosenClerk();
    if (!clerk)
        return;
    core::Answers answers;
    // attemptAsking passes the collected answers to pay as given. Whatever it returns, the search
    // below refreshes the grids.
    attemptAsking(answers, [&](const core::Answers &given) { return m_payroll.pay(*clerk, chosenPeriod(), given); });
    // Paid or not, the month is shown as it now stands.
    search();
}

// ---- the paid salaries ----

TsrSprZapl::TsrSprZapl(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_payroll(services.payroll)
    , m_model(new QStandardItemModel(0, 7, this))
    , m_grid(new QTreeView(this))
{
    setObjectName(QStringLiteral("srSprZapl"));
    setWindowTitle(QStringLiteral("Справка изплатени заплати"));
    m_grid->setObjectName(QStringLiteral("grZapl"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("Служител"), QStringLiteral("Дата"), QStringLiteral("Месец"),
                                        QStringLiteral("Аванси и удръжки"), QStringLiteral("Заработка"),
                                        QStringLiteral("Заплата"), QStringLiteral("Сума")});
    m_grid->setModel(m_model);
    setUpGroupedTree(m_grid);

    // The list is filled once, here in the constructor, using the same grouping as fillGrouped.
    // Paid salaries must arrive ordered by clerk, or one clerk appears under several headings.
    const auto paid = attempt([this] { return m_payroll.paidSalaries(); });
    QStandardItem *group = nullptr;
    qint64 groupClerk = -1;
    for (const SettlementRow &s : paid.value_or(QList<SettlementRow>())) {
        if (!group || s.clerkId != groupClerk) {
            QList<QStandardItem *> heading{textCell(s.clerk)};
            for (int c = 1; c < m_model->columnCount(); ++c)
                heading << textCell(QString());
            m_model->appendRow(heading);
            group = heading.first();
            groupClerk = s.clerkId;
        }
        // Child rows start with a blank cell under "Служител", then one settlement per row in the
        // same column order as the salary screen's settlement table.
        group->appendRow({textCell(QString()), dateCell(s.day), textCell(periodText(s.period)), moneyCell(s.minus),
                          moneyCell(s.percent), moneyCell(s.salary), moneyCell(s.amount())});
    }
    m_grid->expandAll();
    // Unlike the salary tree, no column stretches here, so every column, including the first, is
    // sized to its contents.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->resizeColumnToContents(c);

    auto *print = common::ui::commandButton("btnPrint", QStringLiteral("&Печат"));
    auto *save = common::ui::commandButton("btnExport", QStringLiteral("&Експорт"));
    auto *close = common::ui::commandButton("btnClose", QStringLiteral("&Затвори"));
    connect(print, &QPushButton::clicked, this, [this] {
        report::ui::GridReport(*m_grid, this->kit().dialogs, prompt()).print(windowTitle(), this->kit().print.footer());
    });
    connect(save, &QPushButton::clicked, this, [this] {
        report::ui::GridReport(*m_grid, this->kit().dialogs, prompt()).exportXlsx(report::ExportName::PaidSalaries);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { common::openHelp(kSalaryHelp, this); });
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, print, &QPushButton::click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header(windowTitle(), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setTabOrder(m_grid, print);
    setTabOrder(print, save);
    setTabOrder(save, close);
    setPreferredSize(QSize(860, 520));
}

void TsrSprZapl::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    kit().openScreens.add(common::ui::ModelessScreen::PaidSalaries, this);
    m_grid->setFocus();
}

} // namespace staff
