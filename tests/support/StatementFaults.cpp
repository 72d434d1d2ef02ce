/*
 * Runs an event again and again, failing its statements one at a time through StatementFaults.
 * After each failure it checks that the event reported the failure, closed its transaction and
 * left the state() snapshot unchanged. firstDifference only words the report.
 */
#include "StatementFaults.h"

#include "store/DbError.h"

namespace testing {

namespace {

// The first line that differs, for the failure's text.
QString firstDifference(const QStringList &before, const QStringList &after)
{
    // Walks the longer of the two lists, so a line that was added or removed shows against
    // "(none)".
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString was = i < before.size() ? before[i] : QStringLiteral("(none)");
        const QString is = i < after.size() ? after[i] : QStringLiteral("(none)");
        if (was != is)
            return QStringLiteral("was \"%1\", is \"%2\"").arg(was, is);
    }
    return {};
}

} // namespace

EachStatementFailed failEachStatementInTurn(store::Database &db, const std::function<QStringList()> &state,
                                            const std::function<bool()> &event, int limit)
{
    const QStringList before = state();
    for (int nth = 1; nth <= limit; ++nth) {
        StatementFaults::failStatement(db, nth);
        bool succeeded = false;
        QString thrown;
        try {
            succeeded = event();
        } catch (const store::DbError &e) {
            thrown = e.message();
        } catch (const std::exception &e) {
            thrown = QString::fromLocal8Bit(e.what());
        }
        // A counter still above zero means the event ran fewer than nth statements and finished
        // with no fault, so it ran nth − 1 statements. For example, an event of three statements
        // is failed at 1, 2 and 3, then at nth = 4 returns {3, ""}.
        const bool failed = !StatementFaults::stillToCome(db);
        // Cleared before state() is read, so that reading runs with no fault pending.
        StatementFaults::clear(db);
        if (!failed) {
            if (!succeeded)
                return {nth - 1, QStringLiteral("the event did not run whole with no statement failing: ") + thrown};
            return {nth - 1, {}};
        }
        if (succeeded)
            return {nth, QStringLiteral("statement %1 failed and the event reported success").arg(nth)};
        if (db.inTransaction())
            return {nth, QStringLiteral("statement %1 failed and left a transaction open").arg(nth)};
        const QStringList after = state();
        if (after != before)
            return {nth, QStringLiteral("statement %1 failed and left a change: %2").arg(nth).arg(firstDifference(before, after))};
    }
    return {limit, QStringLiteral("the event ran more than %1 statements").arg(limit)};
}

} // namespace testing
