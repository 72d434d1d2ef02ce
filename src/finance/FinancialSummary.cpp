/*
 * Builds the summary lines from a period's sums. The profit entries are grouped per source and
 * currency, then the incomes and negated expenses lines are added. Each line is then totalled in
 * leva with the day's rates, and a line whose foreign sums cannot be converted gets an empty
 * total.
 */
#include "finance/FinancialSummary.h"

namespace finance {

namespace {

void add(std::optional<core::Money> &sum, core::Money amount)
{
    // An empty sum becomes 0 before adding, so a currency with rows is set even when they cancel
    // out to 0.
    sum = sum.value_or(core::Money()) + amount;
}

// Leva are taken as they are; dollars and euros are converted. If any needed conversion fails, the
// total is empty: 100 leva plus 10 dollars without rates gives no total.
std::optional<core::Money> totalOf(const SummaryLine &line, const std::optional<store::DayRates> &rates)
{
    if (!line.leva && !line.usd && !line.eur)
        return std::nullopt;
    core::Money total = line.leva.value_or(core::Money());
    for (const auto &[sum, currency] : {std::pair(line.usd, store::Currency::Usd), std::pair(line.eur, store::Currency::Eur)}) {
        if (!sum)
            continue;
        const auto inLeva = rates ? store::toLeva(*sum, currency, *rates) : std::nullopt;
        if (!inLeva)
            return std::nullopt;
        total += *inLeva;
    }
    return total;
}

} // namespace

bool needsRates(const PeriodSums &sums)
{
    // Only the profit entries are checked; the incomes and expenses lines are not looked at.
    for (const PeriodSums::Profit &p : sums.profit)
        if (p.currency != store::Currency::Leva)
            return true;
    return false;
}

QList<SummaryLine> financialSummary(const PeriodSums &sums, const std::optional<store::DayRates> &rates)
{
    QList<SummaryLine> lines;
    // Each source gets a line, in kProfitSources order, even when it has no rows; its sums then
    // stay empty.
    for (const store::ProfitSource source : store::kProfitSources) {
        SummaryLine line{store::code(source), store::profitSourceSummaryName(source)};
        for (const PeriodSums::Profit &p : sums.profit) {
            if (p.source != source)
                continue;
            switch (p.currency) {
            case store::Currency::Leva: add(line.leva, p.amount); break;
            case store::Currency::Usd: add(line.usd, p.amount); break;
            case store::Currency::Eur: add(line.eur, p.amount); break;
            }
        }
        lines.append(line);
    }
    lines.append({kIncomesLine, QStringLiteral("Допълнителни приходи"), sums.incomes});
    // Expenses are shown negated: 40 becomes −40. Without expenses the sum stays empty, not 0.
    lines.append({kExpensesLine, QStringLiteral("Разходи по дейността"),
                  sums.expenses ? std::optional(-*sums.expenses) : std::nullopt});
    // Totals come last, over every line including incomes and expenses.
    for (SummaryLine &line : lines)
        line.total = totalOf(line, rates);
    return lines;
}

} // namespace finance
