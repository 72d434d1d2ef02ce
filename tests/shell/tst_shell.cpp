#include "core/Clock.h"
#include "shell/CommandLine.h"
#include "shell/DatabaseStartup.h"
#include "staff/OlderDatabase.h"
#include "staff/PasswordHash.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"
#include "FakePrompt.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

using shell::CommandLine;

namespace {

struct Run
{
    int exitCode;
    QString out;
    QString err;
};

// A database as an older release left it: the released tables without the clerks'
// rights, a password as typed, and no schema version.
void makeOlder(store::Database &db)
{
    std::vector<store::Migration> steps = store::schemaMigrations();
    steps.resize(2);
    store::Migrator(db, std::move(steps)).migrate();
    for (const char *statement : {"drop table schema_version", "alter table clerks drop column preferences",
                                  "update clerks set Password = 'тайна' where id = 1"})
        store::Query(db, QString::fromUtf8(statement)).exec();
}

Run vedrina(const QStringList &arguments, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VEDRINA_BINARY), arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, QStringLiteral("timed out")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

int latestVersion()
{
    testing::TestDatabase t;
    return store::Migrator(t.db()).latestVersion();
}

void writeGarbage(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(2048, '#'));
}

// A whole database whose file lost its last page, with no log beside it: SQLite alone
// would open it and fail only on reading that page.
void writeCutOffDatabase(const QString &path)
{
    {
        auto db = store::Database::open(path, store::Database::IfMissing::Create);
        store::Migrator(*db).migrate();
        store::Query(*db, QStringLiteral("pragma journal_mode = delete")).exec();
    }
    QFile f(path);
    f.resize(f.size() - 4096);
}

const core::FixedClock kClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Root may write to any file: a read-only file is tried with an ordinary user's rights
// for the while.
class OrdinaryUser
{
public:
    OrdinaryUser()
        : m_wasRoot(geteuid() == 0 && seteuid(65534) == 0)
    {
    }
    ~OrdinaryUser()
    {
        if (m_wasRoot && seteuid(0) != 0)
            std::abort();
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    bool m_wasRoot;
};

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("location");
        QTest::newRow("nothing") << QStringList{} << int(CommandLine::Mode::Run) << "";
        QTest::newRow("database") << QStringList{"--database", "/d/a.sv"} << int(CommandLine::Mode::Run) << "/d/a.sv";
        QTest::newRow("database=") << QStringList{"--database=postgresql://u@h/db"} << int(CommandLine::Mode::Run)
                                   << "postgresql://u@h/db";
        QTest::newRow("migrate") << QStringList{"--migrate", "x.sv"} << int(CommandLine::Mode::Migrate) << "x.sv";
        QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::Mode::Version) << "";
        QTest::newRow("help") << QStringList{"-h"} << int(CommandLine::Mode::Help) << "";
        QTest::newRow("missing location") << QStringList{"--migrate"} << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("empty location") << QStringList{"--database="} << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("unknown") << QStringList{"--wipe"} << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("two modes") << QStringList{"--version", "--migrate", "a"} << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("import") << QStringList{"--import-jet", "old.sv", "new.sv"} << int(CommandLine::Mode::ImportJet)
                                << "new.sv";
        QTest::newRow("import=") << QStringList{"--import-jet=old.sv", "new.sv"} << int(CommandLine::Mode::ImportJet)
                                 << "new.sv";
        QTest::newRow("import without target") << QStringList{"--import-jet", "old.sv"}
                                               << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("copy") << QStringList{"--copy", "a.sv", "postgresql://u@h/db"} << int(CommandLine::Mode::Copy)
                              << "postgresql://u@h/db";
        QTest::newRow("copy without target") << QStringList{"--copy", "a.sv"} << int(CommandLine::Mode::Invalid) << "";
        QTest::newRow("verify") << QStringList{"--verify-ledger", "a.sv"} << int(CommandLine::Mode::VerifyLedger) << "a.sv";
        QTest::newRow("verify without location") << QStringList{"--verify-ledger"} << int(CommandLine::Mode::Invalid) << "";
    }
    void parses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, mode);
        QFETCH(QString, location);
        const CommandLine line = CommandLine::parse(QStringList{"vedrina"} + args);
        QCOMPARE(int(line.mode), mode);
        QCOMPARE(line.location, location);
        if (line.mode == CommandLine::Mode::Invalid)
            QVERIFY(!line.error.isEmpty());
    }

    void versionAndHelp()
    {
        const Run version = vedrina({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("Vedrina 1.00"));
        const Run help = vedrina({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("--migrate LOCATION")));
        const Run wrong = vedrina({QStringLiteral("--frobnicate")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY(wrong.err.contains(QStringLiteral("--frobnicate")));
    }

    // What cannot be imported or copied is refused with the reason, and nothing is made.
    void importAndCopyRefuseWhatTheyCannotTake()
    {
        QTemporaryDir dir;
        const QString notes = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database\n");
        file.close();
        const QString target = dir.filePath(QStringLiteral("new.sv"));
        const Run import = vedrina({QStringLiteral("--import-jet"), notes, target});
        QCOMPARE(import.exitCode, 1);
        QVERIFY2(import.err.contains(QStringLiteral("not a Jet database file")), qPrintable(import.err));
        const Run copy = vedrina({QStringLiteral("--copy"), notes, target});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".importing")));
    }

    void migrateAdoptsAnOlderDatabaseAndSaysSo()
    {
        testing::TestDatabase t;
        makeOlder(t.db());
        const QString version = QStringLiteral("schema version %1").arg(latestVersion());
        const Run adopting = vedrina({QStringLiteral("--migrate"), t.location()});
        QCOMPARE(adopting.exitCode, 0);
        QVERIFY2(adopting.out.startsWith(QStringLiteral("adopted a database of an older release\n")), qPrintable(adopting.out));
        QVERIFY(adopting.out.contains(QStringLiteral("columns added: clerks.preferences\n")));
        QVERIFY(adopting.out.contains(staff::rightsCreatedMessage()));
        QVERIFY(adopting.out.endsWith(version + u'\n'));
        const Run again = vedrina({QStringLiteral("--migrate"), t.location()});
        QCOMPARE(again.out.trimmed(), version);

        t.reconnect();
        store::Query clerk(t.db(), QStringLiteral("select Password, preferences from clerks where id = 1"));
        clerk.exec();
        QVERIFY(clerk.next());
        QVERIFY(staff::PasswordHash::verify(clerk.text(0), QStringLiteral("тайна")));
        QCOMPARE(clerk.text(1), QString(42, u'1'));
    }

    void migrateCreatesAndUpgradesWithoutADisplay()
    {
        testing::TestDatabase t; // an empty database on the engine under test
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const QString expected = QStringLiteral("schema version %1").arg(latestVersion());
        for (int run = 0; run < 2; ++run) {
            const Run r = vedrina({QStringLiteral("--migrate"), t.location()}, env);
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out.trimmed(), expected);
        }
        t.reconnect();
        QVERIFY(t->hasTable(QStringLiteral("connect")));

        QTemporaryDir dir; // a mistyped path does not become a new database
        const QString typo = dir.filePath(QStringLiteral("new/Velmora.sv"));
        const Run refused = vedrina({QStringLiteral("--migrate"), typo}, env);
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(typo), qPrintable(refused.err));
        QVERIFY(!QFileInfo::exists(QFileInfo(typo).absolutePath()));
    }

    void migrateFailsWithTheReason()
    {
        QTemporaryDir dir;
        const QString garbage = dir.filePath(QStringLiteral("garbage.sv"));
        writeGarbage(garbage);
        const Run notDb = vedrina({QStringLiteral("--migrate"), garbage});
        QVERIFY(notDb.exitCode != 0);
        QVERIFY2(notDb.err.contains(QStringLiteral("Not a database")), qPrintable(notDb.err));

        const Run unreachable = vedrina({QStringLiteral("--migrate"), QStringLiteral("postgresql://nobody@127.0.0.1:1/none")});
        QVERIFY(unreachable.exitCode != 0);
        QVERIFY2(unreachable.err.contains(QStringLiteral("127.0.0.1:1/none")), qPrintable(unreachable.err));

        // A password given in the location is refused and not printed back.
        for (const QString &withSecret : {QStringLiteral("postgresql://bob:Tajna-42@127.0.0.1:1/none"),
                                          QStringLiteral("postgresql://bob@127.0.0.1:1/none?password=Tajna-42")}) {
            const Run secret = vedrina({QStringLiteral("--migrate"), withSecret});
            QVERIFY(secret.exitCode != 0);
            QVERIFY2(secret.err.contains(QStringLiteral("password")), qPrintable(secret.err));
            QVERIFY2(!QString(secret.out + secret.err).contains(QStringLiteral("Tajna")), qPrintable(secret.err));
        }

        testing::MigratedDatabase newer;
        store::Query(newer.db(), QStringLiteral("update schema_version set version = version + 1")).exec();
        const Run tooNew = vedrina({QStringLiteral("--migrate"), newer.location()});
        QVERIFY(tooNew.exitCode != 0);
        QVERIFY2(tooNew.err.contains(QStringLiteral("newer version of the program")), qPrintable(tooNew.err));

        if (testing::engineUnderTest() == store::Engine::PostgreSQL) {
            testing::ServerDatabase cLocale(QStringLiteral("template template0 lc_collate 'C' lc_ctype 'C'"));
            const Run unsuitable = vedrina({QStringLiteral("--migrate"), cLocale.location()});
            QVERIFY(unsuitable.exitCode != 0);
            QVERIFY2(unsuitable.err.contains(QStringLiteral("createdb -E UTF8 --locale=C.UTF-8")), qPrintable(unsuitable.err));
        }
    }

    // A cash row changed by hand is named by its id; the chains are read, never written.
    void verifyLedgerNamesTheRowChangedByHand()
    {
        testing::MigratedDatabase t;
        for (int i = 1; i <= 3; ++i)
            store::postCashEntry(t.db(), {QDate(2026, 12, 13), QTime(10, 0), core::Money::fromWhole(i),
                                          store::Currency::Leva, QStringLiteral("Плащане"), 1});
        const Run whole = vedrina({QStringLiteral("--verify-ledger"), t.location()});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY(whole.out.contains(QStringLiteral("every row as the program wrote it")));
        const qint64 second = testing::scalar(t.db(), QStringLiteral("select min(id) + 1 from kasa"));
        store::Query(t.db(), QStringLiteral("update kasa set Suma = 0 where id = :id")).bind(QStringLiteral(":id"), second).exec();
        const Run altered = vedrina({QStringLiteral("--verify-ledger"), t.location()});
        QCOMPARE(altered.exitCode, 3);
        QCOMPARE(altered.out.trimmed(), QStringLiteral("kasa: row %1 was changed outside the program").arg(second));
    }

    void withoutADisplayTheProgramSaysHowToRunIt()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Run r = vedrina({}, env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("xvfb-run")));
    }

    void databaseOptionRunsThereWithoutStoringIt()
    {
        testing::TestDatabase t;
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("TMPDIR"), home.path()); // its own single-instance socket
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEDRINA_BINARY), {QStringLiteral("--database"), t.location()});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(store::Migrator(t.db()).currentVersion() == latestVersion(), 30000);
        p.kill();
        p.waitForFinished();
        QSettings stored(home.filePath(QStringLiteral("Quorvex/Vedrina.conf")), QSettings::NativeFormat);
        QVERIFY(stored.value(QStringLiteral("BaseFile")).toString() != t.location());
    }
};

class DatabaseStartupTest : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        QTemporaryDir dir;
        QSettings raw{dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat};
        QString defaultPath = dir.filePath(QStringLiteral("DataBase/Velmora.sv"));
        store::WorkstationSettings workstation{raw, defaultPath};
        testing::FakePrompt prompt;
        QStringList picks;
        shell::DatabaseStartup startup{prompt, workstation, kClock, [this] {
                                           return picks.isEmpty() ? QString() : picks.takeFirst();
                                       }};
    };

private Q_SLOTS:
    void firstStartCreatesTheDefaultDatabase()
    {
        Fixture f;
        auto opened = f.startup.open(std::nullopt, f.defaultPath);
        QVERIFY(opened.has_value());
        QVERIFY(f.prompt.shown().isEmpty());
        QVERIFY(QFile::exists(f.defaultPath));
        QCOMPARE(opened->settings->integer(QStringLiteral("FirstTimeYear")), qint64(2026));
        QCOMPARE(opened->settings->integer(QStringLiteral("FirstTimeMonth")), qint64(12));
    }

    void anOlderDatabaseTellsOfTheNewRightsOnce()
    {
        Fixture f;
        const QString older = f.dir.filePath(QStringLiteral("older.sv"));
        {
            auto db = store::Database::open(older, store::Database::IfMissing::Create);
            makeOlder(*db);
        }
        QVERIFY(f.startup.open(older, f.defaultPath).has_value());
        QCOMPARE(f.prompt.texts(), QStringList{staff::rightsCreatedMessage()});
        QCOMPARE(f.prompt.shown()[0].caption, QStringLiteral("Съобщение"));
        QCOMPARE(f.prompt.shown()[0].icon, core::PromptIcon::Warning);
        f.prompt = {};
        QVERIFY(f.startup.open(older, f.defaultPath).has_value());
        QVERIFY(f.prompt.shown().isEmpty());
    }

    // The shop's earlier Jet file where the database should be: its import is offered,
    // and the file stays as it was when the user declines or the import fails.
    void aJetFileIsOfferedForImport()
    {
        Fixture f;
        const QString path = f.dir.filePath(QStringLiteral("Velmora.sv"));
        QFile jet(path);
        QVERIFY(jet.open(QIODevice::WriteOnly));
        jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\x01'));
        jet.close();
        for (const bool yes : {false, true}) {
            f.prompt = {};
            f.prompt.answerNext(yes);
            QVERIFY(!f.startup.open(path, f.defaultPath).has_value());
            QVERIFY(f.prompt.shown().size() >= 1);
            QVERIFY(f.prompt.shown()[0].question);
            QVERIFY(f.prompt.texts()[0].contains(QStringLiteral("предишната програма на сервиза (Jet)")));
            QCOMPARE(f.prompt.shown().size(), yes ? 2 : 1);
            if (yes)
                QVERIFY(f.prompt.texts()[1].contains(QStringLiteral("не можаха да бъдат внесени")));
            QCOMPARE(QFileInfo(path).size(), 4096);
            QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("Velmora.sv*")}, QDir::Files),
                     QStringList{QStringLiteral("Velmora.sv")});
        }
    }

    void anArchiveIsOpenedForReadingAsItIs()
    {
        Fixture f;
        const QString archive = f.dir.filePath(QStringLiteral("archive.sv"));
        QVERIFY(!f.startup.open(archive, f.defaultPath, store::Database::Access::ReadOnly).has_value()); // not there
        QVERIFY(!QFile::exists(archive));
        f.prompt = {};
        { QVERIFY(f.startup.open(std::nullopt, f.defaultPath).has_value()); } // a current database
        QFile current(f.defaultPath);
        QVERIFY(current.open(QIODevice::ReadOnly));
        const QByteArray before = current.readAll();
        current.close();
        auto opened = f.startup.open(f.defaultPath, f.defaultPath, store::Database::Access::ReadOnly);
        QVERIFY(opened.has_value());
        QVERIFY(opened->db->isReadOnly());
        QCOMPARE(opened->settings->integer(QStringLiteral("FirstTimeYear")), qint64(2026));
        QVERIFY_THROWS_EXCEPTION(store::DbError, opened->settings->setInteger(QStringLiteral("Currency"), 1));
        opened.reset();
        QFile after(f.defaultPath);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);

        // One of another version is not upgraded to be read: it is refused.
        { store::Database::open(archive, store::Database::IfMissing::Create); }
        f.prompt = {};
        QVERIFY(!f.startup.open(archive, f.defaultPath, store::Database::Access::ReadOnly).has_value());
        QVERIFY(f.prompt.texts().value(0).endsWith(
            QStringLiteral("Базата данни е от друга версия на програмата и не може да се отвори само за четене.")));
    }

    void missingFileCanBeLookedForOrGivenUp()
    {
        Fixture f;
        f.workstation.setBaseFile(f.dir.filePath(QStringLiteral("moved/Velmora.sv")));
        f.prompt.answerNext(false);
        QVERIFY(!f.startup.open(std::nullopt, f.defaultPath).has_value());
        QCOMPARE(f.prompt.texts(), QStringList{"Не е намерена базата данни!\n\nЖелаете ли да я потърсите ръчно?"});
        QCOMPARE(f.prompt.shown()[0].caption, QStringLiteral("Грешка"));

        // Yes, and a pick: the file is remembered and opened.
        const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere.sv"));
        { store::Database::open(elsewhere, store::Database::IfMissing::Create); }
        f.prompt.answerNext(true);
        f.picks << elsewhere;
        QVERIFY(f.startup.open(std::nullopt, f.defaultPath).has_value());
        QCOMPARE(f.workstation.baseFile(), elsewhere);

        // A cancelled pick gives up too.
        f.workstation.setBaseFile(f.dir.filePath(QStringLiteral("gone.sv")));
        f.prompt.answerNext(true);
        QVERIFY(!f.startup.open(std::nullopt, f.defaultPath).has_value());
        QVERIFY(!f.prompt.answersLeft());
    }

    void aBrokenFileShowsTheFailureMessagesAndTheRestoreQuestion_data()
    {
        QTest::addColumn<bool>("cutOff");
        QTest::newRow("not a database") << false;
        QTest::newRow("a database cut short") << true;
    }
    void aBrokenFileShowsTheFailureMessagesAndTheRestoreQuestion()
    {
        QFETCH(bool, cutOff);
        Fixture f;
        const QString garbage = f.dir.filePath(QStringLiteral("garbage.sv"));
        if (cutOff)
            writeCutOffDatabase(garbage);
        else
            writeGarbage(garbage);
        f.prompt.answerNext(true);
        QVERIFY(!f.startup.open(garbage, f.defaultPath).has_value());
        const auto &shown = f.prompt.shown();
        QCOMPARE(shown.size(), 4);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("Error opening database")));
        // SQLite too refuses a file shorter than its header says, at the first read; the
        // program says before it what is wrong with the file.
        QCOMPARE(shown[0].text.contains(QStringLiteral("shorter than its header says")), cutOff);
        QCOMPARE(shown[1].text, QStringLiteral("Грешка при отварянето на базата данни!"));
        QCOMPARE(shown[1].caption, QStringLiteral("Грешка"));
        QCOMPARE(shown[1].icon, core::PromptIcon::Error);
        QCOMPARE(shown[2].text, QStringLiteral("Желаете ли да възстановите архив?"));
        QCOMPARE(shown[2].caption, QStringLiteral("Възстановяване"));
        QVERIFY(shown[2].question);
        QCOMPARE(shown[3].caption, QStringLiteral("Възстановяване"));
        // the override is not remembered
        QCOMPARE(f.workstation.baseFile(), f.defaultPath);
    }

    void aNewerDatabaseIsRefusedWithTheReason()
    {
        Fixture f;
        testing::MigratedDatabase newer;
        store::Query(newer.db(), QStringLiteral("update schema_version set version = version + 1")).exec();
        QVERIFY(!f.startup.open(newer.location(), f.defaultPath).has_value());
        QCOMPARE(f.prompt.shown().size(), 1); // an archive would not make it older
        QVERIFY(f.prompt.shown()[0].text.startsWith(QStringLiteral("Грешка при отварянето на базата данни!\n\n")));
        QVERIFY(f.prompt.shown()[0].text.contains(QStringLiteral("по-нова версия на програмата")));
    }

    // A database chosen in the settings becomes the workstation's only once it opened.
    void aChosenDatabaseIsStoredOnceItOpened()
    {
        Fixture f;
        f.workstation.setBaseFile(f.defaultPath);
        testing::MigratedDatabase newer;
        store::Query(newer.db(), QStringLiteral("update schema_version set version = version + 1")).exec();
        QVERIFY(!f.startup.open(newer.location(), f.defaultPath, store::Database::Access::ReadWrite, true));
        QCOMPARE(f.workstation.baseFile(), f.defaultPath);

        testing::MigratedDatabase chosen;
        QVERIFY(f.startup.open(chosen.location(), f.defaultPath, store::Database::Access::ReadWrite, true));
        QCOMPARE(f.workstation.baseFile(), chosen.location());
    }

    // A file that is refused is left byte for byte as it was: not switched to another
    // journal, not compacted, given no table.
    void aRefusedFileIsLeftAsItWas_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a newer version's, in rollback mode") << true << "по-нова версия на програмата";
        QTest::newRow("another program's") << false << "таблици на друга програма";
    }
    void aRefusedFileIsLeftAsItWas()
    {
        if (testing::engineUnderTest() != store::Engine::SQLite)
            QSKIP("a database file only");
        QFETCH(bool, ours);
        QFETCH(QString, reason);
        Fixture f;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.sv"));
        {
            auto db = store::Database::open(path, store::Database::IfMissing::Create);
            if (ours) {
                store::Migrator(*db).migrate();
                store::Query(*db, QStringLiteral("update schema_version set version = version + 1")).exec();
            }
            // Free pages, more than enough to be worth compacting.
            store::Migrator::runDdl(*db, {QStringLiteral("create table customers (id {id}, body {text})")});
            store::Query(*db, QStringLiteral("insert into customers (body) values (:b)"))
                .bind(QStringLiteral(":b"), QString(400000, u'x'))
                .exec();
            store::Query(*db, QStringLiteral("delete from customers")).exec();
            store::Query(*db, QStringLiteral("pragma journal_mode = delete")).exec();
        }
        const QByteArray before = contents(path);
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);

        QVERIFY(!f.startup.open(path, f.defaultPath).has_value());
        QCOMPARE(f.prompt.shown().size(), 1);
        QVERIFY2(f.prompt.shown()[0].text.contains(reason), qPrintable(f.prompt.shown()[0].text));
        QVERIFY(f.prompt.shown()[0].text.contains(path));
        QVERIFY(contents(path) == before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), files);
    }

    void aMistypedPathIsRefusedAndNotCreated()
    {
        if (testing::engineUnderTest() != store::Engine::SQLite)
            QSKIP("a database file only");
        Fixture f;
        const QString typo = f.dir.filePath(QStringLiteral("Velmora.vs"));
        QVERIFY(!f.startup.open(typo, f.defaultPath).has_value());
        QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Грешка при отварянето на базата данни!\n\n"
                                                              "Не е намерена базата данни %1.").arg(typo)});
        QVERIFY(!QFileInfo::exists(typo));
    }

    void aReadOnlyFileIsReportedAsReadOnly()
    {
        if (testing::engineUnderTest() != store::Engine::SQLite)
            QSKIP("a database file only");
        Fixture f;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("locked.sv"));
        {
            auto db = store::Database::open(path, store::Database::IfMissing::Create);
            store::Migrator(*db).migrate();
        }
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                         | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = contents(path);
        {
            OrdinaryUser user;
            QVERIFY(!f.startup.open(path, f.defaultPath).has_value());
        }
        QVERIFY2(f.prompt.shown().size() == 1, qPrintable(f.prompt.texts().join(u"|"))); // no offer to restore an archive over it
        QVERIFY2(f.prompt.shown()[0].text.contains(QStringLiteral("само за четене")), qPrintable(f.prompt.shown()[0].text));
        QVERIFY(f.prompt.shown()[0].text.contains(path));
        QVERIFY(contents(path) == before);
    }
};

VEDRINA_WIDGET_TEST_MAIN(CommandLineTest, DatabaseStartupTest)

#include "tst_shell.moc"
