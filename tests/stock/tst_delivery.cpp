/*
 * Exercises the stock delivery workflow end to end against a test database. DeliveryDesk extends
 * the stock fixture with one recorded supplier and the day's exchange rates. Each slot of
 * DeliveryTest builds its own desk, puts lines on a stock::Delivery, records it and reads the
 * parts, sprDost, PartSN, kasa and payments tables back as pipe-joined rows. Other slots cover
 * line validation, price proposals, serial checks, supplier upkeep, returns to a supplier, the
 * delivery report, price corrections and, on PostgreSQL, row-locking order and concurrent
 * workstations. Amounts are compared in stored units, 10000 per whole unit of a currency, so 3.333
 * reads back as 33300.
 */
#include "StockFixture.h"
#include "store/Retry.h"
#include "store/Transaction.h"
#include "TestMain.h"

#include <QAtomicInt>

#include <optional>
#include <thread>

using core::Money;
using store::Currency;
using testing::ok;
using testing::rows;
using testing::scalar;
using testing::StockDesk;

namespace {

// The day and time every delivery, cash and payment row is stamped with; the expected rows spell
// them out literally, so changing either means changing those strings too.
const QDate kToday(2026, 12, 13);
const QTime kNow(10, 30, 0);
// Clerk id passed to every record call; it comes back as the UserID of kasa rows, the last field
// of the 'kasa' ledger lines.
constexpr qint64 kClerk = 7;

// Parses a literal amount; the text must be valid, because the parsed optional is dereferenced
// without a check.
Money lv(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The stock's desk with a supplier and the day's rates (USD 2, EUR 1.95583).
struct DeliveryDesk : StockDesk
{
    // Recorded through the suppliers service, so it has a real id; the apostrophe and double
    // quotes in the name must survive into cash notes and the report's serial search, which later
    // expected strings check.
    stock::Supplier supplier = ok(services.suppliers.record({0, QStringLiteral("O'Neil \"Parts\""), {}, false}));
    // USD at 2 leva and EUR at 1.95583 leva: with these, 10 USD is 20 leva and 70 leva is 35.79
    // EUR.
    store::DayRates rates{core::Rate::fromWhole(2), *core::Rate::parse(u"1.95583")};

    DeliveryDesk()
    {
        // Writes the same two rates into valcourse for the test day, keeping the table in line
        // with the rates handed to multi-currency deliveries.
        store::Query(t.db(), QStringLiteral("insert into valcourse (Data, USD, EUR) values (:d, :u, :e)"))
            .bind(QStringLiteral(":d"), kToday)
            .bind(QStringLiteral(":u"), rates.usd)
            .bind(QStringLiteral(":e"), rates.eur)
            .exec();
    }

    // Starts a delivery from the fixture supplier on the test day; only a multi-currency delivery
    // gets the rates up front, so a single-currency one has none until setRates is called.
    stock::Delivery delivery(bool multiCurrency = true)
    {
        return services.startDelivery({multiCurrency, true, true}, supplier, kToday,
                                      multiCurrency ? std::optional(rates) : std::nullopt);
    }

    // Overwrites an article's stock amount, average cost and cost currency directly in parts,
    // without the services, to set the stock a delivery is averaged against.
    void setStock(qint64 id, qint64 amount, const Money &price, Currency currency)
    {
        store::Query(t.db(), QStringLiteral("update parts set amnt = :a, inPrice = :p, ipVal = :c where id = :id"))
            .bind(QStringLiteral(":a"), amount)
            .bind(QStringLiteral(":p"), price)
            .bind(QStringLiteral(":c"), store::code(currency))
            .bind(QStringLiteral(":id"), id)
            .exec();
    }

    // A line priced in the given currency, with order price 100 and sale price 120 in leva; those
    // read back as outPrice 1000000 and salePrice 1200000 with opVal 1.
    static stock::DeliveryLineForm line(qint64 part, const char *in, qint64 count, Currency currency = Currency::Leva,
                                        QStringList serials = {})
    {
        return {part, lv(in), currency, lv("100"), lv("120"), Currency::Leva, count, serials};
    }

    // Reads kasa and payments together, sorted by table name and then by amount ascending, so
    // within each table negative sums come before positive ones; the seventh field is the clerk
    // for kasa rows and the supplier id for payments rows.
    QStringList ledger()
    {
        store::Query q(t.db(), QStringLiteral("select 'kasa', Data, Chas, Suma, idVal, Notes, UserID from kasa "
                                              "union all select 'payments', data, chas, Suma, idVal, Notes, idDost "
                                              "from payments order by 1, 4"));
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringList{q.text(0), q.date(1).toString(Qt::ISODate), q.time(2).toString(Qt::ISODate),
                               q.text(3), q.text(4), q.text(5), q.text(6)}
                       .join(u'|');
        return out;
    }
};

} // namespace

// Each slot builds a fresh DeliveryDesk, so no slot relies on rows another one left behind.
class DeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the stock before the delivery, the delivered line, and the expected amount
    // and average cost; the currency columns hold the codes compared with ipVal, 1 for leva and 2
    // for dollars as the rows' results show.
    void theCostIsTheAverageOfStockAndDelivery_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<QString>("stockPrice");
        QTest::addColumn<int>("stockCurrency");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("currency");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<int>("costCurrency");
        QTest::newRow("same currency") << 5ll << "10" << 1 << 5ll << "12" << 1 << 10ll << "11.0000" << 1;
        // 2 at 10 USD is 40 leva, plus 2 at 20 leva is another 40, so 80 / 4 = 20 leva.
        QTest::newRow("through leva") << 2ll << "10" << 2 << 2ll << "20" << 1 << 4ll << "20.0000" << 1;
        QTest::newRow("no stock") << 0ll << "10" << 1 << 3ll << "7.5" << 1 << 3ll << "7.5000" << 1;
        // Stock costed at 0 is left out of the average: 2 × 5 / 2 = 5, not (0 + 10) / 5 = 2.
        QTest::newRow("stock without cost") << 3ll << "0" << 1 << 2ll << "5" << 1 << 5ll << "5.0000" << 1;
        // (10 + 2 × 10.01) / 3 = 10.00666… is rounded to whole cents, 10.01.
        QTest::newRow("rounded to cents") << 1ll << "10" << 1 << 2ll << "10.01" << 1 << 3ll << "10.0100" << 1;
        // (2 × 1 + 1 × 2) / 3 = 1.333… rounds down to 1.33.
        QTest::newRow("a third") << 2ll << "1" << 1 << 1ll << "2" << 1 << 3ll << "1.3300" << 1;
        // 4 leva plus 4 USD = 8 leva makes 12 / 2 = 6 leva, kept as 3 USD in the delivered line's
        // currency.
        QTest::newRow("into dollars") << 1ll << "4" << 1 << 1ll << "4" << 2 << 2ll << "3.0000" << 2;
    }
    // Records the single line and reads the one parts row back; the expected cost is turned into
    // units so it compares with the stored integer.
    void theCostIsTheAverageOfStockAndDelivery()
    {
        QFETCH(qint64, stock);
        QFETCH(QString, stockPrice);
        QFETCH(int, stockCurrency);
        QFETCH(qint64, count);
        QFETCH(QString, price);
        QFETCH(int, currency);
        QFETCH(qint64, amount);
        QFETCH(QString, cost);
        QFETCH(int, costCurrency);
        DeliveryDesk d;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        d.setStock(id, stock, *Money::parse(stockPrice), Currency(stockCurrency));
        auto delivery = d.delivery();
        // Order and sale prices of 200 leva stay above every delivered price in the rows, even 20
        // USD = 40 leva, so no row is refused at putLine.
        stock::DeliveryLineForm form{id, Money::parse(price), Currency(currency), lv("200"), lv("200"), Currency::Leva,
                                     count, {}};
        ok(delivery.putLine(form));
        QVERIFY(delivery.record(false, kToday, kNow, kClerk));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt, inPrice, ipVal from parts"), 3),
                 QStringList{QStringLiteral("%1|%2|%3").arg(amount).arg(Money::parse(cost)->units()).arg(costCurrency)});
    }

    // A delivery of a plain and a serialised article, on credit and paid at once: the
    // article rows, the log (one row per serial number), the shelf and the ledger.
    void recordingWritesTheRowsOfTheEvent()
    {
        // Both payment modes use the same lines; only the ledger rows and the USD balance differ.
        for (const bool paidNow : {false, true}) {
            DeliveryDesk d;
            const qint64 plain = d.article(QStringLiteral("Батерия BL-5C"), d.battery, d.nokia);
            const qint64 screen = d.article(QStringLiteral("Дисплей 6310"), d.display, d.nokia);
            auto delivery = d.delivery();
            // 3 pieces at 3.333 leva, stored per piece as 33300 units.
            ok(delivery.putLine(d.line(plain, "3.333", 3)));
            // Three serial numbers typed for a line that says five: three pieces come.
            ok(delivery.putLine({screen, lv("10"), Currency::Usd, lv("40"), lv("45"), Currency::Leva, 5,
                                 {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A\\3")}}));
            // putLine lowered the count to the number of serials typed, so the record below moves
            // 3 pieces, not 5.
            QCOMPARE(delivery.lines().at(1).count, qint64(3));
            QVERIFY(delivery.record(paidNow, kToday, kNow, kClerk));
            // A successful record clears the list, unlike the failed one in
            // aFailureWritesNothingAndKeepsTheList.
            QVERIFY(delivery.isEmpty());
            auto &db = d.t.db();
            // Costs keep their line's currency (ipVal 1 leva, 2 USD), while order and sale prices
            // carry opVal 1 because both lines give those in leva.
            QCOMPARE(rows(db, QStringLiteral("select id, amnt, inPrice, ipVal, outPrice, salePrice, opVal from parts order by id"), 7),
                     (QStringList{QStringLiteral("%1|3|33300|1|1000000|1200000|1").arg(plain),
                                  QStringLiteral("%1|3|100000|2|400000|450000|1").arg(screen)}));
            const QString s = QString::number(d.supplier.id);
            // The plain line is one log row of 3 with an empty serial; each serial of the screen
            // line is a row of 1, all at 10 USD; idDost is the supplier.
            QCOMPARE(rows(db, QStringLiteral("select partID, Data, Price, idVal, amnt, serial, idDost from sprDost order by id"), 7),
                     (QStringList{QStringLiteral("%1|2026-12-13|33300|1|3||%2").arg(plain).arg(s),
                                  QStringLiteral("%1|2026-12-13|100000|2|1|A1|%2").arg(screen).arg(s),
                                  QStringLiteral("%1|2026-12-13|100000|2|1|A2|%2").arg(screen).arg(s),
                                  QStringLiteral("%1|2026-12-13|100000|2|1|A\\3|%2").arg(screen).arg(s)}));
            // The backslash in the third serial is stored as typed.
            QCOMPARE(rows(db, QStringLiteral("select idPart, SN from PartSN order by id"), 2),
                     (QStringList{QStringLiteral("%1|A1").arg(screen), QStringLiteral("%1|A2").arg(screen),
                                  QStringLiteral("%1|A\\3").arg(screen)}));
            // 3 × 3.333 = 9.999 is rounded once, as the account gets it.
            QStringList ledger{QStringLiteral("payments|2026-12-13|10:30:00|100000|1|Доставка от 13.12.2026|") + s,
                               QStringLiteral("payments|2026-12-13|10:30:00|300000|2|Доставка от 13.12.2026|") + s};
            // Paid at once, each currency also gets a negative kasa row for the clerk and a
            // negative payments row cancelling its credit row, so the USD balance comes out zero;
            // the sort by amount puts the −30 USD rows before the −10 leva ones.
            if (paidNow)
                ledger = QStringList{
                    QStringLiteral("kasa|2026-12-13|10:30:00|-300000|2|Доставка от O'Neil \"Parts\" на 13.12.2026|7"),
                    QStringLiteral("kasa|2026-12-13|10:30:00|-100000|1|Доставка от O'Neil \"Parts\" на 13.12.2026|7"),
                    QStringLiteral("payments|2026-12-13|10:30:00|-300000|2|Плащане доставка от 13.12.2026|") + s,
                    QStringLiteral("payments|2026-12-13|10:30:00|-100000|1|Плащане доставка от 13.12.2026|") + s,
                    ledger[0], ledger[1]};
            QCOMPARE(d.ledger(), ledger);
            // 30 USD owed when on credit, nothing when paid.
            QCOMPARE(store::supplierBalance(db, d.supplier.id, Currency::Usd), paidNow ? Money() : lv("30"));
        }
    }

    // A serial number another workstation shelved meanwhile fails the event after its
    // stock, prices and log were written: none of it stays, and the list is kept.
    void aFailureWritesNothingAndKeepsTheList()
    {
        DeliveryDesk d;
        // The plain article starts with 2 in stock, which the parts check after the failure
        // expects unchanged.
        const qint64 plain = d.article(QStringLiteral("Батерия"), d.battery, d.nokia, 2);
        const qint64 screen = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        auto delivery = d.delivery();
        ok(delivery.putLine(d.line(plain, "5", 4)));
        ok(delivery.putLine(d.line(screen, "5", 1, Currency::Leva, {QStringLiteral("SN-1")})));
        // The clash is placed on another article and in lower case, so the serial check at record
        // time spans all articles and ignores case.
        d.services.levels.addSerial(plain, QStringLiteral("sn-1"));
        // Paid at once, so the failure must also undo cash and payment rows.
        const auto refused = delivery.record(true, kToday, kNow, kClerk);
        QVERIFY(!refused);
        QVERIFY(refused.error().text.startsWith(QStringLiteral("Такъв сериен номер вече съществува в базата данни!")));
        // Both lines stay on the list for another attempt.
        QCOMPARE(delivery.lines().size(), 2);
        auto &db = d.t.db();
        QCOMPARE(rows(db, QStringLiteral("select amnt, inPrice from parts order by id"), 2),
                 (QStringList{QStringLiteral("2|0"), QStringLiteral("0|0")}));
        for (const char *table : {"sprDost", "kasa", "payments"})
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from ") + QLatin1String(table)), qint64(0));
        // Only the serial added above remains; the delivery's SN-1 was not kept.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from PartSN")), qint64(1));
        // Once the clash is gone, the same list records.
        store::Query(db, QStringLiteral("delete from PartSN")).exec();
        // Same delivery object and lines: 2 in stock + 4 + 1 = 7 pieces.
        QVERIFY(delivery.record(true, kToday, kNow, kClerk));
        QCOMPARE(scalar(db, QStringLiteral("select sum(amnt) from parts")), qint64(7));
    }

    // Each row breaks one rule while the rules checked before it hold, so the field and message
    // show which check fires; an empty field means the line is accepted.
    void theLineDialogChecksInItsOrder_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("no price") << "" << "1" << "10" << "10" << "inPrice" << "доставната цена трябва да е положително число!";
        QTest::newRow("zero price") << "0" << "1" << "10" << "10" << "inPrice" << "доставната цена трябва да е положително число!";
        QTest::newRow("no count") << "5" << "0" << "10" << "10" << "count" << "количеството трябва да е положително число!";
        QTest::newRow("no order price") << "5" << "1" << "" << "10" << "outPrice" << "цената в поръчка трябва да е положително число!";
        QTest::newRow("no sale price") << "5" << "1" << "10" << "-1" << "salePrice" << "продажната цена трябва да е положително число!";
        QTest::newRow("sale price equal") << "5" << "1" << "10" << "5" << "inPrice"
                                          << "доставната цена е по-голяма или равна на продажната или цената в поръчка!";
        // The in price is compared after converting order and sale prices: 2.5 USD at 2 leva is
        // 5.00 leva, so 5.01 leva is refused and 4.99 in the next row passes.
        QTest::newRow("dearer than dollars") << "5.01" << "1" << "2.5" << "2.5" << "inPrice"
                                             << "доставната цена е по-голяма или равна на продажната или цената в поръчка!";
        QTest::newRow("cheaper than dollars") << "4.99" << "1" << "2.5" << "2.5" << "" << "";
    }
    void theLineDialogChecksInItsOrder()
    {
        QFETCH(QString, in);
        QFETCH(QString, count);
        QFETCH(QString, out);
        QFETCH(QString, sale);
        QFETCH(QString, field);
        QFETCH(QString, text);
        DeliveryDesk d;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        auto delivery = d.delivery();
        // Only the two dollar rows, picked by their tags, give order and sale prices in USD.
        const Currency outCurrency = QTest::currentDataTag() == QByteArray("dearer than dollars")
                                             || QTest::currentDataTag() == QByteArray("cheaper than dollars")
                                         ? Currency::Usd
                                         : Currency::Leva;
        const auto put = delivery.putLine(
            {id, Money::parse(in), Currency::Leva, Money::parse(out), Money::parse(sale), outCurrency, count.toLongLong(), {}});
        if (field.isEmpty()) {
            QVERIFY(put);
            return;
        }
        QVERIFY(!put);
        QCOMPARE(put.error().field, field);
        // Every refusal carries the common prefix, the caption and the offending field name.
        QCOMPARE(put.error().text, QStringLiteral("Грешно въведени данни - ") + text);
        QCOMPARE(put.error().caption, QStringLiteral("Грешка"));
        // A refused line is not added to the list.
        QVERIFY(delivery.isEmpty());
    }

    void aLineStartsFromTheLastPriceAndIsListedOnce()
    {
        DeliveryDesk d;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        // A 20 % discount for the article's brand and type, which propose hands back with the
        // proposed line.
        ok(d.catalogue.recordDiscount({0, d.nokia, d.display, core::Rate::fromWhole(20), {}, {}, {}}));
        // Two deliveries on credit, at 8 and then 9 EUR; the proposal must come from the later
        // one.
        for (const char *price : {"8", "9"}) {
            auto delivery = d.delivery();
            ok(delivery.putLine({id, lv(price), Currency::Eur, lv("30"), lv("35"), Currency::Usd, 1, {}}));
            QVERIFY(delivery.record(false, kToday, kNow, kClerk));
        }
        auto delivery = d.delivery();
        // Proposed from the last delivery: in price and currency, order and sale prices with their
        // currency, and a count of 1.
        const auto proposal = ok(delivery.propose(id));
        QCOMPARE(proposal.line.inPrice, lv("9"));
        QCOMPARE(proposal.line.inCurrency, Currency::Eur);
        QCOMPARE(proposal.line.outPrice, lv("30"));
        QCOMPARE(proposal.line.salePrice, lv("35"));
        QCOMPARE(proposal.line.outCurrency, Currency::Usd);
        QCOMPARE(proposal.line.count, qint64(1));
        QCOMPARE(proposal.discount, core::Rate::fromWhole(20));
        // With leva alone every code is 1.
        QCOMPARE(ok(d.delivery(false).propose(id)).line.inCurrency, Currency::Leva);
        ok(delivery.putLine({id, lv("9"), Currency::Eur, lv("30"), lv("35"), Currency::Usd, 1, {}}));
        // Once the article is on this delivery's list, proposing it again is refused instead of
        // listing it twice.
        QCOMPARE(delivery.propose(id).error(), stock::Delivery::alreadyListed());
        // Price helpers: 35 USD → leva → EUR; a markup of 25 %; a discount of 20 %.
        QCOMPARE(ok(delivery.convertSalePrices(lv("35"), lv("35"), Currency::Usd, Currency::Eur)).first, lv("35.79"));
        // 8.01 × 1.25 = 10.0125, rounded to 10.01.
        QCOMPARE(ok(delivery.markedUp(lv("8.01"), Currency::Leva, core::Rate::fromWhole(25), Currency::Leva)), lv("10.01"));
        // 35 less 20 % is 28.
        QCOMPARE(stock::Delivery::discounted(lv("35"), core::Rate::fromWhole(20)), lv("28"));
    }

    void aNewArticleOfADeliveryNeedsItsBrandToo()
    {
        DeliveryDesk d;
        // Takes only the error, so each form passed to it must be refused.
        const auto refusal = [&](const stock::ArticleForm &form) { return stock::Delivery::recordArticle(d.catalogue, form).error(); };
        // A name of only a space counts as empty.
        QCOMPARE(refusal({0, QStringLiteral(" "), d.display, d.nokia, {}, {}, {}, {}}).text,
                 QStringLiteral("Моля въведете означение за частта!"));
        // A zero type or brand id counts as none chosen and is reported on that field.
        QCOMPARE(refusal({0, QStringLiteral("Дисплей"), 0, d.nokia, {}, {}, {}, {}}).field, QStringLiteral("type"));
        QCOMPARE(refusal({0, QStringLiteral("Дисплей"), d.display, 0, {}, {}, {}, {}}).field, QStringLiteral("brand"));
        QVERIFY(stock::Delivery::recordArticle(d.catalogue, {0, QStringLiteral("Дисплей"), d.display, d.nokia, {}, {}, {}, {}}));
    }

    void serialNumbersAreRefusedWhenRepeatedOrShelved()
    {
        DeliveryDesk d;
        const qint64 a = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        const qint64 b = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        // Article b has one serial on the shelf and another typed on this delivery; article a is
        // checked against both and against the list passed in.
        d.services.levels.addSerial(b, QStringLiteral("ШЕЛФ-1"));
        auto delivery = d.delivery();
        ok(delivery.putLine(d.line(b, "5", 1, Currency::Leva, {QStringLiteral("X-9")})));
        const QString invalid = QStringLiteral("Невалиден сериен номер!\nвече е въведен в таблицата или не сте въвели нищо в полето!");
        QCOMPARE(delivery.checkSerial(a, QStringLiteral("  "), {}).error().text, invalid);
        // The third argument holds serials already typed for this line: q1 repeats Q1 there,
        // ignoring case.
        QCOMPARE(delivery.checkSerial(a, QStringLiteral("q1"), {QStringLiteral("Q1")}).error().text, invalid);
        // x-9 is already on the other line of this delivery, again ignoring case.
        QCOMPARE(delivery.checkSerial(a, QStringLiteral("x-9"), {}).error().text, invalid);
        // A shelved serial matches across articles and across Cyrillic case, and has a message of
        // its own.
        QCOMPARE(delivery.checkSerial(a, QStringLiteral("шелф-1"), {}).error().text,
                 QStringLiteral("Такъв сериен номер вече съществува в базата данни!"));
        // Accepted input comes back trimmed, keeping the quote, backslash and slash.
        QCOMPARE(ok(delivery.checkSerial(a, QStringLiteral(" 12'\\/ "), {})), QStringLiteral("12'\\/"));
    }

    void singleCurrencyAsksRatesOnlyForStockCostedElsewhere()
    {
        DeliveryDesk d;
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        auto delivery = d.delivery(false);
        // The article has no stock yet, so a line in leva needs no rates.
        ok(delivery.putLine(d.line(id, "5", 1)));
        QVERIFY(!delivery.needsRates());
        // Now 2 pieces costed in USD must be converted to be averaged, so rates are needed.
        d.setStock(id, 2, lv("3"), Currency::Usd);
        QVERIFY(delivery.needsRates());
        // Without rates recording fails before any log row is written.
        QVERIFY(!delivery.record(false, kToday, kNow, kClerk));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from sprDost")), qint64(0));
        delivery.setRates(d.rates);
        QVERIFY(delivery.record(false, kToday, kNow, kClerk));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt, inPrice, ipVal from parts"), 3),
                 QStringList{QStringLiteral("3|56700|1")}); // (2 × 6 + 5) / 3 = 5.67
    }

    void suppliersKeepNamesTheirWarrantyOrdersUse()
    {
        DeliveryDesk d;
        stock::Suppliers &suppliers = d.services.suppliers;
        // True because the fixture has already recorded one supplier.
        QVERIFY(suppliers.any());
        QCOMPARE(suppliers.record({0, QStringLiteral("  "), {}, false}).error().field, QStringLiteral("name"));
        // Names are compared trimmed and ignoring case, so this repeats the fixture supplier.
        QCOMPARE(suppliers.record({0, QStringLiteral(" o'neil \"PARTS\" "), {}, false}).error().text,
                 QStringLiteral("Такъв доставчик вече е въведен!"));
        // The name is stored trimmed.
        auto guarantor = ok(suppliers.record({0, QStringLiteral(" Гарант ООД "), QStringLiteral("София"), true}));
        QCOMPARE(guarantor.name, QStringLiteral("Гарант ООД"));
        // A warranty order naming the guarantor by its name text is what locks the name and the
        // guarantor flag below.
        store::Query(d.t.db(), QStringLiteral("insert into porychka (idPor, WarName) values (1, :n)"))
            .bind(QStringLiteral(":n"), guarantor.name)
            .exec();
        const QString refusal = QStringLiteral("Не може да редактирате името или статуса на гарант,\n"
                                               "тъй като на този доставчик има гаранционни поръчки!");
        // Both a rename and dropping the guarantor flag are refused while such an order exists.
        for (const stock::Supplier &change : {stock::Supplier{guarantor.id, QStringLiteral("Друг"), {}, true},
                                              stock::Supplier{guarantor.id, guarantor.name, {}, false}})
            QCOMPARE(suppliers.record(change).error().text, refusal);
        // Changing only the info is allowed.
        ok(suppliers.record({guarantor.id, guarantor.name, QStringLiteral("Пловдив"), true}));
        QCOMPARE(suppliers.byId(guarantor.id)->info, QStringLiteral("Пловдив"));
        // The fixture supplier has no warranty orders, so it can be renamed and made a guarantor.
        QCOMPARE(ok(suppliers.record({d.supplier.id, QStringLiteral("Нов"), {}, true})).name, QStringLiteral("Нов"));
        // Two suppliers: the renamed fixture one and the guarantor.
        QCOMPARE(suppliers.all().size(), 2);
    }

    // Three pieces last delivered at 4.50 USD: the account lowered, or the cash refunded.
    void aReturnTakesPiecesOffAndSettlesWithTheSupplier()
    {
        for (const bool cash : {false, true}) {
            DeliveryDesk d;
            const qint64 id = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
            // An article that was never delivered cannot be returned.
            QCOMPARE(d.services.returns.start(id).error(), stock::SupplierReturn::neverDelivered());
            auto delivery = d.delivery();
            // 5 at 4.50 USD on credit puts 22.50 USD, 225000 units, on the account.
            ok(delivery.putLine({id, lv("4.5"), Currency::Usd, lv("20"), lv("20"), Currency::Leva, 5, {}}));
            QVERIFY(delivery.record(false, kToday, kNow, kClerk));
            const auto start = ok(d.services.returns.start(id));
            QCOMPARE(start.suppliers, QList<stock::Supplier>{d.supplier});
            QCOMPARE(start.inStock, qint64(5));
            // Asking back more than the 5 in stock is refused with the not-in-stock message.
            const auto tooMany = d.services.returns.record({id, d.supplier.id, 6, {}, cash}, kToday, kNow, kClerk);
            QCOMPARE(tooMany.error().text, QStringLiteral("Артикулът не е намерен в наличността!"));
            // 3 × 4.50 = 13.50 USD, 135000 units, settled at the last delivery price.
            QVERIFY(d.services.returns.record({id, d.supplier.id, 3, {}, cash}, kToday, kNow, kClerk));
            QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts")), qint64(2));
            const QString s = QString::number(d.supplier.id);
            QStringList ledger{QStringLiteral("payments|2026-12-13|10:30:00|225000|2|Доставка от 13.12.2026|") + s};
            // In cash a positive kasa row for the clerk; on account a negative payments row, which
            // the sort by amount puts before the 225000 row.
            if (cash)
                ledger.prepend(QStringLiteral("kasa|2026-12-13|10:30:00|135000|2|Анулирана доставка от O'Neil \"Parts\"|7"));
            else
                ledger.prepend(QStringLiteral("payments|2026-12-13|10:30:00|-135000|2|Анулирана доставка|") + s);
            QCOMPARE(d.ledger(), ledger);
        }
    }

    // The acceptance path: on credit, a plain and a serialised article; one serialised
    // piece goes back against the account.
    void aSerialisedPieceGoesBackAlone()
    {
        DeliveryDesk d;
        const qint64 plain = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        const qint64 screen = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        auto delivery = d.delivery();
        // 10 × 2 + 2 × 30 = 80 leva owed on credit.
        ok(delivery.putLine(d.line(plain, "2", 10)));
        ok(delivery.putLine(d.line(screen, "30", 2, Currency::Leva, {QStringLiteral("S1"), QStringLiteral("S2")})));
        QVERIFY(delivery.record(false, kToday, kNow, kClerk));
        QCOMPARE(ok(d.services.returns.start(screen)).serials, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
        // A serial that was never delivered is refused.
        QVERIFY(!d.services.returns.record({screen, d.supplier.id, 1, QStringLiteral("S9"), false}, kToday, kNow, kClerk));
        // Returning S2 takes 30 leva off the account and only that serial off the shelf.
        QVERIFY(d.services.returns.record({screen, d.supplier.id, 1, QStringLiteral("S2"), false}, kToday, kNow, kClerk));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select idPart, SN from PartSN"), 2), QStringList{QStringLiteral("%1|S1").arg(screen)});
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt from parts order by id"), 1),
                 (QStringList{QStringLiteral("10"), QStringLiteral("1")}));
        QCOMPARE(store::supplierBalance(d.t.db(), d.supplier.id, Currency::Leva), lv("50")); // 20 + 60 − 30
    }

    void theReportFindsAPeriodATextAndASupplier()
    {
        // On the first of a month the default period starts on the first of the previous month,
        // also across a year's end; on any other day on the first of the current month; it ends on
        // the given day.
        QCOMPARE(stock::DeliveryReport::defaultPeriod(QDate(2026, 3, 1)), std::pair(QDate(2026, 2, 1), QDate(2026, 3, 1)));
        QCOMPARE(stock::DeliveryReport::defaultPeriod(QDate(2027, 1, 1)), std::pair(QDate(2026, 12, 1), QDate(2027, 1, 1)));
        QCOMPARE(stock::DeliveryReport::defaultPeriod(kToday), std::pair(QDate(2026, 12, 1), kToday));
        QCOMPARE(stock::DeliveryReport::fromChanged(QDate(2026, 12, 20), QDate(2026, 12, 1), kToday), std::pair(kToday, kToday));
        QCOMPARE(stock::DeliveryReport::toChanged(QDate(2026, 12, 10), QDate(2026, 12, 5), kToday),
                 std::pair(QDate(2026, 12, 5), QDate(2026, 12, 5)));

        DeliveryDesk d;
        const auto other = ok(d.services.suppliers.record({0, QStringLiteral("Друг"), {}, false}));
        const qint64 plain = d.article(QStringLiteral("Батерия BL-5C"), d.battery, d.nokia);
        const qint64 screen = d.article(QStringLiteral("Дисплей 100%"), d.display, d.samsung);
        // The fixture supplier's delivery is dated yesterday and the other's today, each with 4
        // plain pieces at 2 and one screen at 30 whose serial carries its supplier's name.
        for (const auto &[supplier, day] : {std::pair(d.supplier, kToday.addDays(-1)), std::pair(other, kToday)}) {
            auto delivery = d.services.startDelivery({true, true, true}, supplier, day, d.rates);
            ok(delivery.putLine(d.line(plain, "2", 4)));
            ok(delivery.putLine(d.line(screen, "30", 1, Currency::Leva, {QStringLiteral("IMEI-") + supplier.name})));
            QVERIFY(delivery.record(false, kToday, kNow, kClerk));
        }
        stock::DeliveryReport &report = d.services.deliveryReport;
        const auto parts = [&](const stock::DeliveryReportForm &form) {
            QStringList out;
            for (const auto &r : report.page(stock::DeliveryReport::filter(form), nullptr, 100))
                out << r.part + u'|' + r.supplier + u'|' + QString::number(r.amount) + u'|' + r.sum().toString();
            return out;
        };
        using Column = stock::ArticleSearchColumn;
        // Only today's delivery matches the dates, and the text matches inside the name ignoring
        // case.
        QCOMPARE(parts({kToday, kToday, QStringLiteral("bl-5"), Column::Part, 0}),
                 QStringList{QStringLiteral("Батерия BL-5C|Друг|4|8.00")});
        QCOMPARE(parts({{}, {}, QStringLiteral("00%"), Column::Part, 0}).size(), 2); // "%" is no wildcard
        // Searched by type name and limited to the other supplier.
        QCOMPARE(parts({{}, {}, QStringLiteral("дисп"), Column::Type, other.id}),
                 QStringList{QStringLiteral("Дисплей 100%|Друг|1|30.00")});
        // Serial search ignoring case, with the apostrophe taken literally.
        QCOMPARE(parts({{}, {}, QStringLiteral("imei-o'n"), Column::Serial, 0}),
                 QStringList{QStringLiteral("Дисплей 100%|O'Neil \"Parts\"|1|30.00")});
        // Too short to search by: said, and the report runs without it.
        const auto shortText = stock::DeliveryReport::filter({kToday, kToday, QStringLiteral("бл"), Column::Part, 0});
        QCOMPARE(shortText.note->text, QStringLiteral("Въведете поне 3 символа за търсене!"));
        // The short text is dropped but the dates still apply: today's delivery has 2 lines.
        QCOMPARE(report.page(shortText, nullptr, 100).size(), 2);
        // Pages follow one another in the order of the deliveries.
        const auto all = stock::DeliveryReport::filter({});
        // 4 rows in all: a page of 3, then the rest after the last row of the first page.
        const auto first = report.page(all, nullptr, 3);
        QCOMPARE(first.size(), 3);
        QCOMPARE(report.page(all, &first.last(), 3).size(), 1);
    }

    // Only the changed columns are written, and only over what the list showed.
    void aPriceCorrectionWritesOnlyWhatChanged()
    {
        DeliveryDesk d;
        // Starts with 4 in stock; read is the snapshot each correction is compared against.
        const qint64 id = d.article(QStringLiteral("Дисплей"), d.display, d.nokia, 4);
        const stock::Article read = *d.catalogue.article(id);
        stock::StockCorrection &correction = d.services.correction;
        // A zero amount is refused on its field.
        QCOMPARE(correction.correct(read, {lv("5"), lv("6"), 1, 0}).error().field, QStringLiteral("amount"));
        // A missing sale price is refused with the general message.
        QCOMPARE(correction.correct(read, {lv("5"), std::nullopt, 1, 4}).error().text, QStringLiteral("Грешно въведени данни!"));
        // A sale elsewhere meanwhile: the prices still go in, the pieces are not set back.
        store::Query(d.t.db(), QStringLiteral("update parts set amnt = 3")).exec();
        // The amount asked equals the snapshot's 4, so it is left alone and the 3 stays; prices
        // become 5 and 6, 50000 and 60000 units.
        QVERIFY(correction.correct(read, {lv("5"), lv("6"), 1, 4}));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt, outPrice, salePrice from parts"), 3),
                 QStringList{QStringLiteral("3|50000|60000")});
        // Asking 9 against a snapshot of 4 while the row holds 3 is refused.
        QCOMPARE(correction.correct(read, {lv("5"), lv("6"), 1, 9}).error(), stock::StockCorrection::changedMeanwhile());
        const stock::Article now = *d.catalogue.article(id);
        // From a fresh snapshot the amount and the order-price currency are both written.
        QVERIFY(correction.correct(now, {lv("5"), lv("6"), 2, 9}));
        QCOMPARE(rows(d.t.db(), QStringLiteral("select amnt, opVal from parts"), 2), QStringList{QStringLiteral("9|2")});
    }

    // Two deliveries of the same articles typed in another order: each takes the stock
    // rows in the order of the articles' ids, so that on a server neither holds one row
    // while waiting for the other's (a deadlock, which fails one of them); the delivery
    // log keeps the typed order.
    void deliveriesTakeTheStockRowsInOneOrder()
    {
        DeliveryDesk d;
        const qint64 first = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        const qint64 second = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        d.setStock(first, 5, lv("2"), Currency::Leva);
        d.setStock(second, 5, lv("2"), Currency::Leva);
        // Runs on the given connection with its own services, typing the higher id first and the
        // lower id second.
        const auto secondThenFirst = [&d, first, second](store::Database &db) {
            stock::Services services(db, d.workstation);
            auto delivery = services.startDelivery({true, false, true}, d.supplier, kToday, d.rates);
            ok(delivery.putLine(d.line(second, "2", 3)));
            ok(delivery.putLine(d.line(first, "2", 4)));
            ok(delivery.record(false, kToday, kNow, kClerk));
        };
        // A no-op update that takes the row lock on the article and holds it until its transaction
        // ends.
        const auto hold = [](store::Database &db, qint64 id) {
            store::Query(db, QStringLiteral("update parts set amnt = amnt where id = :id")).bind(QStringLiteral(":id"), id).exec();
        };
        if (testing::engineUnderTest() == store::Engine::PostgreSQL) {
            // Another workstation holds the first article; the delivery waits for it. When
            // that workstation then takes the second, it must not find it held.
            auto other = d.t.connectAgain();
            // An open transaction on a second connection, kept in an optional so reset can end it.
            std::optional<store::Transaction> held(std::in_place, *other);
            hold(*other, first);
            QString delivered;
            // The delivery blocks, so it runs on a third connection in a thread; any exception
            // text is kept to fail the test after join.
            std::thread delivering([&] {
                try {
                    auto db = d.t.connectAgain();
                    secondThenFirst(*db);
                } catch (const std::exception &e) {
                    delivered = QString::fromUtf8(e.what());
                }
            });
            // Waits up to 10 seconds until exactly one session of this database waits on a lock:
            // the delivery stuck on the first article.
            QTRY_COMPARE_WITH_TIMEOUT(scalar(d.t.db(), QStringLiteral("select count(*) from pg_stat_activity where "
                                                                      "datname = current_database() and wait_event_type = 'Lock'")),
                                      qint64(1), 10000);
            QString taken;
            try {
                // shorter than the server's wait before it looks for a deadlock
                store::Query(*other, QStringLiteral("set local lock_timeout = '500ms'")).exec();
                // Had the delivery locked the second article first, this would wait, time out
                // after 500 ms and throw.
                hold(*other, second);
                // Committing releases the first article and lets the delivery finish.
                held->commit();
            } catch (const store::DbError &e) {
                taken = QStringLiteral("the delivery held the second article while waiting for the first: ") + e.message();
            }
            held.reset(); // rolled back when it failed: the delivery goes on
            delivering.join();
            QVERIFY2(taken.isEmpty(), qPrintable(taken));
            QVERIFY2(delivered.isEmpty(), qPrintable(delivered));
        } else {
            // Other engines run the delivery alone and check only its results.
            secondThenFirst(d.t.db());
        }
        // The log keeps the typed order, second then first.
        QCOMPARE(rows(d.t.db(), QStringLiteral("select partID, amnt from sprDost order by id"), 2),
                 QStringList({QStringLiteral("%1|3").arg(second), QStringLiteral("%1|4").arg(first)}));
        // 5 + 4 = 9 for the first article and 5 + 3 = 8 for the second.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts where id = %1").arg(first)), qint64(9));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts where id = %1").arg(second)), qint64(8));
    }

    // On a server: a delivery racing sales of the same article, and two returns of its
    // last piece, leave the exact stock.
    void workstationsAtOnceLeaveTheExactStock()
    {
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("the race is a server's");
        DeliveryDesk d;
        const qint64 id = d.article(QStringLiteral("Батерия"), d.battery, d.nokia);
        d.setStock(id, 20, lv("1"), Currency::Leva);
        // Counted atomically because the selling worker runs on its own thread.
        QAtomicInt sold = 0;
        // Two workers start together: worker 0 delivers 3 pieces ten times, worker 1 tries twenty
        // single-piece sales; the returned list holds their errors.
        const QStringList errors = testing::atTheSameTime(2, [&](int i) {
            auto db = d.t.connectAgain();
            stock::Services services(*db, d.workstation);
            if (i == 0) {
                for (int n = 0; n < 10; ++n) {
                    // A delivery that loses a conflict with the sales is run again by
                    // retryOnConflict with a fresh delivery object.
                    store::retryOnConflict(*db, [&] {
                        auto delivery = services.startDelivery({true, false, true}, d.supplier, kToday, d.rates);
                        ok(delivery.putLine(d.line(id, "1", 3)));
                        ok(delivery.record(false, kToday, kNow, kClerk));
                    });
                }
            } else {
                // Only sales that took a piece are counted.
                for (int n = 0; n < 20; ++n)
                    if (services.levels.take(id, 1))
                        sold.fetchAndAddRelaxed(1);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // 20 + 10 × 3 delivered − sold: nothing lost or counted twice.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts")), qint64(20 + 30 - sold.loadRelaxed()));

        d.setStock(id, 1, lv("1"), Currency::Leva);
        QAtomicInt returned = 0;
        // Two returns of the single last piece at once, each on its own connection.
        const QStringList again = testing::atTheSameTime(2, [&](int) {
            auto db = d.t.connectAgain();
            stock::SupplierReturn returns(*db);
            // retryOnConflict hands back the lambda's result, true only when the return was
            // recorded.
            if (store::retryOnConflict(*db, [&] {
                    return returns.record({id, d.supplier.id, 1, {}, false}, kToday, kNow, kClerk).ok();
                }))
                returned.fetchAndAddRelaxed(1);
        });
        QVERIFY2(again.isEmpty(), qPrintable(again.join(u'\n')));
        // Exactly one return wins and the other is refused, leaving 0 in stock and one account
        // row.
        QCOMPARE(returned.loadRelaxed(), 1);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select amnt from parts")), qint64(0));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from payments where Notes = 'Анулирана доставка'")),
                 qint64(1));
    }
};

VEDRINA_TEST_MAIN(DeliveryTest)

#include "tst_delivery.moc"
