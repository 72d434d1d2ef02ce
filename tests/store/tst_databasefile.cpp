/*
 * Tests the database file helpers and the per-workstation settings: where the database file goes
 * by default, which paths count as network paths, when compaction rebuilds a file and when it
 * refuses, how a file that is no database or is cut short is told, and the defaults and
 * persistence of workstation settings. fileWithFreePages builds a SQLite file whose deleted rows
 * leave free pages, checkpointed so the main file holds them all, and several tests start from it.
 */
#include "core/Clock.h"
#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"
#include "TestFiles.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace df = store::databasefile;

namespace {
// A database file with many free pages: rows written, then deleted.
QString fileWithFreePages(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("free.sv"));
    auto db = store::Database::open(path, store::Database::IfMissing::Create);
    store::Migrator::runDdl(*db, {QStringLiteral("create table filler (id {id}, body {text})")});
    // One row of 200000 characters spans many pages; deleting it below frees them, while the kept
    // row gives compaction data to preserve.
    store::Query(*db, QStringLiteral("insert into filler (body) values (:b)"))
        .bind(QStringLiteral(":b"), QString(200000, u'x'))
        .exec();
    store::Query(*db, QStringLiteral("insert into filler (body) values ('kept')")).exec();
    store::Query(*db, QStringLiteral("delete from filler where body <> 'kept'")).exec();
    // Folds the write-ahead log into the main file and truncates the log, so the file's size and
    // pages reflect every change.
    store::Query(*db, QStringLiteral("pragma wal_checkpoint(truncate)")).exec();
    return path;
}
} // namespace

class DatabaseFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultPathIsBesideTheProgramWhenWritable()
    {
        QTemporaryDir program, user;
        // A writable program folder gets the database file inside its own DataBase folder.
        QCOMPARE(df::defaultPath(program.path(), user.path()),
                 QDir::cleanPath(program.path() + QStringLiteral("/DataBase/Velmora.sv")));
        // A program folder where nothing can be created (here: a plain file stands in
        // its way, which stops even an administrator) falls back to the user's folder.
        const QString blocked = program.filePath(QStringLiteral("blocked"));
        QVERIFY(testing::writeFile(blocked, {}));
        QCOMPARE(df::defaultPath(blocked, user.path()),
                 QDir::cleanPath(user.path() + QStringLiteral("/DataBase/Velmora.sv")));
    }

    void networkPathsAreRecognised_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("network");
        // Both backslash UNC and double-slash forms count as network paths; an absolute local path
        // or a drive letter does not.
        QTest::newRow("unc") << "\\\\server\\share\\Velmora.sv" << true;
        QTest::newRow("slashes") << "//server/share/Velmora.sv" << true;
        QTest::newRow("local") << "/home/a/Velmora.sv" << false;
        QTest::newRow("drive") << "C:\\Vedrina\\DataBase\\Velmora.sv" << false;
    }
    void networkPathsAreRecognised()
    {
        QFETCH(QString, path);
        QFETCH(bool, network);
        QCOMPARE(df::isNetworkPath(path), network);
    }

    void compactionReclaimsFreePagesAndKeepsData()
    {
        QTemporaryDir dir;
        const QString path = fileWithFreePages(dir);
        const qint64 before = QFileInfo(path).size();
        auto db = store::Database::open(path);
        QCOMPARE(df::compact(*db), df::Compaction::Compacted);
        // Checkpoints again so anything compaction left in the log is in the main file before its
        // size is compared.
        store::Query(*db, QStringLiteral("pragma wal_checkpoint(truncate)")).exec();
        QVERIFY(QFileInfo(path).size() < before);
        store::Query q(*db, QStringLiteral("select body from filler"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("kept"));
        QVERIFY(!q.next());
        // A second run finds too little free space and says so rather than rebuilding again.
        QCOMPARE(df::compact(*db), df::Compaction::NothingToReclaim);
    }

    // Rebuilding the file pays only when much of it is free.
    void compactsOnlyWhenMoreThanAQuarterIsFree_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("expected");
        // 40 rows of about a page each: 4 deleted is a tenth and 8 a fifth, both under a quarter;
        // 20 is half and is compacted.
        QTest::newRow("a tenth free") << 4 << int(df::Compaction::NothingToReclaim);
        QTest::newRow("a fifth free") << 8 << int(df::Compaction::NothingToReclaim);
        QTest::newRow("half free") << 20 << int(df::Compaction::Compacted);
    }
    void compactsOnlyWhenMoreThanAQuarterIsFree()
    {
        QFETCH(int, deleted);
        QFETCH(int, expected);
        QTemporaryDir dir;
        auto db = store::Database::open(dir.filePath(QStringLiteral("rows.sv")), store::Database::IfMissing::Create);
        store::Migrator::runDdl(*db, {QStringLiteral("create table filler (id {id}, body {text})")});
        for (int row = 0; row < 40; ++row) // about a page each
            store::Query(*db, QStringLiteral("insert into filler (body) values (:b)"))
                .bind(QStringLiteral(":b"), QString(3500, QChar(u'a' + row % 26)))
                .exec();
        store::Query(*db, QStringLiteral("delete from filler where id <= :n")).bind(QStringLiteral(":n"), deleted).exec();
        // Compacted or not, every row that was not deleted is still there.
        QCOMPARE(int(df::compact(*db)), expected);
        store::Query rows(*db, QStringLiteral("select count(*) from filler"));
        rows.exec();
        QVERIFY(rows.next());
        QCOMPARE(rows.integer(0), qint64(40 - deleted));
    }

    void compactionLeavesAFileInUseAlone()
    {
        QTemporaryDir dir;
        const QString path = fileWithFreePages(dir);
        auto other = store::Database::open(path);
        // Held open across the compact call: a write transaction on another connection makes
        // compaction report Failed.
        store::Transaction writing(*other); // another copy in the middle of an event
        store::Query(*other, QStringLiteral("insert into filler (body) values ('pending')")).exec();
        auto db = store::Database::open(path);
        QCOMPARE(df::compact(*db), df::Compaction::Failed);
        writing.commit();
        // The other connection's insert still commits afterwards, so the file holds kept and
        // pending: two rows.
        QCOMPARE(testing::scalar(*other, QStringLiteral("select count(*) from filler")), qint64(2));
    }

    void aFileThatIsNotADatabaseIsRefusedClearly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.sv"));
        QVERIFY(testing::writeFile(path, QByteArray(4096, 'z')));
        try {
            store::Database::open(path);
            QFAIL("opened");
        } catch (const store::DbError &e) {
            // The error's kind is NotADatabase and its message names the path.
            QCOMPARE(e.kind(), store::DbError::Kind::NotADatabase);
            QVERIFY(e.message().contains(path));
        }
        QCOMPARE(QFileInfo(path).size(), qint64(4096)); // untouched
    }

    // A file cut short of the pages its header counts is damaged, unless the log beside
    // it holds pages still to come; a whole file, an empty one and garbage are not cut off.
    void aFileCutShortOfItsPagesIsTold()
    {
        QTemporaryDir dir;
        const QString path = fileWithFreePages(dir); // checkpointed: the file holds every page
        QVERIFY(!df::isTruncated(path));
        QFile::copy(path, dir.filePath(QStringLiteral("copy.sv")));
        QFile file(path);
        const qint64 whole = file.size();
        // Cutting one 4096-byte page off the end leaves the header counting pages the file no
        // longer holds.
        QVERIFY(file.resize(whole - 4096));
        QVERIFY(df::isTruncated(path));
        const QString wal = path + QStringLiteral("-wal");
        // A log of 32 + 24 + 4096 bytes has the length of a log header and one frame holding a
        // page; its bytes are filler, yet it makes the short file count as not cut.
        QVERIFY(testing::writeFile(wal, QByteArray(32 + 24 + 4096, 'w')));
        QVERIFY(!df::isTruncated(path));
        // An emptied log holds no pages, so the short file counts as cut again.
        QVERIFY(testing::writeFile(wal, QByteArray()));
        QVERIFY(df::isTruncated(path));
        // The copy made before the cut is whole; garbage bytes, an empty file and a missing one
        // are all reported as not truncated.
        QVERIFY(!df::isTruncated(dir.filePath(QStringLiteral("copy.sv"))));
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("garbage.sv")), QByteArray(4096, '#')));
        QVERIFY(!df::isTruncated(dir.filePath(QStringLiteral("garbage.sv"))));
        QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("empty.sv")), QByteArray()));
        QVERIFY(!df::isTruncated(dir.filePath(QStringLiteral("empty.sv"))));
        QVERIFY(!df::isTruncated(dir.filePath(QStringLiteral("none.sv"))));
    }

    void workstationValuesHaveTheirDefaults()
    {
        QTemporaryDir dir;
        QSettings raw(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        store::WorkstationSettings ws(raw, QStringLiteral("/opt/vedrina/DataBase/Velmora.sv"));
        QVERIFY(!ws.hasUser());
        QCOMPARE(ws.user(), QStringLiteral("Administrator"));
        // Reading a missing user writes the default back, so hasUser turns true.
        QVERIFY(ws.hasUser()); // written when found missing
        QCOMPARE(ws.baseFile(), QStringLiteral("/opt/vedrina/DataBase/Velmora.sv"));
        // The base file given to the constructor as a default is written into the settings too,
        // not just returned.
        QCOMPARE(raw.value(QStringLiteral("BaseFile")).toString(), QStringLiteral("/opt/vedrina/DataBase/Velmora.sv"));
        QCOMPARE(ws.printer(), QStringLiteral("Windows"));
        QVERIFY(!ws.printsOnMatrix());
        QCOMPARE(ws.checkGsmByImei(), true);
        QCOMPARE(ws.publishToInternet(), false);
        QCOMPARE(ws.exportSchedule(), 0);
        QCOMPARE(ws.accessCode(), QStringLiteral("402637084"));
        QVERIFY(!ws.version().has_value());
        QVERIFY(!ws.firstRun().has_value());
        QVERIFY(!ws.searchOption(3).has_value());
        QVERIFY(!ws.ddsRegistration().has_value());

        // Values set here must survive a sync and a fresh QSettings on the same file; the second
        // object's /unused default loses to the stored base file.
        ws.setVersion(1.25);
        ws.setFirstRun(QDate(2026, 12, 13));
        ws.setPrinter(QStringLiteral("Matrix"));
        ws.setSearchOption(3, true);
        ws.setBaseFile(QStringLiteral("/data/other.sv"));
        raw.sync();
        QSettings reread(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        store::WorkstationSettings again(reread, QStringLiteral("/unused"));
        QCOMPARE(again.version(), std::optional<double>(1.25));
        QCOMPARE(again.firstRun(), std::optional<QDate>(QDate(2026, 12, 13)));
        QVERIFY(again.printsOnMatrix());
        QCOMPARE(again.searchOption(3), std::optional<bool>(true));
        QCOMPARE(again.baseFile(), QStringLiteral("/data/other.sv"));
    }

    // The workstation's identity is made once and kept; another workstation's differs.
    void workstationIdentityIsKept()
    {
        QTemporaryDir dir;
        QString first;
        {
            QSettings raw(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
            store::WorkstationSettings ws(raw, QStringLiteral("/unused"));
            // The identity is made on first read and stays the same on later reads.
            first = ws.identity();
            QVERIFY(!first.isEmpty());
            QCOMPARE(ws.identity(), first);
        }
        QSettings reread(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        QCOMPARE(store::WorkstationSettings(reread, QStringLiteral("/unused")).identity(), first);
        QSettings elsewhere(dir.filePath(QStringLiteral("other.ini")), QSettings::IniFormat);
        // A settings file of its own gives a different identity.
        QVERIFY(store::WorkstationSettings(elsewhere, QStringLiteral("/unused")).identity() != first);
    }
};

VEDRINA_TEST_MAIN(DatabaseFileTest)

#include "tst_databasefile.moc"
