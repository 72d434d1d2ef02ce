/*
 * Tests SettingsStore, which keeps settings rows serialised as text in the single connect row with
 * id 1. It checks the first fill from the clock when nothing is stored, writes that are saved at
 * once and survive reconnecting, writes from two connections that merge, a legacy prefs table
 * moved into that row, malformed lines read as empty, and a serialise/parse round trip. Every test
 * calls load() before reading or writing.
 */
#include "tst_store.h"

#include "core/Clock.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "TestDatabase.h"

#include <QTest>

using core::Money;
using store::SettingRow;
using store::SettingsStore;

namespace {
// A fixed clock makes the first fill predictable: FirstTimeMonth reads 4 and FirstTimeYear the
// clock's year.
const core::FixedClock kClock(QDateTime(QDate(2026, 4, 15), QTime(9, 30)));

// Reads the raw stored text, or an empty QString when row 1 is missing. Tests parse it to compare
// with the rows in memory.
QString storedText(store::Database &db)
{
    store::Query q(db, QStringLiteral("select Special from connect where id = 1"));
    q.exec();
    return q.next() ? q.text(0) : QString();
}
} // namespace

void SettingsStoreTest::firstFillUsesTheClocksMonthAndYear()
{
    testing::MigratedDatabase t;
    SettingsStore settings(t.db(), kClock);
    settings.load();

    QStringList keys;
    for (const SettingRow &r : settings.rows())
        keys << r.key;
    QCOMPARE(keys, (QStringList{"FirstTimeMonth", "FirstTimeYear", "PrintSize", "AutoArchive", "Printer", "PrintFont",
                                "Taksa", "Prices", "Currency"}));
    QCOMPARE(settings.integer(QStringLiteral("FirstTimeMonth")), qint64(4));
    QCOMPARE(settings.integer(QStringLiteral("FirstTimeYear")), qint64(2026));
    QCOMPARE(settings.integer(QStringLiteral("PrintSize")), qint64(9));
    QCOMPARE(settings.str(QStringLiteral("Printer")), QStringLiteral("Windows Printer"));
    QCOMPARE(settings.str(QStringLiteral("PrintFont")), QStringLiteral("Arial"));
    QCOMPARE(settings.num(QStringLiteral("Taksa")), Money());
    // Index 6 is "Taksa" and index 0 is "FirstTimeMonth" in the first-fill order checked above.
    QVERIFY(settings.rows()[6].num.has_value()); // "Taksa" uses the num column, the others not
    QVERIFY(!settings.rows()[0].num.has_value());
    QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from connect")), qint64(1));

    // A later start finds the settings and fills nothing.
    core::FixedClock later(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    // A clock with a different month and year finds the same rows, so nothing was refilled or
    // overwritten.
    SettingsStore again(t.db(), later);
    again.load();
    QCOMPARE(again.rows(), settings.rows());
}

void SettingsStoreTest::everyWriteSavesAndSurvivesReopening()
{
    testing::MigratedDatabase t;
    {
        SettingsStore settings(t.db(), kClock);
        settings.load();
        // The parse accepts a comma as the decimal separator: "12,3456" compares equal to
        // "12.3456".
        settings.setNum(QStringLiteral("Taksa"), *Money::parse(QStringLiteral("12,3456")));
        settings.setInteger(QStringLiteral("Currency"), 1);
        // Setting a key that is not present adds a row, which brings the nine first-fill rows to
        // ten.
        settings.setStr(QStringLiteral("Note"), QStringLiteral("бележка"));
        QCOMPARE(settings.num(QStringLiteral("Taksa")), *Money::parse(QStringLiteral("12.3456")));
    }
    // Reconnecting drops the first connection, so the reopened store sees only what was saved to
    // the database.
    t.reconnect();
    SettingsStore reopened(t.db(), kClock);
    reopened.load();
    QCOMPARE(reopened.num(QStringLiteral("Taksa")), *Money::parse(QStringLiteral("12.3456")));
    QCOMPARE(reopened.integer(QStringLiteral("Currency")), qint64(1));
    QCOMPARE(reopened.str(QStringLiteral("Note")), QStringLiteral("бележка"));
    QCOMPARE(reopened.rows().size(), 10);
    // Missing keys read as an empty string and 0 rather than failing.
    QCOMPARE(reopened.str(QStringLiteral("Missing")), QString());
    QCOMPARE(reopened.integer(QStringLiteral("Missing")), qint64(0));
    QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from connect")), qint64(1));

    // The maintenance grid edits and removes rows by id.
    SettingRow currency = reopened.rows()[8];
    QCOMPARE(currency.key, QStringLiteral("Currency"));
    currency.integer = 0;
    reopened.saveRow(currency);
    // A row with id 0 is added and numbered 11, one past the ten existing rows.
    reopened.saveRow(SettingRow{0, QStringLiteral("Added"), QStringLiteral("x"), {}, {}, {}});
    QCOMPARE(reopened.rows().last().id, qint64(11));
    reopened.removeRow(reopened.rows().last().id);
    QCOMPARE(reopened.integer(QStringLiteral("Currency")), qint64(0));
    QVERIFY(!reopened.contains(QStringLiteral("Added")));
    // The stored text parses back to exactly the rows in memory, so saveRow and removeRow write
    // through at once.
    QCOMPARE(SettingsStore::parse(storedText(t.db())), reopened.rows());
}

void SettingsStoreTest::writesFromTwoWorkstationsKeepBoth()
{
    testing::MigratedDatabase t;
    // A second connection to the same database stands in for another workstation.
    auto second = t.connectAgain();
    SettingsStore here(t.db(), kClock);
    SettingsStore there(*second, kClock);
    here.load();
    there.load();
    // "there" loaded before this write, so its later save must merge with the stored text rather
    // than write back its stale copy.
    here.setInteger(QStringLiteral("Prices"), 1);
    there.setInteger(QStringLiteral("Currency"), 1); // does not put "Prices" back to 0
    SettingsStore fresh(t.db(), kClock);
    fresh.load();
    QCOMPARE(fresh.integer(QStringLiteral("Prices")), qint64(1));
    QCOMPARE(fresh.integer(QStringLiteral("Currency")), qint64(1));
}

void SettingsStoreTest::legacyPrefsTableMovesIntoTheSettingsRow()
{
    testing::MigratedDatabase t;
    // The braced types are placeholders that runDdl fills in for the engine.
    store::Migrator::runDdl(t.db(), {QStringLiteral(
        "create table prefs (id {int}, \"key\" {text}, str {text}, num {real}, \"int\" {int}, reg {text})")});
    const auto add = [&](int id, const QString &key, const QVariant &str, const QVariant &num, const QVariant &integer) {
        store::Query q(t.db(), QStringLiteral("insert into prefs (id, \"key\", str, num, \"int\") values (:id, :k, :s, :n, :i)"));
        q.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":k"), key);
        // Null QVariants are bound as SQL null, so each legacy row fills only its own value
        // column.
        str.isNull() ? q.bindNull(QStringLiteral(":s")) : q.bind(QStringLiteral(":s"), str.toString());
        num.isNull() ? q.bindNull(QStringLiteral(":n")) : q.bind(QStringLiteral(":n"), num.toString());
        integer.isNull() ? q.bindNull(QStringLiteral(":i")) : q.bind(QStringLiteral(":i"), integer.toLongLong());
        q.exec();
    };
    add(1, QStringLiteral("FirstTimeMonth"), {}, {}, 3);
    add(2, QStringLiteral("FirstTimeYear"), {}, {}, 2005);
    add(3, QStringLiteral("Taksa"), {}, QStringLiteral("5.5"), {});
    add(4, QStringLiteral("PrintFont"), QStringLiteral("Arial"), {}, {});

    SettingsStore settings(t.db(), kClock);
    settings.load();
    QCOMPARE(settings.rows().size(), 4); // moved, not first-filled
    QCOMPARE(settings.integer(QStringLiteral("FirstTimeMonth")), qint64(3));
    QCOMPARE(settings.integer(QStringLiteral("FirstTimeYear")), qint64(2005));
    QCOMPARE(settings.num(QStringLiteral("Taksa")), *Money::parse(QStringLiteral("5.5")));
    QCOMPARE(settings.str(QStringLiteral("PrintFont")), QStringLiteral("Arial"));
    // The prefs table is dropped once its rows have moved.
    QVERIFY(!t->hasTable(QStringLiteral("prefs")));
    QCOMPARE(SettingsStore::parse(storedText(t.db())), settings.rows());
}

void SettingsStoreTest::malformedValuesReadAsEmpty()
{
    testing::MigratedDatabase t;
    // The stored text is tab-separated under a header line. A bad number reads as zero, a line
    // without tabs is skipped, and valid lines after it still load.
    store::Query(t.db(), QStringLiteral("insert into connect (id, Special) values (1, :s)"))
        .bind(QStringLiteral(":s"), QStringLiteral("id\tkey\tstr\tnum\tint\treg\n"
                                                   "1\tTaksa\t\tabc\t\t\n"
                                                   "2\tCurrency\t\t\t1x\t\n"
                                                   "garbage line without tabs\n"
                                                   "3\tPrices\t\t\t1\t\n"))
        .exec();
    SettingsStore settings(t.db(), kClock);
    settings.load();
    QCOMPARE(settings.num(QStringLiteral("Taksa")), Money());
    QCOMPARE(settings.integer(QStringLiteral("Currency")), qint64(0));
    QCOMPARE(settings.integer(QStringLiteral("Prices")), qint64(1));
    QVERIFY(!settings.contains(QStringLiteral("FirstTimeMonth"))); // not empty, so no first fill
}

void SettingsStoreTest::textRoundTripsAwkwardCharacters()
{
    // Tabs, newlines, a literal backslash-n, a carriage return, quotes, negative money, a negative
    // integer and null fields must all survive serialise then parse unchanged, so serialise has to
    // escape its own separators.
    const QList<SettingRow> rows{
        {1, QStringLiteral("a\tb"), QStringLiteral("line1\nline2\\n\r"), Money::fromUnits(-1), std::nullopt, QStringLiteral("'\"")},
        {7, QStringLiteral("Празно"), QString(), std::nullopt, qint64(-42), QString()},
    };
    QCOMPARE(SettingsStore::parse(SettingsStore::serialise(rows)), rows);
}
