#include "admin/DatabaseCopy.h"
#include "admin/DatabaseFigures.h"
#include "admin/JetImport.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "store/JetSource.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace jet = store::jet;
using store::Query;

namespace {

// Stand-ins for the staff rules: a "hash" anyone can read back.
store::StaffRules rules()
{
    store::StaffRules r;
    r.isPasswordHash = [](const QString &stored) { return stored.startsWith(QStringLiteral("hash:")); };
    r.hashPassword = [](const QString &typed) -> QString { return QStringLiteral("hash:") + typed; };
    r.presetRights = [](qint64, const QVariant &level) -> QString { return QStringLiteral("level ") + level.toString(); };
    return r;
}

bool sameName(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// What the older releases lacked, which their upgrade added.
bool addedLater(const QString &table, const QString &column = {})
{
    for (const char *name : {"Protocols", "OtherServices", "partMarka", "connect"})
        if (sameName(table, name))
            return true;
    const std::pair<const char *, const char *> columns[] = {
        {"porychka", "newSN"},      {"clerks", "preferences"}, {"FactData", "Deleted"}, {"FactData", "sumBank"},
        {"FactData", "sumBroy"},    {"parts", "idMarka"},      {"parts", "barcode"},    {"parts", "catalogs"}};
    for (const auto &[t, c] : columns)
        if (sameName(table, t) && sameName(column, c))
            return true;
    return false;
}

// How the shop's file typed its amounts: single precision in the quick services,
// the engine's exact currency in the invoices, double precision elsewhere.
jet::Type moneyType(const QString &table)
{
    if (sameName(table, "short_service"))
        return jet::Type::Single;
    if (sameName(table, "FactData"))
        return jet::Type::Currency;
    return jet::Type::Double;
}

jet::Type jetType(const QString &table, const QString &word)
{
    if (word == u"{money}")
        return moneyType(table);
    if (word == u"{rate}" || word == u"{real}")
        return jet::Type::Double;
    if (word == u"{bool}")
        return jet::Type::Boolean;
    if (word == u"{date}" || word == u"{time}")
        return jet::Type::DateTime;
    if (word == u"{text}")
        return jet::Type::Memo;
    return jet::Type::Long;
}

// A value of row `row` (from 0) for a column of the program's type `word`: every
// value different, so that no unique index refuses one.
QVariant valueFor(const QString &table, const QString &word, int row)
{
    if (word == u"{money}") {
        switch (moneyType(table)) {
        case jet::Type::Single: return row == 0 ? 30.1000003815f : 0.135f;
        case jet::Type::Currency: return row == 0 ? QStringLiteral("120.0000") : QStringLiteral("-7.1250");
        default: return row == 0 ? 12.345 : 1.00015;
        }
    }
    if (word == u"{rate}")
        return 1.955830;
    if (word == u"{real}")
        return 0.5;
    if (word == u"{bool}")
        return row == 0;
    if (word == u"{date}")
        return QDateTime(QDate(2015, 3, 7 + row), QTime(0, 0), Qt::UTC);
    if (word == u"{time}")
        return QDateTime(QDate(1899, 12, 30), QTime(10, 30, row), Qt::UTC);
    if (word == u"{text}")
        return QStringLiteral("Иван Петров %1 %2").arg(table).arg(row);
    return row + 1;
}

// The shop's file: every table of the program as the older releases had it, two rows
// each, and a table of the shop's own.
jet::MemorySource oldShopFile()
{
    jet::MemorySource file;
    for (const store::TableDefinition &table : store::releasedTables()) {
        if (addedLater(table.name))
            continue;
        jet::Table t{table.name, {}};
        QStringList words;
        for (const store::ColumnDefinition &column : table.columns) {
            if (addedLater(table.name, column.name))
                continue;
            // A count the shop's file kept as Yes/No.
            const bool yesNo = sameName(table.name, "porychka") && sameName(column.name, "Priority");
            t.columns.append({column.name, yesNo ? jet::Type::Boolean : jetType(table.name, column.type), 0});
            words << (yesNo ? QStringLiteral("{bool}") : column.type);
        }
        // A column the shop added to its cash book.
        const bool ownColumn = sameName(table.name, "kasa");
        if (ownColumn)
            t.columns.append({QStringLiteral("Проверено"), jet::Type::Text, 20});
        QList<jet::Row> rows;
        for (int row = 0; row < 2; ++row) {
            jet::Row values;
            for (const QString &word : words)
                values << valueFor(table.name, word, row);
            if (ownColumn)
                values << QStringLiteral("да");
            rows << values;
        }
        file.addTable(t, rows);
    }
    file.addTable({QStringLiteral("Бележки на сервиза"),
                   {{QStringLiteral("Текст"), jet::Type::Text, 50}, {QStringLiteral("Брой"), jet::Type::Integer, 2},
                    {QStringLiteral("Цена"), jet::Type::Single, 4}}},
                  {{QStringLiteral("Дисплей"), 3LL, 2.5f}, {QVariant(), 4LL, QVariant()}});
    return file;
}

// The file with one column of a table kept as text, as some shops' files have it: the
// first row as the column's own values written out, the second `second`.
void keptAsText(jet::MemorySource &file, const QString &table, const QString &column, const QVariant &second)
{
    for (jet::Table t : file.tables()) {
        if (t.name != table)
            continue;
        QList<jet::Row> rows;
        file.read(table, [&](const jet::Row &row) { rows << row; });
        for (int i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].name == column) {
                t.columns[i].type = jet::Type::Text;
                const QVariant first = rows[0][i];
                rows[0][i] = first.typeId() == QMetaType::QDateTime ? first.toDateTime().toString(QStringLiteral("dd.MM.yyyy"))
                                                                     : first.toString();
                rows[1][i] = second;
            }
        file.addTable(t, rows);
    }
}

// Every row of every table, as text, in a stable order.
QStringList everyRow(store::Database &db)
{
    QStringList out;
    for (const QString &table : db.tableNames()) {
        QSqlQuery q(db.connection());
        q.exec(QStringLiteral("select * from ") + table);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.record().fieldName(i).toLower() + u'=' + (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
            values.sort();
            out << table + u':' + values.join(u',');
        }
    }
    out.sort();
    return out;
}

} // namespace

class JetImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shop's older file becomes a current database: the catalogue of a new one, the
    // rows with their amounts exact, the table of the shop's own kept, every figure the same.
    void anOldShopFileBecomesACurrentDatabase()
    {
        testing::TestDatabase target;
        jet::MemorySource file = oldShopFile();
        QList<admin::CopyProgress> heard;
        const admin::JetImport done = admin::importJet(file, target.location(), rules(), {},
                                                       [&](const admin::CopyProgress &p) { heard << p; });
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.last().tables, int(file.tables().size()));

        QCOMPARE(done.unknownTables, QStringList{QStringLiteral("Бележки на сервиза")});
        QVERIFY(done.adoption);
        QVERIFY(done.adoption->rightsCreated);
        QCOMPARE(done.adoption->passwordsHashed, 2);
        QCOMPARE(done.version, store::Migrator(target.db()).latestVersion());
        for (const admin::FigureCheck &check : done.checks)
            QVERIFY2(check.same, qPrintable(check.table + u'.' + check.column));
        QVERIFY(done.report.contains(QStringLiteral("every figure agrees")));
        const QString kept = done.renamed.value(QStringLiteral("Бележки на сервиза"));
        QCOMPARE(kept, QStringLiteral("belezhki_na_serviza"));

        target.reconnect();
        testing::MigratedDatabase fresh;
        const QStringList theShopsOwn{kept, QStringLiteral("kasa.provereno")};
        QCOMPARE(testing::catalogue(target.db(), theShopsOwn), testing::catalogue(fresh.db(), theShopsOwn));
        QCOMPARE(testing::scalar(target.db(), QStringLiteral("select count(*) from kasa where provereno = 'да'")), 2);

        struct Expected { QString sql; QVariant value; };
        const QList<Expected> expected{
            {QStringLiteral("select Suma from kasa order by id"), 123450LL},          // 12.345 in ten-thousandths
            {QStringLiteral("select pr1 from short_service order by id"), 301000LL},  // a Single to the cent
            {QStringLiteral("select pr1 from short_service order by id desc"), 1400LL}, // 0.135 half-even
            {QStringLiteral("select EndSum from FactData where id = 2"), -71250LL},   // Currency, exact
            {QStringLiteral("select sumBroy from FactData where id = 1"), 1200000LL}, // the invoice's split
            {QStringLiteral("select Password from clerks where id = 1"), QStringLiteral("hash:Иван Петров clerks 0")},
            {QStringLiteral("select preferences from clerks where id = 2"), QStringLiteral("level 2")},
            {QStringLiteral("select Priority from porychka order by idPor"), 1LL}, // Yes as 1
        };
        for (const Expected &e : expected) {
            Query q(target.db(), e.sql);
            q.exec();
            QVERIFY2(q.next(), qPrintable(e.sql));
            QCOMPARE(q.value(0).toString(), e.value.toString());
        }
        Query order(target.db(), QStringLiteral("select PorDate, clientNames from porychka where idPor = 1"));
        order.exec();
        QVERIFY(order.next());
        QCOMPARE(order.date(0), QDate(2015, 3, 7));
        QCOMPARE(order.text(1), QStringLiteral("Иван Петров porychka 0"));
        Query cash(target.db(), QStringLiteral("select Chas from kasa where id = 2"));
        cash.exec();
        QVERIFY(cash.next());
        QCOMPARE(cash.time(0), QTime(10, 30, 1));
        QCOMPARE(testing::scalar(target.db(), QStringLiteral("select count(*) from ") + kept), 2);

        // A value changed behind the import's back is caught, naming table and column.
        // (The later steps of the schema add their own rows, as to a new database: the
        // import verifies before them.)
        const auto differing = [&] {
            QStringList found;
            for (const admin::FigureCheck &check : admin::checkImport(done.figures, target.db()))
                if (!check.same)
                    found << check.table + u'.' + check.column;
            return found;
        };
        const QStringList afterLaterSteps = differing();
        Query(target.db(), QStringLiteral("update kasa set Suma = Suma + 1 where id = 1")).exec();
        QCOMPARE(differing(), afterLaterSteps + QStringList{QStringLiteral("kasa.suma")});
        QList<admin::FigureCheck> changed;
        for (const admin::FigureCheck &check : admin::checkImport(done.figures, target.db()))
            if (check.table == u"kasa")
                changed << check;
        QVERIFY(admin::checksText(changed).endsWith(QStringLiteral("difference: table kasa, column suma")));
    }

    // A value that does not fit names table, row and column, and nothing is left behind;
    // a target that holds data is refused untouched.
    void aFailedImportLeavesNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("named");
        QTest::newRow("text in a number column") << "kasa" << QVariant(QStringLiteral("дванадесет"))
                                                 << "table kasa, row 2, column idVal";
        QTest::newRow("not a day") << "porychka" << QVariant(QStringLiteral("вчера")) << "table porychka, row 2, column PorDate";
    }
    void aFailedImportLeavesNothing()
    {
        QFETCH(QString, table);
        QFETCH(QVariant, value);
        QFETCH(QString, named);
        jet::MemorySource file = oldShopFile();
        keptAsText(file, table, named.section(u' ', -1), value);
        testing::TestDatabase target;
        try {
            admin::importJet(file, target.location(), rules());
            QFAIL("imported");
        } catch (const store::DbError &e) {
            QVERIFY2(e.driverText().contains(named), qPrintable(e.message()));
        }
        if (target->engine() == store::Engine::SQLite) {
            QVERIFY(!QFile::exists(target.location() + QStringLiteral(".importing")));
        } else {
            QCOMPARE(target->tableNames(), QStringList());
        }

        // A database with the program's tables is not a target.
        testing::MigratedDatabase full;
        const qint64 clerks = testing::scalar(full.db(), QStringLiteral("select count(*) from clerks"));
        jet::MemorySource good = oldShopFile();
        try {
            admin::importJet(good, full.location(), rules());
            QFAIL("imported into a database with data");
        } catch (const store::DbError &e) {
            QCOMPARE(e.kind(), store::DbError::Kind::ForeignDatabase);
        }
        QCOMPARE(testing::scalar(full.db(), QStringLiteral("select count(*) from clerks")), clerks);
    }

    // A day written with a time in the hour the clocks skip in spring is a day like any
    // other: read as the wall clock shows it, whatever the workstation's time zone.
    void theHourTheClocksSkipIsAnHourLikeAnyOther()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Sofia");
        tzset();
        const auto restore = qScopeGuard([&] {
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
            tzset();
        });
        jet::MemorySource file = oldShopFile();
        keptAsText(file, QStringLiteral("porychka"), QStringLiteral("PorDate"), QStringLiteral("29.03.2015 03:30:00"));
        testing::TestDatabase target;
        admin::importJet(file, target.location(), rules());
        target.reconnect();
        Query q(target.db(), QStringLiteral("select PorDate from porychka order by idPor"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.date(0), QDate(2015, 3, 7));
        QVERIFY(q.next());
        QCOMPARE(q.date(0), QDate(2015, 3, 29));
    }

    // A shop moves to the server and a branch back to a file: every table the same.
    void aDatabaseGoesToTheServerAndBack()
    {
        testing::TestDatabase server;
        if (server->engine() != store::Engine::PostgreSQL)
            QSKIP("needs the database server: runs in the PostgreSQL pass");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmora.sv"));
        jet::MemorySource shop = oldShopFile();
        admin::importJet(shop, file, rules());

        const admin::DatabaseCopy up = admin::copyDatabase(file, server.location(), dir.filePath(QStringLiteral("up.txt")));
        QVERIFY(up.report.contains(QStringLiteral("every figure agrees")));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("up.txt"))));
        const QString back = dir.filePath(QStringLiteral("branch.sv"));
        admin::copyDatabase(server.location(), back);

        const auto original = store::Database::open(file);
        const auto returned = store::Database::open(back);
        QCOMPARE(admin::DatabaseFigures::of(*returned), admin::DatabaseFigures::of(*original));
        QCOMPARE(everyRow(*returned), everyRow(*original));

        // The server now holds data: a second copy is refused and changes nothing.
        const admin::DatabaseFigures before = admin::DatabaseFigures::of(server.db());
        QVERIFY_THROWS_EXCEPTION(store::DbError, admin::copyDatabase(file, server.location()));
        QCOMPARE(admin::DatabaseFigures::of(server.db()), before);
    }
};

VEDRINA_TEST_MAIN(JetImportTest)
#include "tst_jet_import.moc"
