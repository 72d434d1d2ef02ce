/*
 * Builds and shifts the periods of the ledger lists, clamping each changed date back into order.
 */
#include "finance/Period.h"

#include <algorithm>

namespace finance {

Period Period::thisMonth(const QDate &today)
{
    return {QDate(today.year(), today.month(), 1), today};
}

Period Period::recentMonth(const QDate &today)
{
    // On the first of a month, addMonths(-1) lands on the first of the month before, so that whole
    // month is included.
    const QDate start = today.day() == 1 ? today.addMonths(-1) : today;
    return {QDate(start.year(), start.month(), 1), today};
}

Period Period::withFrom(const QDate &day) const
{
    return {to.isValid() ? std::min(day, to) : day, to};
}

Period Period::withTo(const QDate &day, const QDate &today) const
{
    QDate kept = std::min(day, today);
    if (from.isValid())
        kept = std::max(kept, from);
    return {from, kept};
}

} // namespace finance
