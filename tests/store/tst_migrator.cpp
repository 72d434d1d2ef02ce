/*
 * Tests the schema migrator against fresh, current, newer, foreign and shared databases. A new
 * database climbs from version 0 to the latest, and a second run leaves the same tables. A stored
 * version above the program's, or a table belonging to another program, is refused with a typed
 * DbError before anything is written. A failing step is rolled back while the steps before it
 * stay. Eight workstations migrating one new database at once all succeed. A database that is
 * already current starts while another connection holds a lock.
 */
#include "tst_store.h"

#include "store/DbError.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "TestDatabase.h"

#include <QTest>

using store::Migration;
using store::Migrator;

namespace {
// Sorted so that two listings compare equal whatever order tableNames returns them in.
QStringList sortedTables(store::Database &db)
{
    QStringList t = db.tableNames();
    t.sort();
    return t;
}
} // namespace

// migrate returns the version it reached. After a reconnect, a second Migrator must reach the same
// version and leave an identical set of tables, so a rerun on a current database creates and drops
// nothing.
void MigratorTest::newDatabaseReachesLatestAndRerunChangesNothing()
{
    testing::TestDatabase t;
    Migrator migrator(t.db());
    QCOMPARE(migrator.currentVersion(), 0);
    QCOMPARE(migrator.migrate(), migrator.latestVersion());
    QVERIFY(migrator.latestVersion() >= 1);
    QVERIFY(t->hasTable(QStringLiteral("connect")));
    const QStringList tables = sortedTables(t.db());

    t.reconnect();
    QCOMPARE(Migrator(t.db()).migrate(), migrator.latestVersion());
    QCOMPARE(sortedTables(t.db()), tables);
}

// The version is raised by hand to one past the latest. migrate must throw SchemaTooNew, and the
// message must name the stored version: with a latest version of 7, it contains "8".
void MigratorTest::refusesDatabaseNewerThanProgram()
{
    testing::MigratedDatabase t;
    const int latest = Migrator(t.db()).latestVersion();
    store::Query(t.db(), QStringLiteral("update schema_version set version = :v")).bind(QStringLiteral(":v"), latest + 1).exec();
    try {
        Migrator(t.db()).migrate();
        QFAIL("a newer database was accepted");
    } catch (const store::DbError &e) {
        QCOMPARE(e.kind(), store::DbError::Kind::SchemaTooNew);
        QVERIFY(e.message().contains(QString::number(latest + 1)));
    }
}

// Two steps follow the real ones: "good" at base+1 and "bad" at base+2, whose second statement is
// invalid. migrate throws, but the version stays at base+1 and good_step remains. half_done is
// gone although its statement ran, so each step commits on its own and a failing step is undone as
// a whole.
void MigratorTest::failedStepRollsBackAndKeepsVersion()
{
    testing::TestDatabase t;
    std::vector<Migration> steps = store::schemaMigrations();
    const int base = steps.back().version;
    steps.push_back({base + 1, QStringLiteral("good"), [](store::Database &db) {
                         Migrator::runDdl(db, {QStringLiteral("create table good_step (id {id})")});
                     }});
    steps.push_back({base + 2, QStringLiteral("bad"), [](store::Database &db) {
                         Migrator::runDdl(db, {QStringLiteral("create table half_done (id {id})"),
                                               QStringLiteral("this is not sql")});
                     }});
    Migrator migrator(t.db(), steps);
    QVERIFY_THROWS_EXCEPTION(store::DbError, migrator.migrate());
    QCOMPARE(migrator.currentVersion(), base + 1);
    QVERIFY(t->hasTable(QStringLiteral("good_step")));
    QVERIFY(!t->hasTable(QStringLiteral("half_done")));
}

void MigratorTest::refusesAForeignDatabaseWritingNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("another program's table") << "customers";
    QTest::newRow("another program's order table") << "orders";
}

// The database holds one table whose name another program uses. migrate must refuse with
// ForeignDatabase, with user text that names the server and shows no SQL. The final check that the
// table list is still just that table proves nothing was created.
void MigratorTest::refusesAForeignDatabaseWritingNothing()
{
    QFETCH(QString, table);
    testing::TestDatabase t;
    Migrator::runDdl(t.db(), {QStringLiteral("create table ") + table + QStringLiteral(" (idPor {int})")});
    try {
        Migrator(t.db()).migrate();
        QFAIL("another program's database was taken over");
    } catch (const store::DbError &e) {
        QCOMPARE(e.kind(), store::DbError::Kind::ForeignDatabase);
        QVERIFY(e.userText().contains(t->location().serverName()));
        QVERIFY(!e.userText().contains(QStringLiteral("select"), Qt::CaseInsensitive));
    }
    QCOMPARE(sortedTables(t.db()), QStringList{table});
}

// Eight workstations set up one new shared database with --migrate at the same time.
void MigratorTest::workstationsUpgradingANewDatabaseAtOnceAllSucceed()
{
    // The whole race runs twice, each time on a new empty database.
    constexpr int kWorkstations = 8;
    for (int round = 0; round < 2; ++round) {
        testing::TestDatabase t;
        // Each worker opens its own connection and throws if it does not reach the latest version;
        // every error collected here fails the test.
        const QStringList errors = testing::atTheSameTime(kWorkstations, [&](int) {
            auto db = t.connectAgain();
            Migrator migrator(*db);
            if (migrator.migrate() != migrator.latestVersion())
                throw std::runtime_error("the latest version was not reached");
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        store::Query rows(t.db(), QStringLiteral("select count(*) from clerks"));
        rows.exec();
        QVERIFY(rows.next());
        QCOMPARE(rows.integer(0), qint64(1)); // each step ran once
    }
}

// Starting on a current database reads its version and nothing else: it neither waits
// for another workstation's write nor takes a lock of its own.
void MigratorTest::aCurrentDatabaseStartsWithoutWaitingForAnyone()
{
    // The other connection holds an open transaction. On SQLite a write to kasa takes the write
    // lock; on PostgreSQL it holds a share lock on schema_version.
    testing::MigratedDatabase t;
    auto other = t.connectAgain();
    const bool sqlite = t->engine() == store::Engine::SQLite;
    store::Transaction writing(*other);
    if (sqlite)
        store::Query(*other, QStringLiteral("insert into kasa (Suma) values (1)")).exec();
    else // what an upgrade must wait for, as another one running would hold it
        store::Query(*other, QStringLiteral("lock table schema_version in share mode")).exec();

    // With a 100 ms lock timeout on the test's own connection, a migrate that tried to write or
    // lock would fail instead of returning the latest version.
    t.reconnect();
    store::Query(t.db(), sqlite ? QStringLiteral("pragma busy_timeout = 100") : QStringLiteral("set lock_timeout = '100ms'"))
        .exec();
    Migrator migrator(t.db());
    QCOMPARE(migrator.migrate(), migrator.latestVersion());
}
