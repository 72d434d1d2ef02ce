#include "store/Transaction.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/ServerFailure.h"

#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace store {

void Transaction::run(Database &db, const QString &sql)
{
    const QString failed = QStringLiteral("Transaction control failed");
    if (db.engine() == Engine::PostgreSQL) {
        // on the connection the statements run on, through libpq as they do
        PGconn *connection = db.serverHandle();
        if (!connection)
            throw serverFailure(db, failed, sql, nullptr);
        PGresult *result = PQexec(connection, sql.toLatin1().constData());
        if (PQresultStatus(result) == PGRES_COMMAND_OK) {
            PQclear(result);
            return;
        }
        DbError failure = serverFailure(db, failed, sql, result);
        PQclear(result);
        throw failure;
    }
    if (!db.m_control)
        db.m_control = std::make_unique<QSqlQuery>(db.connection());
    if (!db.m_control->exec(sql))
        throw DbError(failed, sql, db.m_control->lastError().text(),
                      db.failureKind(db.m_control->lastError()));
}

Transaction::Transaction(Database &db)
    : m_db(db)
    , m_outermost(db.m_transactionDepth == 0)
{
    if (m_outermost) {
        // The write lock is taken at the start, unless nothing can be written anyway.
        const QString begin = m_db.engine() == Engine::SQLite && !m_db.isReadOnly() ? QStringLiteral("begin immediate")
                                                                                    : QStringLiteral("begin");
        m_db.reconnectIfLost();
        try {
            run(m_db, begin);
        } catch (const DbError &e) {
            // A connection that died while idle shows it only now; nothing of the event
            // has run yet, so it may start again on a new connection.
            if (!e.connectionLost())
                throw;
            m_db.reconnectIfLost();
            run(m_db, begin);
        }
        m_db.m_rollbackOnly = false;
    }
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    if (!m_outermost) {
        m_db.m_rollbackOnly = true;
        return;
    }
    try {
        run(m_db, QStringLiteral("rollback"));
    } catch (const DbError &) {
        // the connection is gone; the server has rolled back already
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_db.m_transactionDepth;
    if (!m_outermost)
        return;
    if (m_db.m_rollbackOnly) {
        run(m_db, QStringLiteral("rollback"));
        throw DbError(QStringLiteral("The operation was abandoned half-way and nothing was saved"), {}, {});
    }
    try {
        run(m_db, QStringLiteral("commit"));
    } catch (const DbError &) {
        try {
            run(m_db, QStringLiteral("rollback"));
        } catch (const DbError &) {
        }
        throw;
    }
}

} // namespace store
