#include "tst_store.h"

#include "store/Adoption.h"
#include "store/DbError.h"
#include "store/Ddl.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Transaction.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using store::Migrator;
using store::Query;
using testing::catalogue;
using testing::scalar;

namespace {

// Stand-ins for the staff rules: a "hash" anyone can read back.
store::StaffRules rules()
{
    store::StaffRules r;
    // A stored value starting with hash: counts as already hashed and hashing just adds that
    // prefix, so adopted passwords compare as text; presetRights gives id 1 all and any other
    // clerk level plus its level, or level - when the level is null.
    r.isPasswordHash = [](const QString &stored) { return stored.startsWith(QStringLiteral("hash:")); };
    r.hashPassword = [](const QString &typed) { return QStringLiteral("hash:%1").arg(typed); };
    r.presetRights = [](qint64 id, const QVariant &level) {
        return id == 1 ? QStringLiteral("all") : QStringLiteral("level %1").arg(level.isNull() ? QStringLiteral("-") : level.toString());
    };
    return r;
}

// Each statement passes through store::ddl first so its {placeholder} types become the engine's
// own; a failure returns from this helper only, after marking the test failed.
void run(store::Database &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery q(db.connection());
        if (!q.exec(store::ddl(db.engine(), statement)))
            QFAIL(qPrintable(statement + QStringLiteral(": ") + q.lastError().text()));
    }
}

// Binds the values by position, in order, to the ? placeholders of the statement.
void insert(store::Database &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db.connection());
    QVERIFY(q.prepare(sql));
    for (int v = 0; v < values.size(); ++v)
        q.bindValue(v, values[v]);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

bool sqlite(store::Database &db) { return db.engine() == store::Engine::SQLite; }

// A database as an older release left it: the released tables less those and the
// columns the older releases lacked, amounts kept as floating point, keys that are
// plain columns, passwords as typed, and no schema version.
void makeOlder(store::Database &db)
{
    // Only the first two schema steps run, giving the released tables before the drops below take
    // them back to an older release's shape.
    std::vector<store::Migration> steps = store::schemaMigrations();
    steps.resize(2);
    Migrator(db, std::move(steps)).migrate();
    const bool lite = sqlite(db);
    run(db, {QStringLiteral("drop table schema_version"), QStringLiteral("drop table Protocols"),
             QStringLiteral("drop table partMarka"), QStringLiteral("drop table OtherServices"),
             QStringLiteral("alter table porychka drop column newSN"),
             QStringLiteral("alter table clerks drop column preferences"),
             QStringLiteral("alter table FactData drop column Deleted"),
             QStringLiteral("alter table FactData drop column sumBank"),
             QStringLiteral("alter table FactData drop column sumBroy"),
             QStringLiteral("alter table parts drop column idMarka"),
             QStringLiteral("drop table kasa"), QStringLiteral("drop table short_service"),
             // The cash book with its amounts in doubles and a column of its own; the
             // quick services with single-precision prices; neither keyed.
             QStringLiteral("create table kasa (id {int}, Data {date}, Chas {time}, Suma %1, idVal {int}, "
                            "Notes {text}, UserID {int}, Checked {text})")
                 .arg(lite ? QStringLiteral("DOUBLE") : QStringLiteral("double precision")),
             QStringLiteral("create table short_service (Service {text}, id {int}, pr1 %1, pr2 %1)")
                 .arg(lite ? QStringLiteral("SINGLE") : QStringLiteral("real"))});
    // Clerks are replaced by three: one with a typed password, one with a null password and an
    // inactive one; the invoice row below carries an EndSum that adoption must keep.
    run(db, {QStringLiteral("delete from clerks")});
    insert(db, QStringLiteral("insert into clerks (id, Name, Password, Nivo, Active) values (?, ?, ?, ?, ?)"),
           {1, QStringLiteral("Шеф"), QStringLiteral("тайна"), 0, true});
    insert(db, QStringLiteral("insert into clerks (id, Name, Password, Nivo, Active) values (?, ?, ?, ?, ?)"),
           {2, QStringLiteral("Техник"), QVariant(QMetaType::fromType<QString>()), 1, true});
    insert(db, QStringLiteral("insert into clerks (id, Name, Password, Nivo, Active) values (?, ?, ?, ?, ?)"),
           {3, QStringLiteral("Касиер"), QStringLiteral("x"), 7, false});
    insert(db, QStringLiteral("insert into FactData (id, FactNo, EndSum) values (?, ?, ?)"),
           {1, QStringLiteral("0000000001"), qlonglong(1200000)});
}

// Amounts as an older release kept them, and the exact amounts they stand for.
struct Amount
{
    // The double or float as an older release stored it; units is the exact amount at four decimal
    // places that adoption must produce.
    double kept;
    qint64 units;
};
// The expected units follow half-to-even rounding at four decimals of the amount as written:
// 1.00005 becomes 10000, 1.00015 becomes 10002, and 0.1 + 0.2 becomes 3000.
const QList<Amount> kDoubles{{12.345, 123450}, {1.00005, 10000},  {1.00015, 10002},
                             {-2.00025, -20002}, {0.1 + 0.2, 3000}, {1234567.8912, 12345678912}};
const QList<Amount> kSingles{{double(30.1f), 301000}, {0.125, 1200},  {double(0.135f), 1400},
                             {double(-0.145f), -1400}, {double(123456.78f), 1234567800}};

} // namespace

// The catalogue the adoption builds to is read from the second step's own statements:
// it names every table, column and index that step builds, and nothing else.
void AdoptionTest::theReleasedTablesAreWhatTheSecondStepBuilds()
{
    testing::TestDatabase t;
    std::vector<store::Migration> steps = store::schemaMigrations();
    steps.resize(2);
    Migrator(t.db(), std::move(steps)).migrate();
    QStringList built;
    // Every column of every table but the version table is listed as table.column, lower-cased so
    // the engines' differing case does not matter.
    for (const QString &table : t->tableNames()) {
        if (table == u"schema_version")
            continue;
        for (const QString &column : t->columnNames(table))
            built << table + u'.' + column.toLower();
    }
    QSqlQuery indexes(t->connection());
    // Only declared indexes count: on SQLite those with stored SQL, which leaves out automatic
    // ones; on PostgreSQL every index in the current schema except names ending in _pkey.
    indexes.exec(sqlite(t.db()) ? QStringLiteral("select name from sqlite_master where type = 'index' and sql is not null")
                                : QStringLiteral("select indexname from pg_indexes where schemaname = current_schema() "
                                                 "and indexname not like '%_pkey'"));
    while (indexes.next())
        built << QStringLiteral("index ") + indexes.value(0).toString().toLower();

    QStringList described;
    for (const store::TableDefinition &table : store::releasedTables()) {
        for (const store::ColumnDefinition &column : table.columns) {
            described << table.name.toLower() + u'.' + column.name.toLower();
            // Every released column type must be a single {placeholder}, so store::ddl can map it
            // for either engine.
            QVERIFY2(column.type.startsWith(u'{') && column.type.endsWith(u'}'), qPrintable(table.name + column.type));
        }
        static const QRegularExpression indexName(QStringLiteral("^create (?:unique )?index (\\w+) "));
        for (const QString &index : table.indexes)
            described << QStringLiteral("index ") + indexName.match(index).captured(1).toLower();
    }
    built.sort();
    described.sort();
    QCOMPARE(described, built);
}

void AdoptionTest::anOlderDatabaseIsAdoptedWhole()
{
    testing::TestDatabase t;
    makeOlder(t.db());
    for (int i = 0; i < kDoubles.size(); ++i)
        insert(t.db(), QStringLiteral("insert into kasa (id, Suma, idVal, Notes, Checked) values (?, ?, 1, ?, ?)"),
               {i + 1, kDoubles[i].kept, QStringLiteral("ред %1").arg(i), QStringLiteral("да")});
    for (int i = 0; i < kSingles.size(); ++i)
        insert(t.db(), QStringLiteral("insert into short_service (Service, id, pr1, pr2) values (?, ?, ?, ?)"),
               {QStringLiteral("Услуга"), i + 1, kSingles[i].kept, QVariant(QMetaType::fromType<double>())});

    Migrator migrator(t.db(), rules());
    QCOMPARE(migrator.migrate(), migrator.latestVersion());
    QVERIFY(migrator.adoption());
    const store::Adoption &done = *migrator.adoption();
    QStringList added = done.tablesAdded;
    added.sort();
    QCOMPARE(added, (QStringList{QStringLiteral("OtherServices"), QStringLiteral("Protocols"), QStringLiteral("partMarka")}));
    for (const char *column : {"porychka.newSN", "clerks.preferences", "FactData.Deleted", "FactData.sumBank",
                               "FactData.sumBroy", "parts.idMarka"})
        QVERIFY2(done.columnsAdded.contains(QString::fromLatin1(column)), column);
    // Exactly the six dropped columns come back, and three amount columns, which matches kasa's
    // double and short_service's two singles, are made exact.
    QCOMPARE(done.columnsAdded.size(), 6);
    QCOMPARE(done.amountColumnsMadeExact, 3);
    // Clerk 1's and clerk 3's typed passwords are hashed; clerk 2's null password is not counted.
    QCOMPARE(done.passwordsHashed, 2);
    QVERIFY(done.rightsCreated);

    // Built as a new database is, with the cash book's own column kept.
    testing::MigratedDatabase fresh;
    QCOMPARE(catalogue(t.db(), {QStringLiteral("kasa.checked")}), catalogue(fresh.db()));

    Query cash(t.db(), QStringLiteral("select Suma, Checked from kasa order by id"));
    cash.exec();
    for (const Amount &amount : kDoubles) {
        QVERIFY(cash.next());
        // Each stored double now reads back as an integer number of units, in kDoubles order, and
        // the extra Checked column keeps its text.
        QCOMPARE(cash.integer(0), amount.units);
        QCOMPARE(cash.text(1), QStringLiteral("да"));
    }
    Query prices(t.db(), QStringLiteral("select pr1, pr2 from short_service order by id"));
    prices.exec();
    for (const Amount &amount : kSingles) {
        QVERIFY(prices.next());
        QCOMPARE(prices.integer(0), amount.units);
        // pr2 was inserted as a null double and stays null rather than becoming zero.
        QVERIFY(prices.isNull(1));
    }
    // The keys count on from the rows carried over.
    Query(t.db(), QStringLiteral("insert into kasa (Suma) values (1)")).exec();
    // The carried rows have ids 1 to 6, so an insert with no id must get 7: the key now generates
    // values after the highest carried id.
    QCOMPARE(scalar(t.db(), QStringLiteral("select max(id) from kasa")), qint64(kDoubles.size() + 1));

    Query clerks(t.db(), QStringLiteral("select Password, preferences from clerks order by id"));
    clerks.exec();
    // Password and preferences per clerk: clerk 1 gets its hashed password and all, clerk 2 keeps
    // an empty password and gets level 1 from its Nivo, clerk 3 gets hash:x and level 7.
    const QStringList expected{QStringLiteral("hash:тайна"), QStringLiteral("all"), QString(), QStringLiteral("level 1"), QStringLiteral("hash:x"), QStringLiteral("level 7")};
    for (int i = 0; i < expected.size(); i += 2) {
        QVERIFY(clerks.next());
        QCOMPARE(clerks.text(0), expected[i]);
        QCOMPARE(clerks.text(1), expected[i + 1]);
    }
    Query invoice(t.db(), QStringLiteral("select sumBank, sumBroy, Deleted from FactData"));
    invoice.exec();
    QVERIFY(invoice.next());
    // Of the added invoice columns, sumBank starts at 0, sumBroy takes the EndSum of 1200000, and
    // Deleted stays null.
    QCOMPARE(invoice.integer(0), 0);
    QCOMPARE(invoice.integer(1), 1200000);
    QVERIFY(invoice.isNull(2));

    // Adopted once: a second start only reads the version.
    t.reconnect();
    Migrator again(t.db(), rules());
    QCOMPARE(again.migrate(), again.latestVersion());
    QVERIFY(!again.adoption());
}

void AdoptionTest::whatNoUpgradeAddsRefusesTheWholeDatabase_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QString>("named");
    // Each row names what the error must mention: a database holding only porychka lacks the order
    // line table, SCode is a column no upgrade adds, and two names differing only in case stop the
    // clients_name index from being built.
    QTest::newRow("the order table alone") << QStringList{} << QStringLiteral("Jobs_In_Por");
    QTest::newRow("a line column the older releases never lacked")
        << QStringList{QStringLiteral("alter table Jobs_In_Por drop column SCode")} << QStringLiteral("Jobs_In_Por.SCode");
    QTest::newRow("a client name twice") << QStringList{QStringLiteral("drop index clients_name"),
                                                        QStringLiteral("insert into clients (Name) values ('Ivan')"),
                                                        QStringLiteral("insert into clients (Name) values ('ivan')")}
                                         << QStringLiteral("clients_name");
}

void AdoptionTest::whatNoUpgradeAddsRefusesTheWholeDatabase()
{
    QFETCH(QStringList, change);
    QFETCH(QString, named);
    testing::TestDatabase t;
    // An empty change means a bare database with only porychka; otherwise the older database is
    // changed and given one cash row whose survival is checked below.
    if (change.isEmpty()) {
        run(t.db(), {QStringLiteral("create table porychka (idPor {int})")});
    } else {
        makeOlder(t.db());
        run(t.db(), change);
        insert(t.db(), QStringLiteral("insert into kasa (id, Suma) values (?, ?)"), {1, 12.5});
    }
    const QStringList before = catalogue(t.db());
    try {
        Migrator(t.db(), rules()).migrate();
        QFAIL("an older database was taken with something missing");
    } catch (const store::DbError &e) {
        QVERIFY2(e.message().contains(named, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The refusal leaves nothing behind: the catalogue is as before and the 12.5 row still reads
    // back as a double.
    QCOMPARE(catalogue(t.db()), before);
    if (!change.isEmpty()) {
        QSqlQuery kept(t->connection());
        QVERIFY(kept.exec(QStringLiteral("select Suma from kasa")) && kept.next());
        QCOMPARE(kept.value(0).toDouble(), 12.5);
    }
}

// Two workstations start on the same older database: one adopts it, the other waits and
// finds it done.
void AdoptionTest::workstationsStartingTogetherAdoptItOnce()
{
    testing::TestDatabase t;
    makeOlder(t.db());
    QAtomicInt adopted = 0;
    // Two threads, each on its own connection, migrate at once; either may adopt, but exactly one
    // adoption report must come back in all.
    const QStringList errors = testing::atTheSameTime(2, [&](int) {
        auto db = t.connectAgain();
        Migrator migrator(*db, rules());
        if (migrator.migrate() != migrator.latestVersion())
            throw std::runtime_error("the latest version was not reached");
        if (migrator.adoption())
            adopted.fetchAndAddOrdered(1);
    });
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QCOMPARE(adopted.loadAcquire(), 1);
    // Three clerks means the seed rows were neither doubled nor lost by the two starts.
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from clerks")), 3);
}

// Each part of the older releases' upgrade, run on demand, makes again only what a
// database of this release lacks, and nothing on a whole one.
void AdoptionTest::eachUpgradeStepAddsOnlyWhatIsMissing()
{
    testing::MigratedDatabase t;
    using store::UpgradeStep;
    for (const UpgradeStep step : {UpgradeStep::Tables, UpgradeStep::Columns, UpgradeStep::BrandTable})
        QCOMPARE(store::runUpgradeStep(t.db(), step, rules()), QStringList());

    run(t.db(), {QStringLiteral("drop table Protocols"), QStringLiteral("drop table partMarka"),
                 QStringLiteral("alter table clerks drop column preferences")});
    // Tables restores only Protocols; partMarka is left to the BrandTable step, which reports it
    // on its own.
    QCOMPARE(store::runUpgradeStep(t.db(), UpgradeStep::Tables, rules()), QStringList{QStringLiteral("Protocols")});
    QCOMPARE(store::runUpgradeStep(t.db(), UpgradeStep::Columns, rules()),
             QStringList{QStringLiteral("clerks.preferences")});
    QCOMPARE(store::runUpgradeStep(t.db(), UpgradeStep::BrandTable, rules()), QStringList{QStringLiteral("partMarka")});
    Query admin(t.db(), QStringLiteral("select preferences from clerks where id = 1"));
    admin.exec();
    QVERIFY(admin.next());
    // Re-adding the preferences column fills clerk 1's rights from presetRights, so it reads all.
    QCOMPARE(admin.text(0), QStringLiteral("all"));
    QVERIFY(t->hasTable(QStringLiteral("protocols")));
    QVERIFY(t->hasTable(QStringLiteral("partmarka")));
}

void AdoptionTest::anAmountRoundsToTheEvenNeighbourAtAnExactHalf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("scale");
    QTest::addColumn<qint64>("units"); // -1: refused
    // Text is rounded half to even at decimals places and returned scaled to scale places: 0.125
    // at 2 becomes 0.12, kept at 4 as 1200; 2.5 to a whole becomes 2; 7.5 with room for 4 stays
    // 7.5, giving 75000.
    QTest::newRow("exact") << QStringLiteral("12.34") << 2 << 4 << qint64(123400);
    QTest::newRow("half down to even") << QStringLiteral("0.125") << 2 << 4 << qint64(1200);
    QTest::newRow("half up to even") << QStringLiteral("0.135") << 2 << 4 << qint64(1400);
    QTest::newRow("beyond half") << QStringLiteral("0.12500001") << 2 << 4 << qint64(1300);
    QTest::newRow("negative half") << QStringLiteral("-0.145") << 2 << 4 << qint64(-1400);
    QTest::newRow("fewer decimals") << QStringLiteral("7.5") << 4 << 4 << qint64(75000);
    QTest::newRow("whole") << QStringLiteral("42") << 4 << 6 << qint64(42000000);
    QTest::newRow("to whole") << QStringLiteral("2.5") << 0 << 0 << qint64(2);
    // Exponent notation, empty text and a value beyond the 64-bit range all give no result.
    QTest::newRow("not a number") << QStringLiteral("1e5") << 2 << 4 << qint64(-1);
    QTest::newRow("empty") << QStringLiteral("") << 2 << 4 << qint64(-1);
    QTest::newRow("beyond the range") << QStringLiteral("99999999999999999999") << 2 << 4 << qint64(-1);
}

void AdoptionTest::anAmountRoundsToTheEvenNeighbourAtAnExactHalf()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(int, scale);
    QFETCH(qint64, units);
    const QByteArray bytes = text.toUtf8();
    // The text is handed over as UTF-8 bytes; an empty optional, meaning refused, compares as -1.
    const auto got = store::roundedDecimal(std::string_view(bytes.constData(), std::size_t(bytes.size())), decimals, scale);
    QCOMPARE(got.value_or(-1), units);
}
