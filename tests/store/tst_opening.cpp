/*
 * Tests how a database is opened on each engine and with tools that lack the program's folding
 * function. A PostgreSQL database whose encoding or locale cannot fold Cyrillic case is refused,
 * and the error shows the createdb command to use instead. A missing SQLite file, and its folder,
 * are made only when Create is asked for, and commits use synchronous FULL. A plain SQLite
 * connection without vedrina_fold fails on whatever needs the folded index but can still read.
 * Indexes in a file built with an earlier fold are rebuilt on migration. Each test skips on the
 * engine it does not concern.
 */
#include "tst_store.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/TextMatch.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// A connection of a stock tool: SQLite as it comes, none of the program's functions.
struct BareSqlite
{
    // Opened read-write without the create flag, and no function is registered, so an index
    // expression that calls vedrina_fold cannot be evaluated here.
    sqlite3 *db = nullptr;
    explicit BareSqlite(const QString &path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~BareSqlite() { sqlite3_close(db); }
    // SQLite's result code, and its message when it failed.
    std::pair<int, QString> run(const char *sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        // With no error, the message pointer stays null: fromUtf8 then gives an empty string, and
        // sqlite3_free does nothing.
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        return {rc, message};
    }
};

// The condition comes from textmatch for this engine. The tests expect "иван" to find a row stored
// as "ИВАН", so it compares folded case.
qint64 clientsNamed(store::Database &db, const QString &name)
{
    store::Query q(db, QStringLiteral("select count(*) from clients where ")
                           + store::textmatch::equalsCondition(db.engine(), QStringLiteral("Name"), QStringLiteral(":n")));
    q.bind(QStringLiteral(":n"), name).exec();
    q.next();
    return q.integer(0);
}

void addClient(store::Database &db, const QString &name)
{
    store::Query(db, QStringLiteral("insert into clients (Name) values (:n)")).bind(QStringLiteral(":n"), name).exec();
}

} // namespace

// template0 is needed because PostgreSQL allows a different encoding or locale only when copying
// from it. Both databases lack a Cyrillic-aware ctype.
void OpeningTest::aServerThatCannotFoldCyrillicIsRefused_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("C locale") << "template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'";
    QTest::newRow("SQL_ASCII") << "template template0 encoding 'SQL_ASCII' lc_collate 'C' lc_ctype 'C'";
}

// open must throw UnsuitableServer, and both the user text and the technical message must carry
// the createdb command with UTF8 and C.UTF-8.
void OpeningTest::aServerThatCannotFoldCyrillicIsRefused()
{
    if (testing::engineUnderTest() != store::Engine::PostgreSQL)
        QSKIP("a server's database only");
    QFETCH(QString, made);
    testing::ServerDatabase database(made);
    try {
        store::Database::open(database.location());
        QFAIL("a database that cannot fold Cyrillic case was accepted");
    } catch (const store::DbError &e) {
        QCOMPARE(e.kind(), store::DbError::Kind::UnsuitableServer);
        QVERIFY2(e.userText().contains(QStringLiteral("createdb -E UTF8 --locale=C.UTF-8")), qPrintable(e.userText()));
        QVERIFY(e.message().contains(QStringLiteral("createdb -E UTF8 --locale=C.UTF-8")));
    }
}

// The path lies under a folder "typo" that does not exist. A plain open throws Missing, naming the
// path with native separators, and creates no folder. Only IfMissing::Create makes the file, and
// with it its folder.
void OpeningTest::aMissingFileIsCreatedOnlyWhenAskedFor()
{
    if (testing::engineUnderTest() != store::Engine::SQLite)
        QSKIP("a database file only");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typo/Velmora.sv"));
    try {
        store::Database::open(path);
        QFAIL("a missing file was opened");
    } catch (const store::DbError &e) {
        QCOMPARE(e.kind(), store::DbError::Kind::Missing);
        QVERIFY(e.userText().contains(QDir::toNativeSeparators(path)));
    }
    QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath()));
    store::Database::open(path, store::Database::IfMissing::Create);
    QVERIFY(QFileInfo::exists(path));
}

// A paid order must survive a power cut: each commit reaches the disk before it is done.
void OpeningTest::aFileIsWrittenThroughToTheDisk()
{
    // synchronous is a per-connection setting, so it is read on a fresh connection to show that
    // opening sets it; 2 is FULL.
    if (testing::engineUnderTest() != store::Engine::SQLite)
        QSKIP("a database file only");
    testing::MigratedDatabase t;
    t.reconnect();
    store::Query q(t.db(), QStringLiteral("pragma synchronous"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(0), qint64(2)); // FULL
}

// Reindexing, an integrity check and an insert all compute folded keys, so each must fail and name
// vedrina_fold. A plain count needs no key and succeeds.
void OpeningTest::aStockToolWithoutTheFoldFailsLoudly()
{
    if (testing::engineUnderTest() != store::Engine::SQLite)
        QSKIP("a database file only");
    testing::MigratedDatabase t;
    addClient(t.db(), QStringLiteral("ИВАН"));
    {
        BareSqlite stock(t.location());
        // What needs the fold refuses to run, instead of rebuilding the index with other keys.
        for (const char *sql : {"reindex", "pragma integrity_check", "insert into clients (Name) values ('ПЕТЪР')"}) {
            const auto [rc, message] = stock.run(sql);
            QVERIFY2(rc != SQLITE_OK, sql);
            QVERIFY2(message.contains(QStringLiteral("vedrina_fold")), qPrintable(message));
        }
        QCOMPARE(stock.run("select count(*) from clients").first, SQLITE_OK); // reading works
    }
    // The program's connection still finds the row through the folded match, so the failed
    // statements of the stock tool left the index usable.
    QCOMPARE(clientsNamed(t.db(), QStringLiteral("иван")), qint64(1));
}

// For the QSQLITE driver, handle() wraps the connection's sqlite3 pointer. The fold is registered
// on it with "lower", and only the first three migrations run before a client is added. After a
// reconnect, a full migrate must leave integrity_check at "ok", find "иван" by folded match and
// reject "Иван" as a duplicate.
void OpeningTest::anOlderFilesFoldedIndexesAreRebuilt()
{
    if (testing::engineUnderTest() != store::Engine::SQLite)
        QSKIP("a database file only");
    testing::TestDatabase t;
    {
        // A file of an earlier release: its indexes were made with a Unicode lower() of the program's.
        const QVariant handle = t->connection().driver()->handle();
        QCOMPARE(store::Database::registerFold(*static_cast<sqlite3 *const *>(handle.constData()), "lower"), SQLITE_OK);
        std::vector<store::Migration> earlier = store::schemaMigrations();
        // Keeps only the first three migration steps.
        earlier.resize(3);
        store::Migrator(t.db(), earlier).migrate();
        addClient(t.db(), QStringLiteral("ИВАН"));
    }
    t.reconnect();
    store::Migrator(t.db()).migrate();
    store::Query check(t.db(), QStringLiteral("pragma integrity_check"));
    check.exec();
    QVERIFY(check.next());
    QCOMPARE(check.text(0), QStringLiteral("ok"));
    QCOMPARE(clientsNamed(t.db(), QStringLiteral("иван")), qint64(1));
    QVERIFY_THROWS_EXCEPTION(store::DbError, addClient(t.db(), QStringLiteral("Иван"))); // still unique
}
