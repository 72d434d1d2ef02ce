/*
 * Opens the databases the benchmarks compare: our store with its schema migrated, a PostgreSQL
 * database for one run made from the reference data set and dropped by its destructor, and bare
 * SQLite and libpq handles set up as the store sets up its own. Failures of the bare engines
 * become exceptions carrying the engine's message.
 */
#include "BenchSupport.h"

#include "ReferenceData.h"

#include "store/DbError.h"
#include "store/Migrator.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

void runOnServer(const QString &server, const QString &sql)
{
    auto admin = store::Database::open(server);
    QSqlQuery q(admin->connection());
    if (!q.exec(sql))
        throw store::DbError(QStringLiteral("benchmark server"), sql, q.lastError().text());
}

QString databaseUrl(const QString &server, const QString &database)
{
    QUrl url(server);
    url.setPath(u'/' + database);
    return url.toString();
}

std::unique_ptr<store::Database> openMigrated(const QString &location)
{
    auto db = store::Database::open(location, store::Database::IfMissing::Create);
    store::Migrator(*db).migrate();
    return db;
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::onNamedServer(Holds holds)
{
    const QString server = qEnvironmentVariable("VEDRINA_BENCH_PG");
    if (server.isEmpty())
        return nullptr;
    // The process id keeps runs side by side on one server apart, and being digits only it goes
    // into the unquoted statements below as it is.
    const QString name = QStringLiteral("vedrina_bench_%1").arg(QCoreApplication::applicationPid());
    return std::unique_ptr<PostgresDatabase>(new PostgresDatabase(server, name, holds));
}

PostgresDatabase::PostgresDatabase(const QString &server, const QString &name, Holds holds)
    : m_server(server)
    , m_name(name)
    , m_url(databaseUrl(server, name))
{
    // Dropped first, so that a database left behind by an earlier process with the same id does
    // not make the create or the copy fail.
    runOnServer(m_server, QStringLiteral("drop database if exists ") + m_name);
    if (holds == Holds::Reference)
        reference::copyToPostgres(m_server, m_name);
    else
        runOnServer(m_server, QStringLiteral("create database ") + m_name);
}

PostgresDatabase::~PostgresDatabase()
{
    try {
        // With (force) the drop ends any connection still open on the database; a failure is only
        // printed, so no exception leaves the destructor.
        runOnServer(m_server, QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
    } catch (const store::DbError &e) {
        std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_name), e.what());
    }
}

sqlite3 *openBareSqlite(const QString &path, bool readOnly)
{
    sqlite3 *db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    // Waits up to ten seconds on a locked database instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // The folded name indexes need the program's fold to be read and written.
    store::Database::registerFold(db);
    if (!readOnly)
        sqliteExec(db, "pragma journal_mode = wal; pragma synchronous = full"); // as the store runs
    return db;
}

void sqliteExec(sqlite3 *db, const char *sql)
{
    sqliteCheck(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

void sqliteCheck(sqlite3 *db, int rc)
{
    // sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE, so both pass along with
    // SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

pg_conn *connectBarePostgres(const QString &url)
{
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish frees the connection that owns the message.
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error(message);
    }
    return conn;
}

void postgresCheck(PGconn *conn, PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    // Cleared before the status is checked, so the caller leaves the result alone on success and
    // on failure; the error text comes from the connection.
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(conn));
}

} // namespace bench
