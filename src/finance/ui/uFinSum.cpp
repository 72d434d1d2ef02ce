/*
 * Financial result screen. btnCalcClick fetches the profit sums for the bar's period into m_sums
 * and then calls btnCalcLVClick. That method builds the table lines with financialSummary and gets
 * today's rates through TsrCurrency::ratesOfDay only when needsRates says the sums need them.
 * Calculate is disabled after a successful fetch until the period changes. Convert is enabled only
 * once sums exist and rebuilds the lines from the stored sums without fetching them again.
 */
#include "finance/ui/uFinSum.h"

#include "core/Clock.h"
#include "finance/FinancialSummary.h"
#include "finance/Services.h"
#include "finance/ui/LedgerWidgets.h"
#include "finance/ui/uCurrency.h"
#include "report/Grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace finance {

namespace {

// An absent amount gives an empty cell rather than a zero; amounts are right-aligned.
QStandardItem *amountItem(const std::optional<core::Money> &amount)
{
    auto *item = new QStandardItem(amount ? report::amountText(*amount) : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TfrmFinSum::TfrmFinSum(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_lines(new QStandardItemModel(0, 5, this))
    , m_period(new ui::PeriodBar(kit.clock.today(), Period::thisMonth(kit.clock.today()), "dtFrom", "dtTo"))
    , m_calc(common::ui::commandButton("btnCalc", QStringLiteral("&Изчисли")))
    , m_convert(common::ui::commandButton("btnCalcLV", QStringLiteral("&Превърни в лева")))
    , m_grid(ui::ledgerGrid(m_lines))
{
    setObjectName(QStringLiteral("frmFinSum"));
    setWindowTitle(QStringLiteral("Финансов резултат"));
    setSizeGripEnabled(true);
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Източник"), QStringLiteral("лв."), QStringLiteral("USD"),
                                        QStringLiteral("EUR"), QStringLiteral("Общо в лв.")});
    // Only the source column stretches; the amount columns keep their fitted widths.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *exit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    connect(m_period, &ui::PeriodBar::changed, this, [this] {
        m_calc->setEnabled(true);
        markInputSaved(); // a period is no input to keep
    });
    connect(m_calc, &QPushButton::clicked, this, &TfrmFinSum::btnCalcClick);
    connect(m_convert, &QPushButton::clicked, this, &TfrmFinSum::btnCalcLVClick);
    connect(exit, &QPushButton::clicked, this, &TfrmFinSum::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(m_calc);
    top->addWidget(m_convert);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(760, 380));
    setTabOrder(m_period->fromEdit(), m_calc);
    setTabOrder(m_calc, m_convert);
    // Convert stays disabled until the first calculation, because it works from m_sums.
    m_convert->setEnabled(false);
    markInputSaved();
    m_period->fromEdit()->setFocus();
}

// On failure the previous sums and lines stay shown, and Calculate stays enabled.
void TfrmFinSum::btnCalcClick()
{
    const auto sums = attempt([this] { return m_services.profit.sums(m_period->period()); });
    if (!sums)
        return;
    m_sums = *sums;
    m_calc->setEnabled(false);
    m_convert->setEnabled(true);
    btnCalcLVClick();
}

void TfrmFinSum::btnCalcLVClick()
{
    if (!m_sums)
        return;
    // Today's rates, asked for when the day has none yet; without them the lines that
    // hold dollars or euros get no total.
    std::optional<store::DayRates> rates;
    // This may open the rate dialog. If it is cancelled, rates stays empty and the lines are still
    // built, without totals where dollars or euros appear.
    if (needsRates(*m_sums))
        rates = TsrCurrency::ratesOfDay(m_services, kit(), kit().clock.today(), this);
    // Old lines are removed first so that a repeated conversion does not append a second set.
    m_lines->removeRows(0, m_lines->rowCount());
    for (const SummaryLine &line : financialSummary(*m_sums, rates))
        m_lines->appendRow({new QStandardItem(line.name), amountItem(line.leva), amountItem(line.usd),
                            amountItem(line.eur), amountItem(line.total)});
    m_grid->resizeColumnsToContents();
    // After the columns are fitted, the source column is set to stretch again.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace finance
