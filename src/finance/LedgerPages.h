#pragma once

#include "finance/LedgerModel.h"
#include "finance/Period.h"

#include <QString>

namespace store {
class Database;
class Query;
} // namespace store

// How the ledgers' lists are read a page at a time: newest first, by day, then time of
// day (where the ledger keeps one), then posting order. Each page starts right after the
// last row of the one before, so that a page costs the same wherever it lies.
namespace finance::pages {

// Binds the period and where the page starts: :from, :upto, :afterDay, :afterDay2,
// :afterId, :count, and for a ledger with times :afterTime, :afterTime2, :midnight1..3.
void bindPage(store::Query &q, const Period &period, const std::optional<LedgerRow> &after, int count, bool timed);

// The condition and order of a page, for a ledger aliased `t` with columns `day` and
// (when not empty) `time`; the statement continues with them after its own conditions.
QString pageCondition(const QString &day, const QString &time);
QString pageOrder(const QString &day, const QString &time);

} // namespace finance::pages
