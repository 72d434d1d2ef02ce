/*
 * Computes the days of a contract's plan from calendar arithmetic alone. A day of the month is
 * clamped to the month's length. Each monthly series is counted from the first of its starting
 * month, so a clamp in a short month does not carry over into later months.
 */
#include "desk/ContractPlan.h"

#include <algorithm>

namespace desk::contractplan {

namespace {

QList<QDate> sortedOnce(QList<QDate> days)
{
    std::sort(days.begin(), days.end());
    // std::unique needs the sort first. Days can coincide: monthly days 30 and 31 both become the
    // 30th in April.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// The first day on or after `from` that is day `day` of its month (or that month's
// last day when shorter).
QDate firstOnOrAfter(const QDate &from, int day)
{
    // Starting from the 20th of a month with day 10, the 10th of that month lies before `from`, so
    // the next month's 10th is taken. With day 31 in February, the month's last day is taken if it
    // is not before `from`.
    const QDate here = dayOfMonth(from.year(), from.month(), day);
    if (here >= from)
        return here;
    const QDate next = from.addMonths(1);
    return dayOfMonth(next.year(), next.month(), day);
}

QDate monthsAfter(const QDate &first, int months, int day)
{
    // Counting from the first of the month keeps the chosen day. A series starting on 31 January
    // gives 31 March for k = 2, not the 28th that stepping month by month would give.
    const QDate month = QDate(first.year(), first.month(), 1).addMonths(months);
    return dayOfMonth(month.year(), month.month(), day);
}

QDate onWorkingDay(const QDate &day)
{
    const int weekday = day.dayOfWeek();
    // Saturday (6) moves 2 days and Sunday (7) moves 1, both landing on Monday.
    return weekday >= 6 ? day.addDays(8 - weekday) : day;
}

} // namespace

QDate dayOfMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // Clamping keeps the day between 1 and the month's number of days, e.g. 31 becomes 30 in
    // April.
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

QDate start(const QDate &begin, const QDate &today)
{
    return begin < today ? today : begin;
}

QList<QDate> weekly(const QDate &start, const QDate &end, const QList<int> &weekdays)
{
    QList<QDate> out;
    if (!start.isValid() || !end.isValid())
        return out;
    for (const int weekday : weekdays) {
        if (weekday < 1 || weekday > 7)
            continue;
        // Days forward to the weekday: from a Wednesday (3) to a Monday (1), (1 − 3 + 7) % 7 = 5.
        // The loop steps a week before each append, so this first day is not added.
        QDate day = start.addDays((weekday - start.dayOfWeek() + 7) % 7);
        while (day.addDays(7) < end) {
            day = day.addDays(7);
            out.append(day);
        }
    }
    return sortedOnce(out);
}

QList<QDate> monthly(const QDate &start, const QDate &end, int first, int second)
{
    QList<QDate> out;
    if (!start.isValid() || !end.isValid())
        return out;
    for (const int day : {first, second}) {
        if (day < 1 || day > 31)
            continue;
        const QDate firstVisit = firstOnOrAfter(start, day);
        for (int k = 0;; ++k) {
            const QDate visit = monthsAfter(firstVisit, k, day);
            // A visit is kept only when one month after it is still before `end`. With an end on
            // the 15th, a visit on the 20th of the previous month is not kept, since one month
            // later is the 20th.
            if (!(visit.addMonths(1) < end))
                break;
            out.append(onWorkingDay(visit));
        }
    }
    return sortedOnce(out);
}

QList<QDate> payments(const QDate &start, const QDate &end, int payDay)
{
    QList<QDate> out;
    if (!start.isValid() || !end.isValid() || payDay < 1 || payDay > 31)
        return out;
    const QDate firstPayment = firstOnOrAfter(start, payDay);
    for (int k = 0;; ++k) {
        const QDate day = monthsAfter(firstPayment, k, payDay);
        // Unlike visits, an instalment needs only to lie before `end` itself.
        if (!(day < end))
            break;
        out.append(day);
    }
    return out;
}

} // namespace desk::contractplan
