/*
 * Checks the serial-number search and the part-moves report against rows written straight into the
 * tables. serialSearchText turns typed text into an optional condition, which SerialStock,
 * ReplacedSerials and SerialStockModel use to return matches a page at a time. PartMoves returns
 * the moves of a period in pages, each page continuing after the last row of the page before, and
 * names each move's condition by the sign of its amount. One test runs only the earlier migrations
 * and stores rows, then finishes migrating to check that search finds rows written before and
 * after.
 */
#include "stock/PartMoves.h"
#include "stock/SerialSearch.h"
#include "stock/SerialStock.h"
#include "orders/ReplacedSerials.h"
#include "StockFixture.h"
#include "store/Migrator.h"
#include "store/Schema.h"
#include "TestMain.h"

using store::Query;
using testing::StockDesk;

namespace {

// Inserts straight into PartSN, so the article id need not exist.
void addSerial(store::Database &db, qint64 part, const QString &sn, const QString &sn2 = {})
{
    Query(db, QStringLiteral("insert into PartSN (idPart, SN, SN2) values (:p, :sn, :sn2)"))
        .bind(QStringLiteral(":p"), part)
        .bind(QStringLiteral(":sn"), sn)
        .bind(QStringLiteral(":sn2"), sn2)
        .exec();
}

// One page of up to 100 serials for the condition made from the typed text, in the order the stock
// returns them.
QStringList serialsFound(stock::SerialStock &stock, const QString &typed)
{
    QStringList out;
    for (const stock::SerialInStock &r : stock.page(stock::serialSearchText(typed), nullptr, 100))
        out << r.serial;
    return out;
}

// Every move gets the same time of day; only the day, order, amount and serial vary.
void addMove(store::Database &db, qint64 part, qint64 clerk, qint64 amount, const QDate &day, qint64 order,
             const QString &serial = {})
{
    Query(db, QStringLiteral("insert into part_moves (idPart, idClerk, amnt, serial, data, idPor, chas) "
                             "values (:p, :c, :a, :s, :d, :o, :t)"))
        .bind(QStringLiteral(":p"), part)
        .bind(QStringLiteral(":c"), clerk)
        .bind(QStringLiteral(":a"), amount)
        .bind(QStringLiteral(":s"), serial)
        .bind(QStringLiteral(":d"), day)
        .bind(QStringLiteral(":o"), order)
        .bind(QStringLiteral(":t"), QTime(9, 30))
        .exec();
}

// Reads every page, passing the last row of each as the cursor for the next, until a page comes
// back empty. Each move becomes a '|'-joined line ending with its condition text.
QStringList moves(stock::PartMoves &report, const stock::PartMovesPeriod &period, int pageSize = 100)
{
    QStringList out;
    QList<stock::PartMove> page = report.page(period, nullptr, pageSize);
    while (!page.isEmpty()) {
        for (const stock::PartMove &m : page)
            out << QStringList{m.day.toString(Qt::ISODate), m.clerk, m.type, m.brand, m.part, QString::number(m.order),
                               m.warranty, QString::number(m.amount), m.serial, m.condition()}
                       .join(u'|');
        const stock::PartMove last = page.last();
        page = report.page(period, &last, pageSize);
    }
    return out;
}

} // namespace

class SerialsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // "-": no condition, every serial
        // Fewer than three non-blank characters, counted after trimming, give no condition, though
        // a typed star gives one even with two digits.
        QTest::newRow("one") << "3" << "-";
        QTest::newRow("two") << "35" << "-";
        QTest::newRow("two within blanks") << "  35  " << "-";
        QTest::newRow("blank") << "   " << "-";
        // A condition has exactly one star at each end, never doubled, and a star inside stays
        // where it was typed.
        QTest::newRow("three") << "351" << "*351*";
        QTest::newRow("three within blanks") << " 351 " << "*351*";
        QTest::newRow("star in front") << "*351" << "*351*";
        QTest::newRow("star at the end") << "351*" << "*351*";
        QTest::newRow("stars at both ends") << "*351*" << "*351*";
        QTest::newRow("star inside") << "35*1" << "*35*1*";
        QTest::newRow("two and a star") << "35*" << "*35*";
        // Wildcard characters, the quote and the backslash pass through unchanged; the stock
        // search below shows that % and _ are matched literally.
        QTest::newRow("percent, underscore, quote, backslash") << "1%_'\\" << "*1%_'\\*";
        QTest::newRow("cyrillic kept as typed") << "абв" << "*абв*";
    }

    void searchText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QCOMPARE(stock::serialSearchText(typed).value_or(QStringLiteral("-")), text);
    }

    void serialStockFindsByFragmentLiterallyAndWithoutCase()
    {
        StockDesk d;
        store::Database &db = d.t.db();
        // One article with a note in Opis and five serials, plus one serial whose article id 9999
        // does not exist.
        const qint64 display = d.article(QStringLiteral("Дисплей 3310"), d.display, d.nokia, 3);
        Query(db, QStringLiteral("update parts set Opis = 'оригинален' where id = :id")).bind(QStringLiteral(":id"), display).exec();
        addSerial(db, display, QStringLiteral("351234"), QStringLiteral("втори"));
        addSerial(db, display, QStringLiteral("999351"));
        addSerial(db, display, QStringLiteral("12%45"));
        addSerial(db, display, QStringLiteral("12a45"));
        addSerial(db, display, QStringLiteral("АБВГ-1"));
        addSerial(db, 9999, QStringLiteral("ORPHAN-1")); // its article is gone
        stock::SerialStock &stock = d.services.serials;

        // Leading or trailing stars change nothing, since the fragment is matched anywhere in the
        // serial.
        QCOMPARE(serialsFound(stock, QStringLiteral("351")), (QStringList{QStringLiteral("351234"), QStringLiteral("999351")}));
        QCOMPARE(serialsFound(stock, QStringLiteral("*351")), (QStringList{QStringLiteral("351234"), QStringLiteral("999351")}));
        QCOMPARE(serialsFound(stock, QStringLiteral("351*")), (QStringList{QStringLiteral("351234"), QStringLiteral("999351")}));
        // "2%4" matches only the serial holding a percent sign, and "2_4" matches none, so neither
        // acts as a wildcard.
        QCOMPARE(serialsFound(stock, QStringLiteral("2%4")), QStringList{QStringLiteral("12%45")});
        QCOMPARE(serialsFound(stock, QStringLiteral("2_4")), QStringList{});
        // A star inside matches any run: 12%45, 12a45 and 351234 each have a 2 followed later by a
        // 4.
        QCOMPARE(serialsFound(stock, QStringLiteral("2*4")).size(), 3);
        // Lower-case Cyrillic finds the upper-case serial, so case is ignored beyond ASCII.
        QCOMPARE(serialsFound(stock, QStringLiteral("бвг")), QStringList{QStringLiteral("АБВГ-1")});
        QCOMPARE(serialsFound(stock, QStringLiteral("orphan")), QStringList{QStringLiteral("ORPHAN-1")});
        // "35" and empty text give no condition and so list all six serials, the orphan included.
        QCOMPARE(serialsFound(stock, QStringLiteral("35")).size(), 6);
        QCOMPARE(serialsFound(stock, QString()).size(), 6);

        // With no condition the first row carries its article's type, name, Opis text as moreInfo
        // and second serial; the orphan comes last with empty part and type.
        const QList<stock::SerialInStock> all = stock.page(std::nullopt, nullptr, 100);
        QCOMPARE(all.first().type, QStringLiteral("Дисплей"));
        QCOMPARE(all.first().part, QStringLiteral("Дисплей 3310"));
        QCOMPARE(all.first().moreInfo, QStringLiteral("оригинален"));
        QCOMPARE(all.first().serial2, QStringLiteral("втори"));
        QCOMPARE(all.last().part, QString());
        QCOMPARE(all.last().type, QString());

        // The model's empty search also shows all six rows.
        stock::SerialStockModel model(stock);
        model.search(QString());
        QCOMPARE(model.rowCount(), 6);
    }

    // A database upgraded to the fragment indexes finds the serials it held before.
    void serialsStoredBeforeTheFragmentIndexesAreFound()
    {
        testing::TestDatabase t;
        // Only the migrations numbered below 13 run first, and the rows below are stored in that
        // older schema.
        std::vector<store::Migration> before;
        for (store::Migration &m : store::schemaMigrations())
            if (m.version < 13)
                before.push_back(std::move(m));
        store::Migrator(t.db(), std::move(before)).migrate();
        Query(t.db(), QStringLiteral("insert into PartSN (idPart, SN) values (1, 'OLD-12345')")).exec();
        Query(t.db(), QStringLiteral("insert into replaceSN (idPor, oldSN, newSN) values (7, 'ПРЕДИ-1', 'СЛЕД-2')")).exec();
        // After the remaining migrations, serials written before and after are both found, in
        // insertion order.
        store::Migrator(t.db()).migrate();
        Query(t.db(), QStringLiteral("insert into PartSN (idPart, SN) values (1, 'NEW-12345')")).exec();
        // The replacement's new serial changes after migrating; search follows the change, finding
        // the new value and no longer the old one.
        Query(t.db(), QStringLiteral("update replaceSN set newSN = 'СЛЕД-3'")).exec();

        stock::SerialStock stock(t.db());
        QCOMPARE(serialsFound(stock, QStringLiteral("2345")), (QStringList{"OLD-12345", "NEW-12345"}));
        orders::ReplacedSerials replaced(t.db());
        QCOMPARE(replaced.page(stock::serialSearchText(QStringLiteral("преди")), nullptr, 10).size(), 1);
        QCOMPARE(replaced.page(stock::serialSearchText(QStringLiteral("след-3")), nullptr, 10).size(), 1);
        QCOMPARE(replaced.page(stock::serialSearchText(QStringLiteral("след-2")), nullptr, 10).size(), 0);
        // A deleted serial drops out of the results as well.
        Query(t.db(), QStringLiteral("delete from PartSN where SN = 'OLD-12345'")).exec();
        QCOMPARE(serialsFound(stock, QStringLiteral("2345")), QStringList{"NEW-12345"});
    }

    void partMovesOfAPeriodWithTheirNames()
    {
        StockDesk d;
        store::Database &db = d.t.db();
        const qint64 board = d.article(QStringLiteral("Платка"), d.display, d.nokia);
        Query(db, QStringLiteral("insert into clerks (Name, Active, worker) values ('Петър', :y, 0)"))
            .bind(QStringLiteral(":y"), true)
            .exec();
        // The clerk's id is read back as the largest one in the table.
        const qint64 peter = testing::scalar(db, QStringLiteral("select max(id) from clerks"));
        // Orders 10 and 11 have warranty types 0 and 2, and order 12 has none.
        for (const auto &[number, warranty] : {std::pair{10, 0}, std::pair{11, 2}})
            Query(db, QStringLiteral("insert into porychka (idPor, PorDate, TypeWarr) values (:n, :d, :w)"))
                .bind(QStringLiteral(":n"), number)
                .bind(QStringLiteral(":d"), QDate(2026, 11, 1))
                .bind(QStringLiteral(":w"), warranty)
                .exec();
        Query(db, QStringLiteral("insert into porychka (idPor, PorDate, TypeWarr) values (12, :d, null)"))
            .bind(QStringLiteral(":d"), QDate(2026, 11, 1))
            .exec();
        // Five moves: one the day before the period, two on its first day, one on its last day
        // whose article, clerk and order do not exist, and one the day after.
        addMove(db, board, peter, -2, QDate(2026, 11, 30), 10, QStringLiteral("SN-1"));
        addMove(db, board, peter, 2, QDate(2026, 12, 1), 11);
        addMove(db, board, peter, 0, QDate(2026, 12, 1), 12);
        addMove(db, 9999, 9999, -1, QDate(2026, 12, 13), 777); // article, clerk and order gone
        addMove(db, board, peter, -1, QDate(2026, 12, 14), 10);
        stock::PartMoves &report = d.services.partMoves;

        // Both ends of the period are included. Warranty 0 and a missing warranty both read
        // "Негаранционен ремонт", and 2 reads "Външна гаранция"; the orphan keeps its order
        // number, with empty names.
        const QStringList period = moves(report, {QDate(2026, 12, 1), QDate(2026, 12, 13)});
        QCOMPARE(period, (QStringList{
                             "2026-12-01|Петър|Дисплей|NOKIA|Платка|11|Външна гаранция|2||Върната в склада",
                             "2026-12-01|Петър|Дисплей|NOKIA|Платка|12|Негаранционен ремонт|0||Върната в склада",
                             "2026-12-13|||||777||-1||Изтеглена от склада",
                         }));
        // An open start gives everything up to and including the end day, here the single earlier
        // move.
        QCOMPARE(moves(report, {{}, QDate(2026, 11, 30)}),
                 QStringList{"2026-11-30|Петър|Дисплей|NOKIA|Платка|10|Негаранционен ремонт|-2|SN-1|Изтеглена от склада"});
        // An open end gives everything from the start day on: the orphan and the later move.
        QCOMPARE(moves(report, {QDate(2026, 12, 13), {}}).size(), 2);
        // Without either day the whole table, also when read a row at a time.
        QCOMPARE(moves(report, {}, 1).size(), 5);
        // Paging one row at a time gives the same list as one page, so the cursor neither skips
        // nor repeats a move.
        QCOMPARE(moves(report, {}, 1), moves(report, {}));
    }

    void conditionBySignOfTheAmount_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("condition");
        // A negative amount reads as taken; zero and positive both read as returned.
        QTest::newRow("taken") << qint64(-2) << "Изтеглена от склада";
        QTest::newRow("zero") << qint64(0) << "Върната в склада";
        QTest::newRow("brought back") << qint64(2) << "Върната в склада";
    }

    void conditionBySignOfTheAmount()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, condition);
        QCOMPARE(stock::PartMove::condition(amount), condition);
    }
};

VEDRINA_TEST_MAIN(SerialsTest)

#include "tst_serials.moc"
