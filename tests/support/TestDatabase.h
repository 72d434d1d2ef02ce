#pragma once

#include "store/Database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testing {

// The engine a test run works on: VEDRINA_TEST_ENGINE=sqlite (default) or postgresql,
// the latter on the server that VEDRINA_TEST_PG names (a postgresql:// URL of a user
// who may create databases).
store::Engine engineUnderTest();

// Runs `workstation(i)` for i = 0 … count − 1 at the same time, each on a thread of its
// own, as so many workstations would; returns what any of them threw.
QStringList atTheSameTime(int count, const std::function<void(int)> &workstation);

// Exits the test program with 77 (skipped) when PostgreSQL is asked for and no server
// is named. Call first in main().
void skipWhenNoServer();

// A new database on the test server, made with the given clause of `create database`
// (a fixed text of the test's own, such as "template template0 encoding 'SQL_ASCII'"),
// dropped again afterwards. Not opened: the program may refuse it.
class ServerDatabase
{
public:
    explicit ServerDatabase(const QString &createClause = {});
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    const QString &location() const { return m_location; }

private:
    QString m_name;
    QString m_location;
};

// A brand-new, empty database on the engine under test, removed again afterwards.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    store::Database &db() { return *m_db; }
    store::Database *operator->() { return m_db.get(); }
    // The location string of this database, for a second connection or a child process.
    const QString &location() const { return m_location; }
    // Another connection to the same database.
    std::unique_ptr<store::Database> connectAgain() const;
    // Opens a fresh connection after closing the current one.
    void reconnect();
    // Closes the connection (a file replaced, a database refilled by a restore); db() is
    // unusable until reconnect().
    void disconnect() { m_db.reset(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ServerDatabase> m_server;
    QString m_location;
    std::unique_ptr<store::Database> m_db;
};

// Same, with the whole schema in place.
class MigratedDatabase : public TestDatabase
{
public:
    MigratedDatabase();
};

// The integer in the first column of the statement's first row, -1 when there is no
// row: scalar(db, QStringLiteral("select count(*) from kasa")), a fixed statement.
qint64 scalar(store::Database &db, const QString &sql);

// What a database is built of: every table's columns with their types, nullability and
// keys, and its indexes, one sorted line each; less the tables and the columns
// ("table.column", in lower case) named in `leaveOut`.
QStringList catalogue(store::Database &db, const QStringList &leaveOut = {});

} // namespace testing
