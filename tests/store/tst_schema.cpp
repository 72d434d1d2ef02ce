/*
 * Checks the migrated schema through store::Database and Query. It covers each table's exact
 * column set, and which inserts unique indexes refuse when a name repeats, often in another letter
 * case. It also covers how the version-15 upgrade renames clashing quick services, the composite
 * ledger keys, the defaults of a new order, the seeded currencies and administrator, and whether
 * order and ledger look-ups use indexes in their plans. The exec and refused helpers bind values
 * and sort failures into unique violations or other errors. Data-driven tests pair a _data
 * function that adds QTest rows with a body that fetches them.
 */
#include "tst_store.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Migrator.h"
#include "store/Schema.h"
#include "store/Query.h"
#include "TestDatabase.h"

#include <QTest>

using store::Query;
using testing::scalar;

namespace {

// Runs one statement, binding each named value as an int when the QVariant holds an int and as
// text otherwise. Database errors are not caught here; they reach the caller as store::DbError,
// which refused depends on.
void exec(store::Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &values = {})
{
    Query q(db, sql);
    for (const auto &[name, value] : values) {
        // Only int is checked, so a qint64, a null QVariant or an all-digit QString such as a
        // barcode is bound through toString as text.
        if (value.metaType() == QMetaType::fromType<int>())
            q.bind(name, value.toInt());
        else
            q.bind(name, value.toString());
    }
    q.exec();
}

// Returns true only when the statement fails with a unique violation. Success returns false, and
// any other database error also returns false after a warning, so a row expecting refusal fails on
// the wrong kind of error instead of passing.
bool refused(store::Database &db, const QString &sql, const QList<QPair<QString, QVariant>> &values = {})
{
    try {
        exec(db, sql, values);
        return false;
    } catch (const store::DbError &e) {
        // The warning carries the engine's message, so a failing row shows what was refused and
        // why.
        if (!e.isUniqueViolation())
            qWarning("not a unique violation: %s", qPrintable(e.message()));
        return e.isUniqueViolation();
    }
}

} // namespace

// Each row names one table and its columns, separated by single spaces in any order and case. The
// row name is the table itself, so QTest reports a failure by table.
void SchemaTest::everyTableHasItsColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    const auto row = [](const char *table, const char *columns) { QTest::newRow(table) << table << columns; };
    row("porychka", "idPor PorDate Art Marka Model Serial Aks Defect Trud ready payed idClerk por_note taksa sumTrud "
                    "sumParts sumAll readyDate payDate clientNames clientAdres clientPhones Fiscal TypeWarr EndDate "
                    "WarName YearMade SaveCode HardwareID SoftVersion HardVersion Priority Pech Delivery codeGet "
                    "codeRep codeWar porState idPriel newSN soldered idIzdal NoProt StatusToken ClientEmail phoneKey");
    row("Jobs_In_Por", "id idPor idOp Trud Pr1 Pr2 idPart SCode FCode ACode");
    row("PartsInPor", "id idPor idPart amnt priceLV closed");
    row("replaceSN", "id idPor oldSN newSN part idPart");
    row("art", "Art idArt");
    row("marka", "Marka idMarka");
    row("models", "id idMarka Model");
    row("Models_by_Imei", "id Imei Marka Model");
    row("opTree", "id Parent Classification");
    row("Operations", "id Classification Code Operation clientPrice warrantyPrice workerPrice fromGarant idMarka level");
    row("Sympt_Codes", "id Description Marka Code_Add Value");
    row("Fault_Codes", "id Description Marka Code_Add Value");
    row("clients", "id Name");
    row("firms", "ID Name BStat DN Adres MOL Contact phones Reduction web email MoreInfo ReductJobs");
    row("parts", "id Part TypeID idMarka PartNo Opis inPrice ipVal outPrice salePrice opVal amnt barcode catalogs");
    row("typeparts", "id Type");
    row("partMarka", "Marka id");
    row("PartSN", "id idPart SN SN2");
    row("delivers", "id Name Info Garant");
    row("sprDost", "id partID Data Price idVal amnt serial idDost");
    row("sprSales", "id idPart Data Price idVal amnt notes idClient RazpNo");
    row("tmpSales", "id pcID idPart Data Price idVal amnt notes idClient");
    row("discounts", "id idMarka idType discDlvr discSale");
    row("part_moves", "id idPart idClerk amnt serial data idPor chas");
    row("valuta", "idCur Currency");
    row("valcourse", "Data USD EUR");
    row("kasa", "id Data Chas Suma idVal Notes UserID Hash");
    row("payments", "id data chas idDost Suma idVal Notes Hash");
    row("payClient", "id data chas idName Suma idVal Notes Hash");
    row("pech", "id Data Pech idVal idNote Hash");
    row("expenses", "id Data TypeID Suma notes");
    row("prihodi", "id Data TypeID Suma notes");
    row("typeexpenses", "id Type");
    row("typepr", "id Type");
    row("clerks", "id Name Info Nick Password Pay Percent Active Nivo worker preferences");
    row("paymClerks", "id idClerk data mesec godina suma noPor payed notes");
    row("zaplati", "id idClerk data minus percent zaplata mesec godina");
    row("externals", "id idPor DateSend DateBack back success Price idVal payed Contragent Adres");
    row("OtherServices", "id Name Address");
    row("otchet_warranties", "id idPor idDost sumParts sumTrud otchParts otchTrud otchDate ready");
    row("reject_war", "id idPor FileName Reasons");
    row("Protocols", "id ProtNo protDate idPor idClient Ured oldSN newSN porDate readyDate payDate porState suma warName");
    row("contracts", "id DogNo DateDog idClient OpisUredi FreqVisit endDate Taksa field1 field2");
    row("payDog", "id DogNo data suma payed");
    row("HomeVisit", "id DateVisit TimeVisit Notes ClientName ClientAdres idContract visited idClerk field1 field2");
    row("short_service", "Service id pr1 pr2");
    row("spr_shorts", "Service id idClerk servDate");
    row("FactData", "id FactNo ClientName ClientAdres ClientMOL ClientNDR ClientBul data EndSum sumBank sumBroy Deleted "
                    "DDS Lice Receiver LKarta OtgClient OtgIzdal Place DatePol Systavil Banka Kod Smetka ddsSmetka");
    row("opisFact", "id FactNo Stooka Amnt EUPrice Merka");
    row("banks", "id Name Kod Smetka ddsSmetka");
    row("payNoFact", "id idClient data opis suma");
    row("myInfo", "ID Name ndr bulstat Adres MOL ServiceName ServiceAddress ServicePhones");
    row("connect", "id Special");
    row("outbox", "id idPor kind channel address subject body created attempts nextTry sent lastError");
    row("audit", "id Data Chas Workstation ClerkID Clerk Event Number Changes");
}

void SchemaTest::everyTableHasItsColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    static testing::MigratedDatabase t; // one schema serves every row
    // Only the expected side is lowercased, so columnNames must already return lowercase names;
    // "idPor PorDate" becomes "idpor" and "pordate". A double space would add an empty name and
    // fail the row.
    QStringList expected = columns.toLower().split(u' ');
    QStringList actual = t->columnNames(table);
    // Sorting both lists compares the set of columns, not their order in the table; a missing or
    // extra column still fails.
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

// Each row gives an insert with a :v placeholder, a first value, a second value inserted after it,
// and whether the second must be refused as a unique violation. Pairs differing only in letter
// case show that uniqueness ignores case. Rows expecting false show tables or values where repeats
// are allowed.
void SchemaTest::namesRepeatOnlyWhereAllowed_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("refusedAgain");
    const auto row = [](const char *name, const char *sql, const char *first, const char *second, bool refuse) {
        QTest::newRow(name) << sql << QString::fromUtf8(first) << QString::fromUtf8(second) << refuse;
    };
    row("clients", "insert into clients (Name) values (:v)", "иван", "Иван", true);
    row("firms", "insert into firms (Name) values (:v)", "Луна ООД", "ЛУНА ООД", true);
    row("clerks", "insert into clerks (Name, Active) values (:v, true)", "петър", "Петър", true);
    row("expense types", "insert into typeexpenses (Type) values (:v)", "заплати", "Заплати", true);
    row("income types", "insert into typepr (Type) values (:v)", "Услуги", "услуги", true);
    row("operation groups", "insert into opTree (Parent, Classification) values (-1, :v)", "Дисплеи", "дисплеи", true);
    row("imei prefixes", "insert into Models_by_Imei (Imei) values (:v)", "351234", "351234", true);
    row("suppliers", "insert into delivers (Name) values (:v)", "Доставчик", "доставчик", true);
    row("part brands", "insert into partMarka (Marka) values (:v)", "Nokia", "NOKIA", true);
    row("part types", "insert into typeparts (Type) values (:v)", "Дисплей", "дИСПЛЕЙ", true);
    row("articles", "insert into parts (Part, TypeID, idMarka) values (:v, 1, 1)", "Дисплей 6'' LCD", "дисплей 6'' lcd",
        true);
    // Part is filled from the current row count cast to text, so the two inserts get different
    // part names, n and then n+1. Only the barcode repeats, so a refusal can come only from the
    // barcode's uniqueness.
    row("barcodes", "insert into parts (Part, TypeID, idMarka, barcode) "
        "values ((select cast(count(*) as text) from parts), 1, 1, :v)", "3800000000011",
        "3800000000011", true);
    // The same statement with an empty barcode must be accepted twice, so empty barcodes never
    // clash with each other.
    row("empty barcodes", "insert into parts (Part, TypeID, idMarka, barcode) "
        "values ((select cast(count(*) as text) from parts), 1, 1, :v)", "", "",
        false);
    row("outside workshops", "insert into OtherServices (Name) values (:v)", "Сервиз", "СЕРВИЗ", true);
    row("serial numbers", "insert into PartSN (idPart, SN) values (1, :v)", "ab12", "AB12", true);
    row("operation codes", "insert into Operations (Operation, Code) values ('x', :v)", "k1", "K1", true);
    // Empty operation codes may repeat, while non-empty codes differing only in case (k1, K1) are
    // refused.
    row("empty operation codes", "insert into Operations (Operation, Code) values ('x', :v)", "", "", false);
    row("invoice numbers", "insert into FactData (FactNo) values (:v)", "0000000042", "0000000042", true);
    row("bank accounts", "insert into banks (Name, Smetka) values ('b', :v)", "1234567890", "1234567890", true);
    row("rate days", "insert into valcourse (Data, USD, EUR) values (:v, 1, 1)", "2026-12-13", "2026-12-13", true);
    row("quick services", "insert into short_service (Service, pr1, pr2) values (:v, 1, 0)", "Смяна", "сМЯНА", true);
    // These tables accept the very same text twice, so no unique index covers these columns.
    row("quick-service log", "insert into spr_shorts (Service) values (:v)", "Смяна", "Смяна", false);
    row("fault codes", "insert into Fault_Codes (Description) values (:v)", "д", "д", false);
    row("models", "insert into models (idMarka, Model) values (1, :v)", "3310", "3310", false);
}

void SchemaTest::namesRepeatOnlyWhereAllowed()
{
    QFETCH(QString, insert);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, refusedAgain);
    // Each row gets its own new database, so one row's first insert cannot collide with another
    // row's values.
    testing::MigratedDatabase t;
    exec(t.db(), insert, {{QStringLiteral(":v"), first}});
    // The first insert must succeed, since exec would throw and fail the row. Only the outcome of
    // the second insert is compared.
    QCOMPARE(refused(t.db(), insert, {{QStringLiteral(":v"), second}}), refusedAgain);
}

void SchemaTest::repeatedQuickServicesAreToldApartByTheUpgrade()
{
    testing::TestDatabase t;
    // Only the steps below version 15 are applied first. This lets the case-variant duplicates be
    // inserted before the later steps meet them as existing data.
    std::vector<store::Migration> steps = store::schemaMigrations();
    std::vector<store::Migration> before;
    for (const store::Migration &step : steps)
        if (step.version < 15)
            before.push_back(step);
    store::Migrator(t.db(), before).migrate();
    // Two of the four names differ only in case from the first, and one is distinct.
    for (const char *name : {"Смяна", "Ъпдейт", "сМЯНА", "смяна"})
        exec(t.db(), QStringLiteral("insert into short_service (Service, pr1, pr2) values (:v, 1, 0)"),
             {{QStringLiteral(":v"), QString::fromUtf8(name)}});
    // The full list then runs over the same database. The expected names show that the first
    // spelling stays as it is and each later case-variant gets its own id in parentheses; a row
    // with id 3 would read "сМЯНА (3)".
    store::Migrator(t.db(), steps).migrate();
    Query q(t.db(), QStringLiteral("select id, Service from short_service order by id"));
    q.exec();
    QStringList names;
    QList<qint64> ids;
    while (q.next()) {
        ids << q.integer(0);
        names << q.text(1);
    }
    // The ids are read back rather than assumed, so the check holds whatever numbering the engine
    // hands out.
    QCOMPARE(names, (QStringList{QStringLiteral("Смяна"), QStringLiteral("Ъпдейт"),
                                 QStringLiteral("сМЯНА (%1)").arg(ids[2]), QStringLiteral("смяна (%1)").arg(ids[3])}));
}

void SchemaTest::ledgerKeysAreUnique()
{
    testing::MigratedDatabase t;
    // All rows share one day, so the three accepted inserts differ only in note or currency. Only
    // an exact repeat of day, note and currency is refused.
    const QString pech = QStringLiteral("insert into pech (Data, idNote, idVal, Pech) values (:d, :n, :v, 100)");
    const auto values = [](int note, int currency) {
        return QList<QPair<QString, QVariant>>{{QStringLiteral(":d"), QStringLiteral("2026-12-13")},
                                               {QStringLiteral(":n"), note},
                                               {QStringLiteral(":v"), currency}};
    };
    exec(t.db(), pech, values(0, 1));
    exec(t.db(), pech, values(0, 2));
    exec(t.db(), pech, values(1, 1));
    QVERIFY(refused(t.db(), pech, values(0, 1)));

    exec(t.db(), QStringLiteral("insert into PartsInPor (idPor, idPart, amnt) values (7, 3, 1)"));
    // The repeat differs in amount yet is refused, so the key is order and part alone, not the
    // amount.
    QVERIFY(refused(t.db(), QStringLiteral("insert into PartsInPor (idPor, idPart, amnt) values (7, 3, 2)")));
    exec(t.db(), QStringLiteral("insert into porychka (idPor) values (1)"));
    QVERIFY(refused(t.db(), QStringLiteral("insert into porychka (idPor) values (1)")));
    exec(t.db(), QStringLiteral("insert into discounts (idMarka, idType) values (1, 2)"));
    // (1,2) and (2,1) are both accepted, so the key is the ordered pair of brand and type.
    exec(t.db(), QStringLiteral("insert into discounts (idMarka, idType) values (2, 1)"));
    QVERIFY(refused(t.db(), QStringLiteral("insert into discounts (idMarka, idType) values (1, 2)")));
    // One salary row per clerk, month and year; a second identical row is refused.
    exec(t.db(), QStringLiteral("insert into zaplati (idClerk, mesec, godina) values (2, 12, 2026)"));
    QVERIFY(refused(t.db(), QStringLiteral("insert into zaplati (idClerk, mesec, godina) values (2, 12, 2026)")));
}

void SchemaTest::newRowsReadZeroAndFalse()
{
    testing::MigratedDatabase t;
    // Only the order number and client names are given, so every other checked column shows its
    // default.
    exec(t.db(), QStringLiteral("insert into porychka (idPor, clientNames) values (1, 'x')"));
    Query q(t.db(), QStringLiteral("select taksa, sumTrud, sumParts, sumAll, Pech, ready, payed, readyDate, payDate, "
                                   "codeRep, newSN, idIzdal from porychka"));
    q.exec();
    QVERIFY(q.next());
    // Columns 0 to 4 are taksa through Pech in the select list, and each must read as a zero
    // Money.
    for (int column = 0; column < 5; ++column)
        QCOMPARE(q.money(column), core::Money());
    // The raw value must be non-null, so the false read below comes from a stored default rather
    // than from boolean() reading a null.
    QCOMPARE(q.value(5).isNull(), false);
    QCOMPARE(q.boolean(5), false);
    QCOMPARE(q.boolean(6), false);
    // Columns 7 to 11 are readyDate, payDate, codeRep, newSN and idIzdal, which must stay null.
    // The message names the column index that failed.
    for (int column = 7; column < 12; ++column)
        QVERIFY2(q.isNull(column), qPrintable(QString::number(column)));
    // Filtering with SQL false confirms that the defaults also match on the engine's side, not
    // only through Query's conversions.
    QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka where ready = false and payed = false")), qint64(1));
}

void SchemaTest::aNewDatabaseHasCurrenciesAndTheAdministrator()
{
    testing::MigratedDatabase t;
    Query currencies(t.db(), QStringLiteral("select idCur, Currency from valuta order by idCur"));
    currencies.exec();
    QStringList names;
    while (currencies.next())
        names << QString::number(currencies.integer(0)) + u'=' + currencies.text(1);
    QCOMPARE(names, (QStringList{"1=лв.", "2=USD", "3=EUR"}));

    // Exactly one clerk must exist after migration; the final next() returning false checks that
    // no second row follows.
    Query admin(t.db(), QStringLiteral("select id, Name, Nick, Nivo, preferences, Active, worker, Password from clerks"));
    admin.exec();
    QVERIFY(admin.next());
    QCOMPARE(admin.integer(0), qint64(1));
    QCOMPARE(admin.text(1), QStringLiteral("Administrator"));
    QCOMPARE(admin.text(2), QStringLiteral("Administrator"));
    QCOMPARE(admin.integer(3), qint64(0));
    // preferences holds a string of 42 '1' characters.
    QCOMPARE(admin.text(4), QString(42, u'1'));
    QCOMPARE(admin.boolean(5), true);
    QCOMPARE(admin.integer(6), qint64(1));
    QVERIFY(admin.isNull(7)); // no usable password
    QVERIFY(!admin.next());

    // The next clerk is numbered after the administrator.
    Query added(t.db(), QStringLiteral("insert into clerks (Name) values ('Мария') returning id"));
    added.exec();
    QVERIFY(added.next());
    QCOMPARE(added.integer(0), qint64(2));
}

// The next order number and the look-ups of an order by its number are index hits, not
// a reading of every order. On PostgreSQL, with sequential scans priced out, a plan
// still scans only when no index serves the statement.
void SchemaTest::orderLookUpsByNumberUseAnIndex_data()
{
    QTest::addColumn<QString>("statement");
    // Taking the maximum must be answered from an index on idPor, not by reading every order.
    QTest::newRow("next number") << "select max(idPor) from porychka";
    QTest::newRow("order by number") << "select 1 from porychka where idPor = 5";
    QTest::newRow("an order's columns") << "select TypeWarr, clientNames from porychka where idPor = 5";
    QTest::newRow("an order's change") << "update porychka set porState = 5 where idPor = 5";
}

namespace {

// The steps of a statement's plan on a new database, sequential scans priced out on
// PostgreSQL (where a small table is otherwise scanned by choice).
QStringList planOf(const QString &statement)
{
    // Each call builds its own migrated database, so the planner setting below does not reach
    // other tests.
    testing::MigratedDatabase t;
    const bool sqlite = t->engine() == store::Engine::SQLite;
    // enable_seqscan is a PostgreSQL setting and is sent only there.
    if (!sqlite)
        exec(t.db(), QStringLiteral("set enable_seqscan = off"));
    // SQLite's "explain query plan" returns the step text in its fourth column, index 3.
    // PostgreSQL's "explain" returns one text column per plan line.
    Query plan(t.db(), (sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + statement);
    plan.exec();
    QStringList steps;
    while (plan.next())
        steps << plan.text(sqlite ? 3 : 0);
    return steps;
}

} // namespace

void SchemaTest::orderLookUpsByNumberUseAnIndex()
{
    QFETCH(QString, statement);
    const QStringList steps = planOf(statement);
    QVERIFY(!steps.isEmpty());
    // The engine is asked again because the database planOf used is already gone; both calls name
    // the engine under test.
    const bool sqlite = testing::engineUnderTest() == store::Engine::SQLite;
    // A step containing the full-scan wording for porychka fails the row. The message prints the
    // whole plan.
    const QString scan = sqlite ? QStringLiteral("SCAN porychka") : QStringLiteral("Seq Scan on porychka");
    for (const QString &step : steps)
        QVERIFY2(!step.contains(scan), qPrintable(steps.join(u'\n')));
}

// Look-ups of a ledger's rows by the order they belong to go straight to those rows
// through the index named, not through every row of the supplier or client.
void SchemaTest::ledgerLookUpsByGroundUseTheirIndex_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("index");
    QTest::newRow("a guarantor's entries of an order")
        << "select coalesce(sum(Suma), 0) from payments where idDost = 1 and Notes = 'Поръчка № 5' and idVal = 1"
        << "payments_ground";
    QTest::newRow("the account an order was paid on")
        << "select idName from payClient where Notes = 'Поръчка № 5' order by id desc limit 1" << "payclient_notes";
}

void SchemaTest::ledgerLookUpsByGroundUseTheirIndex()
{
    QFETCH(QString, statement);
    QFETCH(QString, index);
    const QStringList steps = planOf(statement);
    // The index only has to appear somewhere in the plan text; other steps are not checked.
    QVERIFY2(steps.join(u'\n').contains(index), qPrintable(steps.join(u'\n')));
}
