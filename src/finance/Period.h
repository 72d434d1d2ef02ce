#pragma once

#include <QDate>

namespace finance {

// The days a list of the ledgers shows, both included. The to-date is never after today
// and the from-date never after the to-date: a date typed past either is brought back.
struct Period
{
    QDate from;
    QDate to;

    // From the first day of today's month.
    static Period thisMonth(const QDate &today);
    // The same, except on the first of a month, which starts from the month before: the
    // reports then open on the month just ended.
    static Period recentMonth(const QDate &today);
    static Period day(const QDate &today) { return {today, today}; }

    // The period with the from-date changed, kept not after the to-date.
    Period withFrom(const QDate &day) const;
    // The period with the to-date changed, kept not after today nor before the from-date.
    Period withTo(const QDate &day, const QDate &today) const;

    bool operator==(const Period &) const = default;
};

} // namespace finance
