/*
 * Cash box screen: the cash movements of a period, the current balances in leva, dollars and
 * euros, and a window for a new movement. The list loads the cash book's reader for the bar's
 * period into a LedgerModel. The balances come from the cash book separately and take no period.
 * After a transaction is recorded, the period moves to today and both the list and the balances
 * are reloaded. Print and export work on the grid as it is shown.
 */
#include "finance/ui/uKasa.h"

#include "common/ui/uHelp.h"
#include "core/Clock.h"
#include "finance/Services.h"
#include "finance/ui/LedgerWidgets.h"
#include "report/ui/GridReport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

TsrKasa::TsrKasa(Services &services, common::ui::ScreenKit &kit, bool severalCurrencies, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_severalCurrencies(severalCurrencies)
    , m_model(new LedgerModel(CashBook::columns(), this))
    , m_period(new ui::PeriodBar(kit.clock.today(), Period::day(kit.clock.today()), "Picker2", "Picker3"))
    , m_show(common::ui::commandButton("btnSpr", QStringLiteral("&Покажи")))
    , m_grid(ui::ledgerGrid(m_model))
    , m_balances(new ui::BalanceFields)
{
    setObjectName(QStringLiteral("srKasa"));
    setWindowTitle(QStringLiteral("Каса"));
    setSizeGripEnabled(true);

    auto *nal = common::ui::commandButton("btnNal", QStringLiteral("&Наличност"));
    auto *transact = common::ui::commandButton("btnTransact", QStringLiteral("&Нова транзакция"));
    auto *print = common::ui::commandButton("BitBtn1", QStringLiteral("П&ечат"));
    auto *exportXlsx = common::ui::commandButton("BitBtn2", QStringLiteral("&Експорт"));
    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помо&щ"));
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    // Show starts disabled because the constructor loads the list itself; a change of period
    // enables it.
    m_show->setEnabled(false);
    connect(m_period, &ui::PeriodBar::changed, this, [this] {
        m_show->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(m_show, &QPushButton::clicked, this, &TsrKasa::btnSprClick);
    connect(nal, &QPushButton::clicked, this, &TsrKasa::btnNalClick);
    connect(transact, &QPushButton::clicked, this, &TsrKasa::btnTransactClick);
    connect(print, &QPushButton::clicked, this, &TsrKasa::BitBtn1Click);
    connect(exportXlsx, &QPushButton::clicked, this, &TsrKasa::BitBtn2Click);
    connect(help, &QPushButton::clicked, this, [this] { common::openHelp(QStringLiteral("Каса"), this); });
    connect(exit, &QPushButton::clicked, this, &TsrKasa::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(m_show);
    top->addStretch();
    top->addWidget(transact);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_balances, 1);
    bottom->addWidget(nal);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exportXlsx);
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    setPreferredSize(QSize(900, 560));

    setTabOrder(m_period->fromEdit(), m_show);
    setTabOrder(m_show, transact);
    setTabOrder(transact, m_grid);
    // At opening the list shows today's movements and the fields show the balances.
    btnSprClick();
    btnNalClick();
    markInputSaved(); // the period is no typed input to keep
    m_period->fromEdit()->setFocus();
}

// Same flow as the typed ledger list: on success Show is disabled and the first row is selected;
// on failure Show stays enabled for a retry.
void TsrKasa::btnSprClick()
{
    if (attempt([this] { m_model->load(m_services.cashBook.reader(m_period->period())); })) {
        m_show->setEnabled(false);
        m_grid->resizeColumnsToContents();
        if (m_model->rowCount() > 0)
            m_grid->selectRow(0);
    }
    markInputSaved();
}

// On failure the fields keep their last values.
void TsrKasa::btnNalClick()
{
    if (const auto balances = attempt([this] { return m_services.cashBook.balances(); }))
        m_balances->show(*balances);
}

// The window calls the record callback with its form and the answers to the cash book's questions.
// The callback holds the cash book by reference, which is safe because the window runs modally
// inside this method.
void TsrKasa::btnTransactClick()
{
    CashBook &book = m_services.cashBook;
    // The value passed to offeredCurrencies is !m_severalCurrencies, so the constructor's flag
    // decides which currencies the window lists.
    ui::PaymentWindow entry(kit(), QStringLiteral("Касова транзакция"), CashBook::kinds(),
                            store::offeredCurrencies(!m_severalCurrencies), {"pTrans", "editSum", "EditNote"},
                            [&book](const ui::PaymentForm &f, const core::Answers &answers) {
                                return book.record({f.kind, f.amount, f.currency, f.ground}, answers);
                            },
                            this);
    if (entry.exec() != QDialog::Accepted)
        return;
    // The new row is today's: the list goes to today to show it.
    m_period->setPeriod(Period::day(kit().clock.today()));
    // Reloaded directly rather than through the Show button. The balances are reloaded too,
    // because the new movement changed them.
    btnSprClick();
    btnNalClick();
}

// The heading is the fixed cash book title followed by the period line of the bar.
void TsrKasa::BitBtn1Click()
{
    attempt([this] {
        report::ui::GridReport(*m_grid, kit().dialogs, prompt())
            .print(QStringLiteral("Касови опрации за периода\n") + m_period->printedLine(), kit().print.footer());
    });
}

// Exported under the cash book's export name.
void TsrKasa::BitBtn2Click()
{
    attempt([this] { report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::CashBook); });
}

} // namespace finance
