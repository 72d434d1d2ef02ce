#pragma once

#include "core/CodeTable.h"

#include <QDate>
#include <optional>

namespace orders {

// `porychka.Priority`: how soon the device is promised back. The numbers are stored,
// and each step shortens the promise by one day.
enum class Priority {
    Normal = 0,  // in two days
    Fast = 1,    // the next day
    Express = 2, // the same day
};

inline constexpr auto kPriorityCodes = core::codeTable<Priority, 0>({
    {Priority::Normal, 0, "Normal"},
    {Priority::Fast, 1, "Fast"},
    {Priority::Express, 2, "Express"},
});

// Empty for a null column or a number that is not a priority.
inline std::optional<Priority> priorityFromCode(qint64 value) { return kPriorityCodes.fromCode(value); }
constexpr int code(Priority priority) { return int(kPriorityCodes.codeOf(priority)); }

// Days from reception to the promised return.
constexpr int promisedAfterDays(Priority priority) { return 2 - code(priority); }

// The promised date (`EndDate`) proposed for an order received on receptionDay.
QDate promisedDate(const QDate &receptionDay, Priority priority);

// The promised date a user may set: never before today; an earlier (or missing) date
// becomes today.
QDate allowedPromisedDate(const QDate &chosen, const QDate &today);

// Lets QCOMPARE print priorities by name.
inline char *toString(Priority priority) { return kPriorityCodes.toString(priority); }

} // namespace orders
