#pragma once

#include "StatementFaults.h"
#include "store/Ddl.h"
#include "store/Database.h"
#include "store/Query.h"

#include <QDate>
#include <QStringList>
#include <QTest>

namespace testing {

// Every row of every table of the database, one text a row, "table: value|value|…",
// the rows of a table sorted: what an event that failed must leave as it found it, be
// it cash, an account, stock, profit, earnings or the event's own tables.
inline QStringList everyRow(store::Database &db)
{
    QStringList names = db.tableNames();
    names.sort();
    QStringList out;
    for (const QString &table : names) {
        store::Query q(db, QStringLiteral("select * from ") + store::quotedName(table));
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; q.value(i).isValid(); ++i) {
                const QVariant v = q.value(i);
                cells << (q.isNull(i) ? QStringLiteral("∅") : v.toString());
            }
            rows << table + QStringLiteral(": ") + cells.join(u'|');
        }
        rows.sort();
        out << rows;
    }
    return out;
}

// Fails each statement of `event` in turn on `db`: nothing of a failed attempt stays
// anywhere in the database, and the whole event, run at last, changes it. Gives the
// number of statements the event ran.
inline int failEachStatement(store::Database &db, const std::function<bool()> &event)
{
    const QStringList before = everyRow(db);
    const EachStatementFailed found = failEachStatementInTurn(db, [&] { return everyRow(db); }, event);
    if (!found.fault.isEmpty())
        QTest::qFail(qPrintable(found.fault), __FILE__, __LINE__);
    else if (everyRow(db) == before)
        QTest::qFail("the event, run whole, changed nothing", __FILE__, __LINE__);
    return found.statements;
}

} // namespace testing
