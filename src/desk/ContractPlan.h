#pragma once

#include <QDate>
#include <QList>

// The dates a maintenance contract plans: its visits at the client's site and its
// monthly instalments. Pure arithmetic on days; a day of the month that a month lacks
// (the 31st in April, the 29th in February) means that month's last day.
namespace desk::contractplan {

// The day `day` (1 … 31) of the month, or the month's last day when it is shorter.
QDate dayOfMonth(int year, int month, int day);

// Where the plan starts: today when the contract began in the past, else its first day.
QDate start(const QDate &begin, const QDate &today);

// Weekly visits on the given weekdays (1 = Monday … 7 = Sunday): for each, the first
// matching day on or after `start` and then every seventh day while the next one is
// still before `end`; the first matching day itself is not a visit. Sorted, each day once.
QList<QDate> weekly(const QDate &start, const QDate &end, const QList<int> &weekdays);

// Monthly visits on day `first` and, when not 0, on day `second` of each month: from the
// first such day on or after `start`, while one month after it is still before `end`.
// A visit falling on a Saturday or a Sunday moves to the next Monday. Sorted, each day once.
QList<QDate> monthly(const QDate &start, const QDate &end, int first, int second);

// The instalments on day `payDay` of each month: the first in the month of `start`, or
// the next month when that day lies before `start`; the k-th is k months after the
// first, on the chosen day; all before `end`.
QList<QDate> payments(const QDate &start, const QDate &end, int payDay);

} // namespace desk::contractplan
