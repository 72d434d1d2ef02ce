/*
 * Sets up databases for tests on the engine the environment chooses: a file in a temporary folder
 * for SQLite, or a newly created database on the named PostgreSQL server. TestDatabase owns the
 * connection and, on a server, the ServerDatabase, whose destructor drops that database.
 * MigratedDatabase adds the schema once the connection is open. scalar and catalogue read through
 * a given connection, and atTheSameTime runs workstation bodies on threads of their own.
 */
#include "TestDatabase.h"

#include "store/DbError.h"
#include "store/Location.h"
#include "store/Migrator.h"
#include "store/Query.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testing {

namespace {
// Raised once per ServerDatabase, so names made in one process never repeat.
int g_counter = 0;

QString serverUrl() { return qEnvironmentVariable("VEDRINA_TEST_PG"); }

// Database names are made here from the process id and a counter only.
void runOnServer(const QString &sql)
{
    // Each statement opens its own connection to the server URL as given.
    auto admin = store::Database::open(serverUrl());
    QSqlQuery q(admin->connection());
    if (!q.exec(sql))
        throw store::DbError(QStringLiteral("test server"), sql, q.lastError().text());
}

QString urlFor(const QString &database)
{
    QUrl url(serverUrl());
    // Keeps the scheme, user, host and port of the server URL and swaps only the path for the
    // database name.
    url.setPath(u'/' + database);
    return url.toString();
}
} // namespace

store::Engine engineUnderTest()
{
    return qEnvironmentVariable("VEDRINA_TEST_ENGINE") == u"postgresql" ? store::Engine::PostgreSQL
                                                                          : store::Engine::SQLite;
}

QStringList atTheSameTime(int count, const std::function<void(int)> &workstation)
{
    QStringList errors;
    QMutex errorsLock;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(QThread::create([&, i] {
            try {
                workstation(i);
            } catch (const std::exception &e) {
                QMutexLocker lock(&errorsLock);
                errors << QString::fromUtf8(e.what());
            }
        }));
    // Every thread is created before any starts, and all are waited on before return, so the
    // references they captured stay alive.
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
    return errors;
}

void skipWhenNoServer()
{
    // SQLite needs no server, so only a PostgreSQL run with no server URL is skipped.
    if (engineUnderTest() == store::Engine::PostgreSQL && serverUrl().isEmpty()) {
        std::fprintf(stderr, "VEDRINA_TEST_PG names no PostgreSQL server: skipped\n");
        std::exit(77);
    }
}

ServerDatabase::ServerDatabase(const QString &createClause)
    : m_name(QStringLiteral("vedrina_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter))
{
    // Removes a database of the same name that an earlier run may have left behind.
    runOnServer(QStringLiteral("drop database if exists ") + m_name);
    runOnServer(QStringLiteral("create database ") + m_name + u' ' + createClause);
    m_location = urlFor(m_name);
}

ServerDatabase::~ServerDatabase()
{
    try {
        // "with (force)" ends other sessions on the database. Errors are printed rather than
        // thrown because this runs in a destructor.
        runOnServer(QStringLiteral("drop database if exists ") + m_name + QStringLiteral(" with (force)"));
    } catch (const store::DbError &e) {
        std::fprintf(stderr, "could not drop %s: %s\n", qPrintable(m_name), e.what());
    }
}

TestDatabase::TestDatabase()
{
    if (engineUnderTest() == store::Engine::SQLite) {
        m_location = m_dir.filePath(QStringLiteral("test.sv"));
    } else {
        m_server = std::make_unique<ServerDatabase>();
        m_location = m_server->location();
    }
    // Only this first open creates the database; connectAgain and reconnect expect it to exist
    // already.
    m_db = store::Database::open(m_location, store::Database::IfMissing::Create);
}

TestDatabase::~TestDatabase()
{
    // The connection is closed before the server database it points at is dropped.
    m_db.reset();
    m_server.reset();
}

std::unique_ptr<store::Database> TestDatabase::connectAgain() const
{
    return store::Database::open(m_location);
}

void TestDatabase::reconnect()
{
    m_db.reset();
    m_db = store::Database::open(m_location);
}

MigratedDatabase::MigratedDatabase()
{
    store::Migrator(db()).migrate();
}

qint64 scalar(store::Database &db, const QString &sql)
{
    store::Query q(db, sql);
    q.exec();
    return q.next() ? q.integer(0) : -1;
}

QStringList catalogue(store::Database &db, const QStringList &leaveOut)
{
    QStringList out;
    // Both queries yield the same five columns (table, column, type, a nullability flag and a key
    // flag), ordered by table then column.
    const bool lite = db.engine() == store::Engine::SQLite;
    QSqlQuery q(db.connection());
    q.exec(lite ? QStringLiteral("select m.name, lower(p.name), p.type, p.\"notnull\", p.pk from sqlite_master m, "
                                 "pragma_table_info(m.name) p where m.type = 'table' and m.name not like 'sqlite%' "
                                 "order by 1, 2")
                : QStringLiteral("select table_name, column_name, data_type, is_nullable, is_identity "
                                 "from information_schema.columns where table_schema = current_schema() order by 1, 2"));
    while (q.next()) {
        // Lower-cased so that leaveOut entries, written in lower case, match on either engine.
        const QString table = q.value(0).toString().toLower();
        const QString column = table + u'.' + q.value(1).toString().toLower();
        if (!leaveOut.contains(table) && !leaveOut.contains(column))
            out << column + u' ' + q.value(2).toString() + u' ' + q.value(3).toString() + u' ' + q.value(4).toString();
    }
    // On SQLite, indexes with no sql (those the engine makes by itself) are left out.
    q.exec(lite ? QStringLiteral("select lower(tbl_name), name from sqlite_master where type = 'index' and sql is not null")
                : QStringLiteral("select tablename, indexname from pg_indexes where schemaname = current_schema()"));
    while (q.next())
        if (!leaveOut.contains(q.value(0).toString()))
            out << q.value(0).toString() + QStringLiteral(" index ") + q.value(1).toString();
    // Sorted so that columns and indexes interleave by table and the lines compare as one list.
    out.sort();
    return out;
}

} // namespace testing
