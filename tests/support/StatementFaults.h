#pragma once

#include "store/Database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace testing {

// Makes one chosen statement of a connection fail as the database would refuse it: the
// nth statement run through store::Query from now on throws a store::DbError (of no
// particular kind, so that nothing runs it again) instead of reaching the database.
class StatementFaults
{
public:
    static void failStatement(store::Database &db, int nth) { db.m_failingStatement = nth; }
    // The chosen statement has not run yet: the event ran fewer statements than that.
    static bool stillToCome(const store::Database &db) { return db.m_failingStatement > 0; }
    static void clear(store::Database &db) { db.m_failingStatement = 0; }
};

// What failing each statement of an event in turn found.
struct EachStatementFailed
{
    int statements = 0; // how many statements the whole event ran
    QString fault;      // the first thing that went wrong; empty when nothing did
};

// Runs `event` again and again, its 1st, 2nd, 3rd … statement failing, until it runs
// whole. After each failure the event must have said so (thrown, or returned false)
// and `state()` must read exactly as before it started: nothing of a failed event
// stays. `event` returns whether it reports success. At most `limit` statements.
EachStatementFailed failEachStatementInTurn(store::Database &db, const std::function<QStringList()> &state,
                                            const std::function<bool()> &event, int limit = 400);

} // namespace testing
