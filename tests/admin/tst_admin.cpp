/*
 * Tests the archive file format, archiving and restoring a whole database, snapshots and the wipe
 * of chosen data groups, each against a migrated test database. seed fills orders, cash and profit
 * rows with amounts that grow with the row number. Workplace gives each test its own settings file
 * and templates folder. restoreOver closes the test connection, restores over the database and
 * reconnects. Most tests compare DatabaseFigures taken before and after, so any row or amount that
 * does not come back shows as a difference.
 */
#include "TestDatabase.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "admin/Archive.h"
#include "admin/ArchiveFile.h"
#include "admin/DatabaseFigures.h"
#include "admin/Restore.h"
#include "admin/Snapshot.h"
#include "admin/Wipe.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace admin;
using store::Query;
using testing::scalar;

namespace {

// Orders, cash and profit rows with amounts, and a few new clerks.
void seed(store::Database &db, int orders)
{
    // One transaction around all the inserts, committed once after both loops.
    store::Transaction t(db);
    for (int i = 1; i <= orders; ++i) {
        // Order i gets id 1000 + i, a day i days after the base day and amounts that are multiples
        // of i; it is paid only when i is even, so 40 orders give 20 paid.
        Query(db, QStringLiteral("insert into porychka (idPor, PorDate, Marka, taksa, sumAll, payed) "
                                 "values (:id, :day, :brand, :fee, :all, :payed)"))
            .bind(QStringLiteral(":id"), 1000 + i)
            .bind(QStringLiteral(":day"), QDate(2024, 1, 1).addDays(i))
            .bind(QStringLiteral(":brand"), QStringLiteral("Нокиа %1").arg(i))
            .bind(QStringLiteral(":fee"), core::Money::fromUnits(12345 * i))
            .bind(QStringLiteral(":all"), core::Money::fromUnits(99999 * i))
            .bind(QStringLiteral(":payed"), i % 2 == 0)
            .exec();
        // The cash sum of row i is 1234567 * i - 5000 units, 1229567 for i = 1, and each row's
        // time is one second later than the one before.
        Query(db, QStringLiteral("insert into kasa (Data, Chas, Suma, Notes) values (:day, :time, :sum, :notes)"))
            .bind(QStringLiteral(":day"), QDate(2024, 1, 1).addDays(i))
            .bind(QStringLiteral(":time"), QTime(10, 0).addSecs(i))
            .bind(QStringLiteral(":sum"), core::Money::fromUnits(-5000 + 1234567 * i))
            .bind(QStringLiteral(":notes"), QStringLiteral("Плащане"))
            .exec();
        Query(db, QStringLiteral("insert into pech (Data, Pech, idVal, idNote) values (:day, :sum, 1, 0)"))
            .bind(QStringLiteral(":day"), QDate(2024, 1, 1).addDays(i))
            .bind(QStringLiteral(":sum"), core::Money::fromUnits(777 * i))
            .exec();
    }
    // Three more clerks on top of those already present, so a staff wipe has rows to delete.
    for (int i = 0; i < 3; ++i)
        Query(db, QStringLiteral("insert into clerks (Name, Active) values (:name, :active)"))
            .bind(QStringLiteral(":name"), QStringLiteral("Служител %1").arg(i))
            .bind(QStringLiteral(":active"), true)
            .exec();
    t.commit();
}

// One workstation's settings and templates folder, beside a database under test.
struct Workplace
{
    // Declared first because the settings file and the templates folder are made inside it, and
    // members are built in declaration order.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    // Settings the archive writes land in this ini file, which is where the tests read archiveDir
    // back from.
    store::WorkstationSettings workstation{settings, QString()};

    QString templates() const { return dir.filePath(QStringLiteral("templates")); }
    QString path(const QString &name) const { return dir.filePath(name); }

    Workplace()
    {
        QDir(dir.path()).mkpath(QStringLiteral("templates"));
        QFile::remove(templates()); // nothing
        // One template with known bytes, so a restore can be checked by reading this file back
        // after it has been changed.
        [[maybe_unused]] const bool written =
            testing::writeFile(QDir(templates()).filePath(QStringLiteral("serv_order.rtf")),
                               QByteArray("{\\rtf1 %Name% %Name% %Name% %Name%}"));
    }
    // Archives made here take their templates from templates() and write automatic archives into
    // the temporary folder itself, where the rotation test looks for them.
    Archive archive(store::Database &db) { return Archive(db, workstation, templates(), dir.path()); }
};

QString databaseFolder(testing::TestDatabase &t)
{
    // A file database gives its folder to the restore; a server database has none, so the folder
    // is empty.
    return t->engine() == store::Engine::SQLite ? QFileInfo(t->location().filePath).absolutePath() : QString();
}

// What a database is indexed by: its indexes and triggers as the engine keeps them.
QStringList indexesAndTriggers(store::Database &db)
{
    QStringList out;
    // On SQLite, entries whose sql is null are indexes the engine made itself and are left out; on
    // a server, pg_indexes of the current schema is read. Both lists are sorted so they compare in
    // order.
    Query q(db, db.engine() == store::Engine::SQLite
                    ? QStringLiteral("select type || ' ' || name || ': ' || sql from sqlite_master "
                                     "where type in ('index', 'trigger') and sql is not null order by name")
                    : QStringLiteral("select indexdef from pg_indexes where schemaname = current_schema() order by 1"));
    q.exec();
    while (q.next())
        out << q.text(0);
    return out;
}

// Restores the archive over the database under test, as a workstation does with the
// database closed: the error's text, empty when it was restored.
QString restoreOver(testing::TestDatabase &t, const Workplace &place, const QString &archive)
{
    // Taken before disconnecting so the restore knows which database to replace.
    const store::Location where = t->location();
    Restore restore(databaseFolder(t), place.templates());
    // A restore refuses a database still in use, so the test's own connection is closed first and
    // reopened afterwards whether or not the restore worked.
    t.disconnect();
    const auto restored = restore.run(archive, where);
    t.reconnect();
    return restored.ok() ? QString() : restored.error().text;
}

} // namespace

class TestArchiveFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes three entries to the same path on each call: a manifest with an empty name, 100000
    // identical bytes that deflate well, and an empty file with a Cyrillic name.
    QString written()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.srz"));
        ArchiveWriter writer(path, QStringLiteral("Service bases"));
        writer.addBytes(EntryKind::Manifest, QString(), QByteArray("{}"));
        writer.addBytes(EntryKind::File, QStringLiteral("serv_order.rtf"), QByteArray(100000, 'x'));
        writer.addBytes(EntryKind::File, QStringLiteral("празен.txt"), QByteArray());
        writer.finish();
        return path;
    }

private Q_SLOTS:
    void entriesComeBackAsWritten()
    {
        QMap<QString, QByteArray> read;
        std::vector<std::unique_ptr<QBuffer>> buffers;
        QString title;
        // The reader asks the callback for a device for each entry and writes the entry's bytes
        // into it. Each QBuffer writes into the map value for that entry's name and stays owned by
        // the vector until reading ends. The title comes back through the last argument.
        const auto entries = ArchiveReader::read(written(), [&](const ArchiveEntry &entry) {
            buffers.push_back(std::make_unique<QBuffer>(&read[entry.name]));
            buffers.back()->open(QIODevice::WriteOnly);
            return buffers.back().get();
        }, &title);
        QCOMPARE(title, QStringLiteral("Service bases"));
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].kind, EntryKind::Manifest);
        QCOMPARE(read.value(QString()), QByteArray("{}"));
        QCOMPARE(read.value(QStringLiteral("serv_order.rtf")), QByteArray(100000, 'x'));
        QVERIFY(read.contains(QStringLiteral("празен.txt")));
        // 100000 repeated bytes plus the small entries fit under 2000 bytes only if the data was
        // compressed.
        QVERIFY(QFileInfo(written()).size() < 2000); // deflated
    }

    // Every byte counts: the closing checksum finds any change, and a cut anywhere.
    void anAlteredOrMissingByteIsRefused_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("reason");
        // Each row flips one bit at an offset or cuts the file there. Only a change to the first
        // byte is expected as notAnArchive; any other, the last byte included, is expected as
        // damaged.
        QTest::newRow("magic") << 0 << false << archivereason::notAnArchive();
        QTest::newRow("title") << 14 << false << archivereason::damaged();
        QTest::newRow("entry data") << 60 << false << archivereason::damaged();
        QTest::newRow("last byte") << -1 << false << archivereason::damaged();
        QTest::newRow("cut in an entry") << 60 << true << archivereason::damaged();
        QTest::newRow("cut at the end") << -1 << true << archivereason::damaged();
    }
    void anAlteredOrMissingByteIsRefused()
    {
        QFETCH(int, at);
        QFETCH(bool, cut);
        QFETCH(QString, reason);
        const QString path = written();
        QByteArray bytes = testing::readFile(path);
        // A negative offset means the last byte: with a file of n bytes the position is n - 1, so
        // a cut there drops only the final byte.
        const int position = at < 0 ? int(bytes.size()) - 1 : at;
        if (cut)
            bytes.truncate(position);
        else
            bytes[position] = char(bytes[position] ^ 0x01);
        QVERIFY(testing::writeFile(path, bytes));
        try {
            // No device is given; the test only needs read to throw ArchiveError carrying the
            // row's reason.
            ArchiveReader::read(path, {});
            QFAIL("an altered archive was read");
        } catch (const ArchiveError &e) {
            QCOMPARE(e.reason(), reason);
        }
    }

    void foldersInEntryNamesAreNotFollowed()
    {
        // A crafted archive with a path in an entry name lands beside the others.
        QTemporaryDir dir;
        testing::MigratedDatabase source;
        Workplace place;
        // A real archive of a migrated database is written first, so the crafted one holds every
        // entry a restore expects.
        auto written = place.archive(source.db()).write(dir.filePath(QStringLiteral("x.srz")));
        QVERIFY(written.ok());
        // Rewrite it with one more entry named with folders.
        const QString crafted = dir.filePath(QStringLiteral("crafted.srz"));
        {
            ArchiveWriter writer(crafted, Archive::title());
            std::vector<std::unique_ptr<QBuffer>> buffers;
            QList<std::pair<ArchiveEntry, QByteArray>> entries;
            QMap<int, QByteArray> bytes;
            int n = 0;
            // Entries are copied in the order they are read, their bytes keyed by position, and
            // written back unchanged under the same title.
            ArchiveReader::read(written->path, [&](const ArchiveEntry &entry) {
                entries.append({entry, {}});
                buffers.push_back(std::make_unique<QBuffer>(&bytes[n++]));
                buffers.back()->open(QIODevice::WriteOnly);
                return buffers.back().get();
            });
            for (int i = 0; i < entries.size(); ++i)
                writer.addBytes(entries[i].first.kind, entries[i].first.name, bytes[i]);
            // One extra entry whose name climbs two folders up; proving must keep only its final
            // name.
            writer.addBytes(EntryKind::File, QStringLiteral("../../escaped.txt"), QByteArray("x"));
            writer.finish();
        }
        Restore restore(dir.path(), place.templates());
        auto proven = restore.prove(crafted);
        QVERIFY(proven.ok());
        // prove lists it as a template named escaped.txt, and nothing appears two folders above
        // the templates folder.
        QVERIFY(proven.value()->templates().contains(QStringLiteral("escaped.txt")));
        QVERIFY(!QFileInfo::exists(QDir(place.templates()).filePath(QStringLiteral("../../escaped.txt"))));
    }
};

class TestArchiveAndRestore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripBringsBackEveryRowAndAmount()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 40);
        Workplace place;
        // The figures, the cash total and the index list taken before archiving are what the
        // restore must bring back.
        const DatabaseFigures before = DatabaseFigures::of(t.db());
        const qint64 cash = scalar(t.db(), QStringLiteral("select sum(Suma) from kasa"));
        const QStringList indexes = indexesAndTriggers(t.db());

        const QString target = place.path(QStringLiteral("2024-05-01.srz"));
        auto written = place.archive(t.db()).write(target);
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.error().text));
        QVERIFY(QFileInfo::exists(target));
        // compression() is the whole percent of input saved, so a value above zero means the
        // archive is smaller than what went in.
        QVERIFY(written->compression() > 0);
        // Writing an archive remembers its folder as the workstation's archive folder.
        QCOMPARE(place.workstation.archiveDir(), QFileInfo(target).absolutePath());
        // No hidden .part file may remain in the folder after a successful write.
        QVERIFY(QDir(place.dir.path()).entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files).isEmpty());

        // Work goes on after the archive: orders deleted, cash added, a template edited.
        Query(t.db(), QStringLiteral("delete from porychka")).exec();
        // Deleting orders, adding cash and editing the template make each value to be restored
        // differ from the current one.
        Query(t.db(), QStringLiteral("insert into kasa (Suma) values (1)")).exec();
        QVERIFY(testing::writeFile(QDir(place.templates()).filePath(QStringLiteral("serv_order.rtf")), "changed"));

        const store::Location where = t->location();
        const QString failure = restoreOver(t, place, target);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(DatabaseFigures::of(t.db()), before);
        QCOMPARE(indexesAndTriggers(t.db()), indexes);
        QCOMPARE(scalar(t.db(), QStringLiteral("select sum(Suma) from kasa")), cash);
        Query paid(t.db(), QStringLiteral("select count(*) from porychka where payed = :yes"));
        paid.bind(QStringLiteral(":yes"), true).exec();
        QVERIFY(paid.next());
        // seed marked every even order paid, so 40 orders leave 20 paid rows.
        QCOMPARE(paid.integer(0), 20);
        QCOMPARE(testing::readFile(QDir(place.templates()).filePath(QStringLiteral("serv_order.rtf"))),
                 QByteArray("{\\rtf1 %Name% %Name% %Name% %Name%}"));
        // On SQLite the restore must leave no write-ahead log beside the file and no hidden
        // .restoring file in its folder.
        if (where.engine == store::Engine::SQLite) {
            QVERIFY(!QFileInfo::exists(where.filePath + QStringLiteral("-wal")));
            QCOMPARE(QDir(QFileInfo(where.filePath).absolutePath())
                         .entryList({QStringLiteral(".*.restoring")}, QDir::Hidden | QDir::Files),
                     QStringList());
        }
        // New rows carry on after the highest id restored.
        const qint64 highest = scalar(t.db(), QStringLiteral("select max(id) from kasa"));
        // If the id counters had not been restored, this insert could get an id at or below the
        // highest; it must get highest + 1, and the clerks insert after it must also succeed.
        Query(t.db(), QStringLiteral("insert into kasa (Suma) values (5)")).exec();
        QCOMPARE(scalar(t.db(), QStringLiteral("select max(id) from kasa")), highest + 1);
        Query(t.db(), QStringLiteral("insert into clerks (Name) values ('Нов')")).exec();
    }

    // Every kind of value the schema holds comes back as it was written, however odd its
    // text: on a server it travels out to the archive and back in as the server's copy text.
    void everyKindOfValueComesBackAsWritten()
    {
        testing::MigratedDatabase t;
        // Texts with tabs, line ends and backslashes, the two characters \N that PostgreSQL's COPY
        // text format uses for NULL, a null and an empty string, and a long text with quotes and
        // LIKE wildcards; each must survive the round trip as written.
        const QStringList texts{QStringLiteral("таб\tи\nнов ред\r\n"), QStringLiteral("\\N"),
                                QStringLiteral("обратна \\ черта \\t"), QString(), QStringLiteral(""),
                                QStringLiteral("„кавички“ 'единични' %_* ") + QString(3000, u'ж')};
        // Doubles near both ends of their range, and zero, cycled over the six rows by i % 4.
        const QList<double> values{0.1, -2.5e-300, 1e300, 0};
        store::Transaction write(t.db());
        // Straight through the driver: the program itself writes no fractional numbers.
        auto insert = [&](const QString &sql, const QVariantList &values) {
            QSqlQuery q(t->connection());
            QVERIFY(q.prepare(sql));
            for (int v = 0; v < values.size(); ++v)
                q.bindValue(v, values[v]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        };
        // A null QVariant of string type, so a NULL is bound as a text value.
        const QVariant noText(QMetaType::fromType<QString>());
        for (int i = 0; i < texts.size(); ++i) {
            const QVariant text = texts[i].isNull() ? noText : QVariant(texts[i]);
            insert(QStringLiteral("insert into Sympt_Codes (Description, Marka, Value) values (?, ?, ?)"),
                   {texts[i].isNull() ? QStringLiteral("-") : texts[i], text, values[i % values.size()]});
            // Row 3 has no date and row 4 no time. Times step back 3601 seconds per row, so row 5
            // is 23:59:59 - 18005 s = 18:59:54. Odd rows carry sums of -123456789012 * i, which
            // need more than 32 bits.
            insert(QStringLiteral("insert into kasa (Data, Chas, Suma, Notes) values (?, ?, ?, ?)"),
                   {i == 3 ? noText : QVariant(QStringLiteral("%1-02-28").arg(2024 - i * 7)),
                    i == 4 ? noText : QVariant(QTime(23, 59, 59).addSecs(-i * 3601).toString(u"HH:mm:ss")),
                    qlonglong(i % 2 ? -123456789012LL * i : i), text});
        }
        write.commit();
        auto rows = [&] {
            QStringList out;
            for (const QString &sql : {QStringLiteral("select Description, Marka, Value from Sympt_Codes order by id"),
                                       QStringLiteral("select Data, Chas, Suma, Notes from kasa order by id")}) {
                QSqlQuery q(t->connection());
                // High precision hands numbers back as text, so any rounding of the doubles shows
                // in the comparison.
                q.setNumericalPrecisionPolicy(QSql::HighPrecision);
                q.exec(sql);
                while (q.next())
                    for (int c = 0; c < q.record().count(); ++c)
                        out << (q.isNull(c) ? QStringLiteral("NULL") : q.value(c).toString());
            }
            return out;
        };
        const QStringList before = rows();

        Workplace place;
        const QString target = place.path(QStringLiteral("values.srz"));
        QVERIFY(place.archive(t.db()).write(target).ok());
        const QString failure = restoreOver(t, place, target);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows(), before);
    }

    // The snapshot of either engine is a whole database file of the program's: every row,
    // the indexes and triggers a new file has, and its full-text index filled.
    void aSnapshotIsAWholeDatabaseFile()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 5);
        Query(t.db(), QStringLiteral("update porychka set clientNames = :name where idPor = 1003"))
            .bind(QStringLiteral(":name"), QStringLiteral("Петър Иванов"))
            .exec();
        Workplace place;
        const QString path = place.path(QStringLiteral("snapshot.sv"));
        // snapshot returns the figures of what it wrote, which must equal the live database's;
        // proveDatabaseFile must then find as many tables in the file.
        QCOMPARE(snapshot(t.db(), path), DatabaseFigures::of(t.db()));
        QCOMPARE(proveDatabaseFile(path).tables.size(), DatabaseFigures::of(t.db()).tables.size());

        // The snapshot is opened read only and compared with a file freshly created and migrated,
        // so it must have the indexes and triggers a new file gets.
        auto copy = store::Database::open(path, store::Database::IfMissing::Refuse, store::Database::Access::ReadOnly);
        const QString fresh = place.path(QStringLiteral("fresh.sv"));
        auto made = store::Database::open(fresh, store::Database::IfMissing::Create);
        store::Migrator(*made).migrate();
        QCOMPARE(indexesAndTriggers(*copy), indexesAndTriggers(*made));
        Query found(*copy, QStringLiteral("select rowid from porychka_text where porychka_text match :fragment"));
        // A quoted fragment of the stored name must find order 1003 and nothing else, which shows
        // the full-text table was filled.
        found.bind(QStringLiteral(":fragment"), QStringLiteral("\"етър\"")).exec();
        QVERIFY(found.next());
        QCOMPARE(found.integer(0), 1003);
        QVERIFY(!found.next());
    }

    // The snapshot is one moment: a writer committing pairs of rows that cancel out
    // never leaves half a pair in the archive.
    void archiveWhileAnotherWorkstationWritesIsConsistent()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 5);
        Workplace place;
        const qint64 seededRows = scalar(t.db(), QStringLiteral("select count(*) from kasa"));
        const qint64 seededSum = scalar(t.db(), QStringLiteral("select sum(Suma) from kasa"));
        Restore restore(place.dir.path(), place.templates());
        auto cash = [&](const QString &archive) {
            auto proven = restore.prove(archive);
            if (!proven)
                return TableFigures{-1, {}};
            return proven.value()->figures().tables.value(QStringLiteral("kasa"));
        };

        // What another workstation has not committed yet is not in the archive.
        {
            // A second connection opens a transaction and inserts without committing while the
            // archive is written, and the archived count must still be the seeded one.
            auto other = t.connectAgain();
            store::Transaction open(*other);
            Query(*other, QStringLiteral("insert into kasa (Suma) values (999)")).exec();
            const QString target = place.path(QStringLiteral("open.srz"));
            QVERIFY(place.archive(t.db()).write(target).ok());
            QCOMPARE(cash(target).rows, seededRows);
        }

        // A writer committing pairs of rows that cancel out never leaves half a pair in it.
        const QString target = place.path(QStringLiteral("busy.srz"));
        const QString location = t.location();
        // Run 0 commits 100 transactions, each adding +700 and -700; run 1 writes the archive over
        // its own connection and settings. A failure in run 1 is thrown, so it reaches the errors
        // list.
        const QStringList errors = testing::atTheSameTime(2, [&](int i) {
            auto db = store::Database::open(location);
            if (i == 0) {
                for (int n = 0; n < 100; ++n) {
                    store::Transaction pair(*db);
                    Query(*db, QStringLiteral("insert into kasa (Suma, Notes) values (700, 'pair')")).exec();
                    Query(*db, QStringLiteral("insert into kasa (Suma, Notes) values (-700, 'pair')")).exec();
                    pair.commit();
                }
            } else {
                QSettings settings(place.path(QStringLiteral("thread.ini")), QSettings::IniFormat);
                store::WorkstationSettings workstation(settings, QString());
                auto written = Archive(*db, workstation, place.templates(), place.dir.path()).write(target);
                if (!written)
                    throw std::runtime_error(written.error().text.toStdString());
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const TableFigures archived = cash(target);
        QVERIFY(archived.rows >= seededRows);
        // However many pairs were committed when the snapshot was taken, the extra rows must be
        // even and the sum unchanged, since each pair adds up to zero.
        QCOMPARE((archived.rows - seededRows) % 2, 0);
        QCOMPARE(archived.sums.value(QStringLiteral("suma")), seededSum);
    }

    void anAlteredArchiveOrAFailureHalfWayChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a byte altered") << QStringLiteral("byte");
        QTest::newRow("cut short") << QStringLiteral("cut");
        QTest::newRow("failure while reading") << QStringLiteral("reading");
        QTest::newRow("failure while replacing") << QStringLiteral("replacing");
    }
    void anAlteredArchiveOrAFailureHalfWayChangesNothing()
    {
        QFETCH(QString, fault);
        testing::MigratedDatabase t;
        seed(t.db(), 10);
        Workplace place;
        const QString target = place.path(QStringLiteral("a.srz"));
        QVERIFY(place.archive(t.db()).write(target).ok());
        Query(t.db(), QStringLiteral("delete from kasa where id > 3")).exec();
        const DatabaseFigures now = DatabaseFigures::of(t.db());

        QByteArray bytes = testing::readFile(target);
        // byte flips bit 0x20 of the middle byte and cut drops the last ten bytes; the other two
        // faults leave the file intact and throw from the progress callback instead.
        if (fault == u"byte")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        if (fault == u"cut")
            bytes.chop(10);
        QVERIFY(testing::writeFile(target, bytes));

        const store::Location where = t->location();
        Restore restore(databaseFolder(t), place.templates());
        t.disconnect();
        bool thrown = false;
        try {
            // The callback gets an entry name and a percent. The reading fault throws once past 10
            // % on a named entry; the replacing fault throws on reaching the orders table or the
            // database file itself.
            const auto restored = restore.run(target, where, [&](const QString &name, int percent) {
                if ((fault == u"reading" && percent > 10 && name.isEmpty() == false)
                    || (fault == u"replacing"
                        && (name == u"porychka" || name == QFileInfo(where.filePath).fileName())))
                    throw std::runtime_error("injected");
            });
            // Reached only for the altered or cut file, which must be refused with the restore
            // error text.
            QVERIFY(!restored.ok());
            QVERIFY(restored.error().text.startsWith(QStringLiteral("Грешка при възстановяването!")));
        } catch (const std::runtime_error &) {
            thrown = true;
        }
        // An exception is expected exactly for the two injected faults; the two file faults return
        // an error instead.
        QCOMPARE(thrown, fault == u"reading" || fault == u"replacing");
        t.reconnect();
        // Whatever the fault, the database keeps the figures it had after the deletion, and no
        // hidden file is left among the templates.
        QCOMPARE(DatabaseFigures::of(t.db()), now);
        QCOMPARE(QDir(place.templates()).entryList({QStringLiteral(".*")}, QDir::Hidden | QDir::Files), QStringList());
    }

    // Another workstation still on the database: the in-use message, nothing changed.
    void aDatabaseInUseIsNotReplaced()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 3);
        Workplace place;
        const QString target = place.path(QStringLiteral("a.srz"));
        QVERIFY(place.archive(t.db()).write(target).ok());
        Query(t.db(), QStringLiteral("delete from kasa")).exec();
        Restore restore(databaseFolder(t), place.templates());
        // The test's connection is still open here, so the restore must answer inUse and leave the
        // emptied cash table as it is.
        const auto restored = restore.run(target, t->location());
        QVERIFY(!restored.ok());
        QCOMPARE(restored.error(), Restore::inUse());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), 0);
    }

    void anArchiveOfANewerProgramIsRefused()
    {
        testing::MigratedDatabase t;
        Workplace place;
        const QString snapshot = place.path(QStringLiteral("copy.sv"));
        Query(t.db(), QStringLiteral("insert into kasa (Suma) values (1)")).exec();
        QVERIFY(place.archive(t.db()).write(place.path(QStringLiteral("a.srz"))).ok());
        DatabaseFigures figures = DatabaseFigures::of(t.db());
        // The schema version is raised by one in an otherwise real manifest. The database entry is
        // not even a database, yet the refusal must name the newer program.
        figures.version += 1;
        const QString newer = place.path(QStringLiteral("newer.srz"));
        {
            ArchiveWriter writer(newer, Archive::title());
            writer.addBytes(EntryKind::Manifest, {},
                            QJsonDocument(QJsonObject{{QStringLiteral("program"), QStringLiteral("Vedrina")},
                                                      {QStringLiteral("database"), QStringLiteral("Velmora.sv")},
                                                      {QStringLiteral("figures"), figures.toJson()}})
                                .toJson());
            writer.addBytes(EntryKind::File, QStringLiteral("Velmora.sv"), QByteArray("not a database"));
            writer.finish();
        }
        Restore restore(place.dir.path(), place.templates());
        const auto proven = restore.prove(newer);
        QVERIFY(!proven.ok());
        QCOMPARE(proven.error(), Restore::failed(archivereason::fromNewerProgram()));
        // A file that is no archive of ours at all.
        QVERIFY(testing::writeFile(snapshot, "PK\x03\x04 something else"));
        QCOMPARE(restore.prove(snapshot).error(), Restore::failed(archivereason::notAnArchive()));
    }

    // The automatic archive keeps the one before; a failed one leaves both as they were.
    void automaticArchiveRotatesOnlyAfterSuccess()
    {
        testing::MigratedDatabase t;
        Workplace place;
        Archive archive = place.archive(t.db());
        // The first automatic archive has no predecessor; the second moves the first to the backup
        // name.
        QVERIFY(archive.writeAutomatic().ok());
        const QByteArray first = testing::readFile(place.path(Archive::autoArchiveName()));
        Query(t.db(), QStringLiteral("insert into kasa (Suma) values (1)")).exec();
        QVERIFY(archive.writeAutomatic().ok());
        const QByteArray second = testing::readFile(place.path(Archive::autoArchiveName()));
        QCOMPARE(testing::readFile(place.path(Archive::backupName())), first);
        QVERIFY(second != first);

        Query(t.db(), QStringLiteral("insert into kasa (Suma) values (2)")).exec();
        // A failure part way through the write must leave both the automatic archive and its
        // backup as they were, with no .part file behind, so the rotation happens only after a
        // complete write.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, archive.writeAutomatic([](const QString &, int percent) {
            if (percent > 0)
                throw std::runtime_error("disk full");
        }));
        QCOMPARE(testing::readFile(place.path(Archive::autoArchiveName())), second);
        QCOMPARE(testing::readFile(place.path(Archive::backupName())), first);
        QCOMPARE(QDir(place.dir.path()).entryList({QStringLiteral(".*.part")}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    void compressionIsWholePercentOfTheFilesTakenIn()
    {
        // Compression is the rounded share of input bytes saved: 4000 in and 1000 out is 75; 3 in
        // and 1 out is 66.7, which rounds to 67.
        QCOMPARE((ArchiveWritten{{}, 4000, 1000}.compression()), 75);
        QCOMPARE((ArchiveWritten{{}, 3, 1}.compression()), 67);
        QCOMPARE((ArchiveWritten{{}, 4000, 1000}.successText()),
                 QStringLiteral("Архивирането базите данни е успешно. Компресията е 75 %"));
        // Suggested names are year, month and day, zero padded and joined by hyphens.
        QCOMPARE(Archive::suggestedName(QDate(2006, 3, 7)), QStringLiteral("2006-03-07"));
        // A path on drive a: counts as a floppy; a Unix path does not.
        QVERIFY(Archive::onFloppy(QStringLiteral("a:/x.srz")));
        QVERIFY(!Archive::onFloppy(QStringLiteral("/home/a.srz")));
    }
};

class TestWipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dependenciesTickAndLock_data()
    {
        QTest::addColumn<QList<int>>("ticks"); // in this order; -100 - g clears group g
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<int>>("locked");
        // Ticking group 0 ticks and locks five other groups. Clearing 0 again, written as -0 - 100
        // = -100, unlocks them but leaves them ticked.
        QTest::newRow("parts catalogue") << QList<int>{0} << QList<int>{0, 1, 3, 4, 5, 13} << QList<int>{1, 3, 4, 5, 13};
        QTest::newRow("catalogue cleared: unlocked, still ticked")
            << QList<int>{0, -0 - 100} << QList<int>{1, 3, 4, 5, 13} << QList<int>{};
        QTest::newRow("staff") << QList<int>{7} << QList<int>{5, 7, 12} << QList<int>{5, 12};
        // Groups 6 and 7 are ticked, then 7 is cleared. Group 12 stays ticked but is unlocked,
        // while 5 stays locked because 6 is still ticked.
        QTest::newRow("orders stay locked while clients are ticked")
            << QList<int>{6, 7, -7 - 100} << QList<int>{5, 6, 12} << QList<int>{5};
        // Clearing a locked group is ignored: 5, locked by 2, keeps its tick.
        QTest::newRow("a locked group keeps its tick") << QList<int>{2, -5 - 100} << QList<int>{2, 5} << QList<int>{5};
        QTest::newRow("cash alone") << QList<int>{9} << QList<int>{9} << QList<int>{};
    }
    void dependenciesTickAndLock()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, locked);
        WipeChoice choice;
        for (int t : ticks)
            choice.tick(t < 0 ? -t - 100 : t, t >= 0);
        QList<int> isTicked, isLocked;
        for (int g = 0; g < WipeChoice::kGroups; ++g) {
            if (choice.ticked(g))
                isTicked << g;
            if (choice.locked(g))
                isLocked << g;
        }
        QCOMPARE(isTicked, ticked);
        QCOMPARE(isLocked, locked);
        // tickAll reaches the last group, 18, and clear leaves no group ticked.
        choice.tickAll(true);
        QVERIFY(choice.ticked(18));
        choice.clear();
        QVERIFY(!choice.anyTicked());
    }

    // Every statement of every group runs on the schema as it stands.
    void everyGroupWipesAndStaffKeepsTheAdministrator()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 5);
        Workplace place;
        Archive archive = place.archive(t.db());
        WipeChoice choice;
        // Ticking group 7 also ticks groups 5 and 12, so the orders go too while the cash stays;
        // the callback collects the text of each step.
        choice.tick(7, true);
        QStringList texts;
        QVERIFY(Wipe(t.db(), archive).run(choice, std::nullopt, [&](const QString &text, int, int) { texts << text; }).ok());
        // Of all the clerks, only the one with id 1 is left.
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from clerks")), 1);
        QCOMPARE(scalar(t.db(), QStringLiteral("select id from clerks")), 1);
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka")), 0);
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), 5);
        QVERIFY(texts.contains(QStringLiteral("Изтриване на поръчки")));
        QVERIFY(texts.contains(QStringLiteral("Изтриване на плащания за служители")));

        choice.tickAll(true);
        // With every group ticked, the cash and profit tables end up empty.
        QVERIFY(Wipe(t.db(), archive).run(choice, std::nullopt).ok());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), 0);
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from pech")), 0);
    }

    void aFailureOrAFailedArchiveWipesNothing()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 5);
        Workplace place;
        Archive archive = place.archive(t.db());
        const DatabaseFigures before = DatabaseFigures::of(t.db());
        WipeChoice choice;
        choice.tickAll(true);
        // Throwing at the cash step of a wipe of all groups must undo the steps already done, so
        // the figures match the ones taken before.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, (void)Wipe(t.db(), archive).run(choice, std::nullopt, [](const QString &text, int, int) {
            if (text == QStringLiteral("Изтриване на касата"))
                throw std::runtime_error("injected");
        }));
        QCOMPARE(DatabaseFigures::of(t.db()), before);
        // The archive cannot be written where asked: nothing is deleted.
        const auto refused = Wipe(t.db(), archive).run(choice, place.path(QStringLiteral("no/such/folder/a.srz")));
        QVERIFY(!refused.ok());
        QVERIFY(refused.error().text.startsWith(QStringLiteral("Грешка при архивирането")));
        QCOMPARE(DatabaseFigures::of(t.db()), before);
    }

    // Seed, archive, wipe, restore: every row and amount is back.
    void wipedDataComesBackFromTheArchiveTakenFirst()
    {
        testing::MigratedDatabase t;
        seed(t.db(), 25);
        Workplace place;
        Archive archive = place.archive(t.db());
        const DatabaseFigures before = DatabaseFigures::of(t.db());
        WipeChoice choice;
        choice.tick(5, true);
        choice.tick(9, true);
        choice.tick(10, true);
        const QString target = place.path(QStringLiteral("before-wipe.srz"));
        // Groups 5, 9 and 10 are wiped after the archive has been written to target; restoring
        // that archive must bring back the figures taken before.
        QVERIFY(Wipe(t.db(), archive).run(choice, target).ok());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka")), 0);
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from pech")), 0);

        QCOMPARE(restoreOver(t, place, target), QString());
        QCOMPARE(DatabaseFigures::of(t.db()), before);
    }
};

VEDRINA_TEST_MAIN(TestArchiveFile, TestArchiveAndRestore, TestWipe)

#include "tst_admin.moc"
