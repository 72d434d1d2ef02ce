#pragma once

#include "core/Rate.h"
#include "core/Result.h"
#include "store/Postings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace finance {

// One day's row of `valcourse`.
struct DatedRates
{
    QDate day;
    store::DayRates rates;

    bool operator==(const DatedRates &) const = default;
};

// The exchange rates, one row per day: what the rate entry and its history work on.
class ExchangeRates
{
public:
    explicit ExchangeRates(store::Database &db);

    // The stored rates of the day; empty when it has none that can be used.
    std::optional<store::DayRates> ofDay(const QDate &day);

    // What a new day's entry starts from: the newest day's rates, 1.7 and 1.956 before any.
    store::DayRates proposal();

    // Records the day's rates; both must be greater than 0. When the day got usable rates
    // meanwhile (from another workstation), those stay and are returned instead.
    core::Result<store::DayRates> record(const QDate &day, const store::DayRates &rates);

    // Up to `count` days, newest first, all before `before` (from the newest day when empty).
    QList<DatedRates> history(const std::optional<QDate> &before, int count);

private:
    store::Database &m_db;
};

} // namespace finance
