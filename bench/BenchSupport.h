#pragma once

#include "store/Database.h"

#include <QString>
#include <memory>

struct sqlite3;
struct pg_conn;
struct pg_result;

// What the database benchmarks share: our store opened with its schema, and the bare
// engines opened as the store opens them, for the figures to compare.
namespace bench {

// Opens a database at the location (a SQLite file or a postgresql:// URL) with the
// whole schema in place.
std::unique_ptr<store::Database> openMigrated(const QString &location);

// The URL of a database on the server a postgresql:// URL names.
QString databaseUrl(const QString &server, const QString &database);
// A statement about the server's databases; names in it are made by the benchmarks.
void runOnServer(const QString &server, const QString &sql);

// A database for one run on the PostgreSQL server VEDRINA_BENCH_PG names: a copy of the
// reference data set, dropped again at the end, so that every run starts alike and
// leaves the reference untouched.
class PostgresDatabase
{
public:
    // What the run's database starts with: the reference data set, or nothing at all (for
    // a benchmark that seeds rows of its own).
    enum class Holds { Reference, Nothing };
    // Empty when no server is named: the run is SQLite only.
    static std::unique_ptr<PostgresDatabase> onNamedServer(Holds holds = Holds::Reference);
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase &) = delete;
    PostgresDatabase &operator=(const PostgresDatabase &) = delete;

    const QString &url() const { return m_url; }

private:
    PostgresDatabase(const QString &server, const QString &name, Holds holds);

    QString m_server;
    QString m_name;
    QString m_url;
};

// The bare engines. Each throws std::runtime_error with the engine's message on failure.
sqlite3 *openBareSqlite(const QString &path, bool readOnly = false); // WAL, as the store
void sqliteExec(sqlite3 *db, const char *sql);
void sqliteCheck(sqlite3 *db, int rc); // a result code of a step: row and done pass
pg_conn *connectBarePostgres(const QString &url);
void postgresCheck(pg_conn *conn, pg_result *result); // clears the result of a statement that must have run

} // namespace bench
