#pragma once

#include "finance/ProfitReport.h"
#include "store/Postings.h"

#include <QList>
#include <QString>
#include <optional>

namespace finance {

// A line of the financial summary: a profit source, the incomes or the expenses, with its
// sum in each currency and its total in leva. Empty stays apart from 0: a currency with
// no rows shows nothing, one whose rows add up to nothing shows 0.
struct SummaryLine
{
    int code = 0; // the profit source's, 8 for the incomes, 9 for the expenses
    QString name = {};
    std::optional<core::Money> leva = {};
    std::optional<core::Money> usd = {};
    std::optional<core::Money> eur = {};
    std::optional<core::Money> total = {}; // in leva; empty without sums, or without the rates it needs

    bool operator==(const SummaryLine &) const = default;
};

inline constexpr int kIncomesLine = 8;
inline constexpr int kExpensesLine = 9;

// Whether any sum is in a currency other than leva, so that the totals need rates.
bool needsRates(const PeriodSums &sums);

// The lines in order: each profit source, the incomes, the expenses (negated). Each
// line totals itself; there is no grand total, for a contract payment is both the profit
// of its source and an income, and would count twice.
QList<SummaryLine> financialSummary(const PeriodSums &sums, const std::optional<store::DayRates> &rates);

} // namespace finance
