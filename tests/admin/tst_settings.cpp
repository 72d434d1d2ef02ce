/*
 * Tests the admin settings service below the user interface. It covers how the pay mode maps to
 * and from the form's three controls, and how load and save carry every value through the shared
 * settings store and the workstation's own settings. It also covers the checks that guard a
 * currency change, a database switch and a copy to a server. Each test builds its own Desk: a
 * migrated database, a store over it and a workstation INI file in a temporary folder, so nothing
 * is shared between tests. Several checks depend on the database engine under test and take a
 * different path for SQLite and for PostgreSQL.
 */
#include "TestDatabase.h"
#include "TestMain.h"

#include "admin/Settings.h"
#include "core/Clock.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

using admin::Settings;
using admin::SettingsForm;
using core::Money;

namespace {

// The settings of a new database and of one workstation.
struct Desk
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    QTemporaryDir dir;
    // The workstation settings live in an INI file inside the temporary folder, so each Desk
    // starts with no workstation choice stored.
    QSettings registry{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{registry, QString()};
    // Members are built in declaration order, so t, clock and the registry exist before the store
    // and Settings that take them.
    store::SettingsStore stored{t.db(), clock};
    Settings settings{t.db(), stored, workstation};

    // The store is loaded before any test reads it; Settings receives this same store rather than
    // its own.
    Desk() { stored.load(); }

    // Adds one part whose ipVal holds the given currency code, which checkCurrency looks at when
    // only leva are chosen.
    void partBoughtIn(int currency)
    {
        store::Query(t.db(), QStringLiteral("insert into parts (Part, TypeID, PartNo, ipVal) values ('Дисплей', 1, 'D-1', :val)"))
            .bind(QStringLiteral(":val"), currency)
            .exec();
    }
};

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the three controls and the pay mode expected from them, with the mode numbers
    // matching the row names: 0 catalogue price, 1 fixed sum on every line, 2 percentage, 3 fixed
    // sum once per order.
    void payModeFromTheThreeControls_data()
    {
        QTest::addColumn<bool>("fixedSum");
        QTest::addColumn<bool>("percentage");
        QTest::addColumn<int>("once");
        QTest::addColumn<int>("mode");
        QTest::newRow("catalogue price") << false << false << 0 << 0;
        QTest::newRow("fixed sum on every line") << true << false << 0 << 1;
        QTest::newRow("percentage") << false << true << 0 << 2;
        QTest::newRow("fixed sum once per order") << true << false << 1 << 3;
        // The choice of once or every line means nothing without the fixed sum.
        QTest::newRow("once without a fixed sum") << false << false << 1 << 0;
    }
    // Checks both directions. The controls give the mode, and setPayMode on a blank form gives
    // controls that read back as the same mode, with at most one of fixed sum and percentage set.
    // For the last row the round trip starts from mode 0, so the once choice is not carried back.
    void payModeFromTheThreeControls()
    {
        QFETCH(bool, fixedSum);
        QFETCH(bool, percentage);
        QFETCH(int, once);
        QFETCH(int, mode);
        SettingsForm form;
        form.fixedSum = fixedSum;
        form.percentage = percentage;
        form.fixedSumOnce = once;
        QCOMPARE(Settings::payMode(form), mode);
        SettingsForm back;
        Settings::setPayMode(back, mode);
        QCOMPARE(Settings::payMode(back), mode);
        QCOMPARE(back.fixedSum || back.percentage, mode != 0);
        QVERIFY(!(back.fixedSum && back.percentage));
    }

    void loadCreatesTheScreensSettingsAndSaveStoresEveryValue()
    {
        Desk d;
        // The key is absent before load, which shows that load is what creates the screen's keys.
        QVERIFY(!d.stored.contains(QStringLiteral("Payment workers")));
        const SettingsForm loaded = d.settings.load();
        // A fresh database reads back as the default-constructed form.
        QCOMPARE(loaded, SettingsForm{});
        for (const char *key : {"UseSN", "SumAllJobs", "SumWarJobs", "Payment workers", "Check IMEI"})
            QVERIFY2(d.stored.contains(QString::fromLatin1(key)), key);

        SettingsForm form;
        form.fee = Money::fromWhole(12);
        form.prices = 1;
        form.currency = 1;
        form.serialNumbers = true;
        form.sumAllJobs = *Money::parse(u"5.50");
        form.sumWarJobs = Money::fromWhole(3);
        form.fixedSum = true;
        // Fixed sum with once set is pay mode 3, which the save stores under the Payment workers
        // key.
        form.fixedSumOnce = 1;
        form.matrixPrinter = true;
        QVERIFY(d.settings.save(form).ok());
        QCOMPARE(d.stored.integer(QStringLiteral("Payment workers")), 3);
        // matrixPrinter is a workstation setting: true stores the printer as Matrix, and false,
        // further down, stores it as Windows.
        QCOMPARE(d.workstation.printer(), QStringLiteral("Matrix"));

        // Another workstation reads what was stored.
        store::SettingsStore again(d.t.db(), d.clock);
        again.load();
        QCOMPARE(again.num(QStringLiteral("Taksa")), Money::fromWhole(12));
        QCOMPARE(again.integer(QStringLiteral("UseSN")), 1);
        QCOMPARE(Settings(d.t.db(), again, d.workstation).load(), form);

        form.matrixPrinter = false;
        QVERIFY(d.settings.save(form).ok());
        QCOMPARE(d.workstation.printer(), QStringLiteral("Windows"));
    }

    void levaOnlyIsRefusedWhilePartsWereBoughtInForeignCurrency()
    {
        Desk d;
        // A part in currency code 1 does not block the leva-only choice, but one in code 3 does.
        d.partBoughtIn(1);
        QVERIFY(d.settings.checkCurrency(0).ok());
        d.partBoughtIn(3);
        QVERIFY(d.settings.checkCurrency(1).ok());
        const auto refused = d.settings.checkCurrency(0);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, QStringLiteral("Не можете да изключите работата с валути USD и EUR,\n"
                                                      "защото имате доставени резервни части в тези валути!"));
        QCOMPARE(refused.error().caption, QStringLiteral("Внимание"));
        // The refusal names the field, so a screen can point at the currency control.
        QCOMPARE(refused.error().field, QStringLiteral("currency"));

        // A save with leva only writes nothing at all.
        SettingsForm form;
        form.fee = Money::fromWhole(20);
        // The failed currency check stops the whole save: neither the fee in the store nor the
        // printer on the workstation changes.
        QVERIFY(!d.settings.save(form).ok());
        QCOMPARE(d.stored.num(QStringLiteral("Taksa")), Money());
        QCOMPARE(d.workstation.printer(), QStringLiteral("Windows"));
    }

    // checkDatabase must refuse a floppy-drive path, a wrong file name, a missing file, a file
    // that is not a database and a schema that is too new. It must accept a migrated file of this
    // version and leave its bytes unchanged.
    void anotherDatabaseIsLookedIntoBeforeTheSwitch()
    {
        Desk d;
        // Returns the refusal text, or an empty string when the database is taken.
        const auto refusal = [&](const QString &chosen) {
            const auto checked = d.settings.checkDatabase(chosen);
            return checked.ok() ? QString() : checked.error().text;
        };
        const QString notOurs = QStringLiteral("Тази база данни не е за програмата!");
        QCOMPARE(refusal(QStringLiteral("A:/Velmora.sv")), QStringLiteral("Не можете да отваряте база данни от дискета!"));
        QCOMPARE(refusal(d.dir.filePath(QStringLiteral("Other.sv"))), QStringLiteral("Името на файла трябва да е \"Velmora.sv\"!"));
        // A suffix after the expected name also fails the name check.
        QCOMPARE(refusal(d.dir.filePath(QStringLiteral("Velmora.sv.bak"))),
                 QStringLiteral("Името на файла трябва да е \"Velmora.sv\"!"));

        // A missing file is refused and not created; so is a file that is not a database.
        QDir(d.dir.path()).mkpath(QStringLiteral("missing"));
        const QString missing = d.dir.filePath(QStringLiteral("missing/Velmora.sv"));
        QVERIFY(refusal(missing).startsWith(notOurs));
        // The check must not create a missing file as a side effect of opening it.
        QVERIFY(!QFileInfo::exists(missing));
        QDir(d.dir.path()).mkpath(QStringLiteral("text"));
        const QString text = d.dir.filePath(QStringLiteral("text/velmora.SV")); // the name in any case
        {
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database at all, just some text that is long enough to be looked at");
        }
        QVERIFY(refusal(text).startsWith(notOurs));

        // Ours, of this version: taken, and left as it was.
        QDir(d.dir.path()).mkpath(QStringLiteral("ours"));
        const QString ours = d.dir.filePath(QStringLiteral("ours/Velmora.sv"));
        {
            auto db = store::Database::open(ours, store::Database::IfMissing::Create);
            store::Migrator(*db).migrate();
        }
        // The file's bytes are read before and after the check, to show that the check only reads
        // the file.
        const QByteArray before = [&] { QFile f(ours); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
        const auto taken = d.settings.checkDatabase(ours);
        QVERIFY(taken.ok());
        QCOMPARE(taken.value(), ours);
        QCOMPARE([&] { QFile f(ours); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }(), before);

        // One upgraded by a newer program is not.
        {
            auto db = store::Database::open(ours);
            // Recording a version one above the latest this build can migrate to makes the
            // database look as if a newer program upgraded it.
            store::Query(*db, QStringLiteral("insert into schema_version (version) values (:v)"))
                .bind(QStringLiteral(":v"), store::Migrator(*db).latestVersion() + 1)
                .exec();
        }
        QVERIFY(refusal(ours).startsWith(notOurs));

        // A server's database: the one under test is ours; a password in the URL is refused.
        if (testing::engineUnderTest() == store::Engine::PostgreSQL) {
            QVERIFY(d.settings.checkDatabase(d.t.location()).ok());
            QString secret = d.t.location();
            secret.replace(QStringLiteral("postgresql://"), QStringLiteral("postgresql://user:secret@"));
            // Builds a location that carries a password in the URL; the refusal must not repeat
            // the password.
            const QString refused = refusal(secret.section(u'@', 0, 0) + u'@' + secret.section(u'@', 2));
            QVERIFY(refused.startsWith(notOurs));
            QVERIFY(!refused.contains(QStringLiteral("secret")));
        }
    }

    // A shop adding workstations copies its file into an empty server database.
    void theFileIsCopiedToAServer()
    {
        Desk d;
        // With SQLite there is no server to copy to, so only the refusal is checked and the test
        // ends early.
        if (testing::engineUnderTest() == store::Engine::SQLite) {
            const auto notAServer = d.settings.copyToServer(d.dir.filePath(QStringLiteral("Velmora.sv")));
            QVERIFY(!notAServer.ok());
            QVERIFY(notAServer.error().text.startsWith(QStringLiteral("Посочете празна база данни на сървър")));
            return;
        }
        // A database that is already on a server cannot be the source of a copy.
        QCOMPARE(d.settings.copyToServer(d.t.location()).error().text, QStringLiteral("Базата данни вече е на сървър."));

        const QString file = d.dir.filePath(QStringLiteral("Velmora.sv"));
        auto db = store::Database::open(file, store::Database::IfMissing::Create);
        store::Migrator(*db).migrate();
        store::Query(*db, QStringLiteral("insert into parts (Part, TypeID, PartNo, ipVal) values ('Дисплей', 1, 'D-1', 1)"))
            .exec();
        store::SettingsStore stored{*db, d.clock};
        stored.load();
        // A store and a Settings over the file database make that file the source of the copy, so
        // the server should receive its parts row.
        Settings onFile{*db, stored, d.workstation};
        testing::ServerDatabase server;
        QStringList heard; // the tables, in the order the copy went through them
        // Progress is reported repeatedly for each table. Only a change of table is recorded, so
        // each table appears once when the copy goes through the tables one after another.
        const auto copied = onFile.copyToServer(server.location(), [&heard](const admin::CopyProgress &p) {
            if (heard.isEmpty() || heard.last() != p.table)
                heard << p.table;
        });
        QVERIFY2(copied.ok(), qPrintable(copied.ok() ? QString() : copied.error().text));
        QVERIFY(heard.contains(QStringLiteral("parts")));
        // Every table of the file is reported, so the copy went through all of them.
        QCOMPARE(heard.size(), db->tableNames().size());
        QCOMPARE(copied.value(), server.location());
        // The copy leaves a text file next to the source file.
        QVERIFY(QFile::exists(file + QStringLiteral(".copy.txt")));
        {
            auto there = store::Database::open(server.location());
            QCOMPARE(testing::scalar(*there, QStringLiteral("select count(*) from parts where Part = 'Дисплей'")), 1);
        }
        // Once it holds the data, the server is not copied into again.
        QVERIFY(!onFile.copyToServer(server.location()).ok());
    }

    void switchesTakeEffectAtOnce()
    {
        Desk d;
        // Each setter writes straight away, without a save: the first three go to the workstation
        // and the IMEI check goes to the shared store.
        d.settings.setPublish(true);
        d.settings.setAutoArchive(true);
        d.settings.setBarcodeScanner(true);
        d.settings.setCheckImei(true);
        QVERIFY(d.workstation.publishToInternet());
        QVERIFY(d.workstation.autoArchive());
        QVERIFY(d.workstation.useBarcodeScanner());
        // A separate store shows that the IMEI switch reached the database.
        store::SettingsStore again(d.t.db(), d.clock);
        again.load();
        QCOMPARE(again.integer(QStringLiteral("Check IMEI")), 1);
        const auto now = d.settings.switches();
        QVERIFY(now.publish && now.autoArchive && now.barcodeScanner && now.checkImei);
        d.settings.setCheckImei(false);
        QVERIFY(!d.settings.switches().checkImei);
    }
};

VEDRINA_TEST_MAIN(TestSettings)

#include "tst_settings.moc"
