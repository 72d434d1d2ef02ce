#include "StockFixture.h"
#include "store/DbError.h"
#include "TestMain.h"

#include <QMutex>

using core::Money;
using core::Rate;
using store::Currency;
using testing::ok;
using testing::rows;
using testing::scalar;
using testing::StockDesk;

namespace {

const QDate kToday(2026, 12, 13);
const QTime kNow(10, 30, 0);
constexpr qint64 kClerk = 7;

Money lv(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The stock's desk with a client firm (5 % off parts), the day's rates (USD 2,
// EUR 1.95583), a display in leva (cost 10, price 20, 5 pieces) and a serialised
// battery in euros (cost 5, price 10, two numbered pieces).
struct ReceiptDesk : StockDesk
{
    store::DayRates rates{Rate::fromWhole(2), *Rate::parse(u"1.95583")};
    stock::PackageSale &sale = services.packageSale;
    qint64 firm = firmNamed(QStringLiteral("Фирма 'Кавичка'"), u"5");
    qint64 lcd = stocked(QStringLiteral("Дисплей"), display, 5, "10", Currency::Leva, "20", Currency::Leva);
    qint64 cell = stocked(QStringLiteral("Батерия"), battery, 2, "5", Currency::Eur, "10", Currency::Eur,
                          {QStringLiteral("SN-1"), QStringLiteral("SN-2")});

    qint64 firmNamed(const QString &name, const char16_t *reduction)
    {
        stock::Firm f;
        f.name = name;
        f.reduction = *Rate::parse(reduction);
        return ok(services.clients.record(f)).id;
    }

    qint64 stocked(const QString &part, qint64 type, qint64 amount, const char *cost, Currency costCurrency,
                   const char *price, Currency priceCurrency, const QStringList &serials = {})
    {
        const qint64 id = article(part, type, nokia, amount);
        store::Query(t.db(), QStringLiteral("update parts set inPrice = :in, ipVal = :ic, salePrice = :out, "
                                            "opVal = :oc where id = :id"))
            .bind(QStringLiteral(":in"), lv(cost))
            .bind(QStringLiteral(":ic"), store::code(costCurrency))
            .bind(QStringLiteral(":out"), lv(price))
            .bind(QStringLiteral(":oc"), store::code(priceCurrency))
            .bind(QStringLiteral(":id"), id)
            .exec();
        for (const QString &sn : serials)
            services.levels.addSerial(id, sn);
        return id;
    }

    // A line as the sale window sends it: `pieces` at `price` in `currency`, the first
    // serial number still on the shelf when the article has any.
    qint64 addLine(stock::PackageSale &on, qint64 part, qint64 pieces, const char *price, Currency currency)
    {
        const stock::SaleStart start = ok(on.open(part));
        stock::SaleForm form{pieces, lv(price), currency, start.serialised() ? start.serials.first() : QString()};
        return ok(on.add(start, form, firm, kToday));
    }

    // Two lines: 2 displays at 17.00 lv and the battery SN-1 at 9.00 EUR.
    void twoLines(stock::PackageSale &on)
    {
        addLine(on, lcd, 2, "17", Currency::Leva);
        addLine(on, cell, 1, "9", Currency::Eur);
    }

    qint64 stockOf(qint64 id) { return scalar(t.db(), QStringLiteral("select amnt from parts where id = %1").arg(id)); }
    QStringList shelf() { return rows(t.db(), QStringLiteral("select SN from PartSN order by SN"), 1); }
    QStringList pending()
    {
        return rows(t.db(), QStringLiteral("select pcID, idPart, Data, Price, idVal, amnt, notes, idClient "
                                           "from tmpSales order by id"), 8);
    }

    // Every row the recording writes, one line per row.
    QStringList ledger()
    {
        return rows(t.db(), QStringLiteral(
                   "select 'kasa', Data, cast(Chas as text), Suma, idVal, Notes, cast(UserID as text) from kasa "
                   "union all select 'payClient', data, cast(chas as text), Suma, idVal, Notes, cast(idName as text) "
                   "from payClient "
                   "union all select 'sprSales', Data, cast(RazpNo as text), Price, idVal, notes, "
                   "idClient || '/' || amnt || '/' || idPart from sprSales "
                   "union all select 'pech', Data, cast(idNote as text), Pech, idVal, null, null from pech "
                   "union all select 'payNoFact', data, null, suma, 0, opis, cast(idClient as text) from payNoFact "
                   "order by 1, 4"), 7);
    }
};

} // namespace

class PackageSaleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // salePrice less the client's and the brand-and-type discounts, to cents.
    void lineLessBothDiscounts_data()
    {
        QTest::addColumn<QString>("salePrice");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("brandType");
        QTest::addColumn<QString>("price");
        QTest::newRow("5 % and 10 %") << "20.00" << "5" << "10" << "17.00";
        QTest::newRow("no discount") << "20.00" << "0" << "0" << "20.00";
        QTest::newRow("to cents, half to even") << "10.05" << "0" << "50" << "5.02";
        QTest::newRow("fractions of a percent") << "9.99" << "7.5" << "0" << "9.24";
    }
    void lineLessBothDiscounts()
    {
        QFETCH(QString, salePrice);
        QFETCH(QString, client);
        QFETCH(QString, brandType);
        QFETCH(QString, price);
        QCOMPARE(stock::PackageSale::discountedPrice(*Money::parse(salePrice), *Rate::parse(client),
                                                     *Rate::parse(brandType)),
                 *Money::parse(price));
    }

    // The discount of the article's brand and type is read from the discounts table,
    // and the price is converted from the article's currency at the day's rates.
    void brandTypeDiscountAndCurrency()
    {
        ReceiptDesk d;
        QCOMPARE(d.sale.brandTypeDiscount(d.lcd), Rate());
        ok(d.catalogue.recordDiscount({0, d.nokia, d.display, Rate::fromWhole(3), Rate::fromWhole(10), {}, {}}));
        QCOMPARE(d.sale.brandTypeDiscount(d.lcd), Rate::fromWhole(10));
        QCOMPARE(d.sale.brandTypeDiscount(d.cell), Rate());
        const stock::SaleStart start = ok(d.sale.open(d.lcd));
        const auto client = ok(d.sale.client(d.firm));
        const Rate disc = d.sale.brandTypeDiscount(d.lcd);
        QCOMPARE(stock::PackageSale::linePrice(start.article, client.reduction, disc, Currency::Leva, d.rates), lv("17"));
        // 17 lv ÷ 2 = 8.50 USD
        QCOMPARE(stock::PackageSale::linePrice(start.article, client.reduction, disc, Currency::Usd, d.rates), lv("8.5"));
        // With no rates the price stays in the article's currency.
        QCOMPARE(stock::PackageSale::linePrice(start.article, client.reduction, disc, Currency::Usd, std::nullopt),
                 lv("17"));
    }

    // Adding a line takes its pieces and serial number out of stock and files the line
    // under this workstation; an article without serial numbers takes one line only;
    // deleting a line and closing without recording put everything back.
    void linesTakeAndReturnStock()
    {
        ReceiptDesk d;
        d.twoLines(d.sale);
        QCOMPARE(d.stockOf(d.lcd), 3ll);
        QCOMPARE(d.stockOf(d.cell), 1ll);
        QCOMPARE(d.shelf(), QStringList{"SN-2"});
        const QString pc = d.sale.workstation();
        QVERIFY(!pc.isEmpty());
        QCOMPARE(d.pending(), (QStringList{
                                  QStringList{pc, QString::number(d.lcd), "2026-12-13", "170000", "1", "2", "",
                                              QString::number(d.firm)}.join(u'|'),
                                  QStringList{pc, QString::number(d.cell), "2026-12-13", "90000", "3", "1", "SN-1",
                                              QString::number(d.firm)}.join(u'|')}));
        QCOMPARE(d.sale.pendingClient(), std::optional<qint64>(d.firm));

        auto again = d.sale.open(d.lcd);
        QVERIFY(!again);
        QCOMPARE(again.error().text, QStringLiteral("Тази част вече е въведена в описа на продажбата!"));
        // The second numbered piece may take a line of its own.
        const stock::SaleStart second = ok(d.sale.open(d.cell));
        QCOMPARE(second.serials, QStringList{"SN-2"});

        // Another workstation sees none of these lines.
        stock::PackageSale other(d.t.db(), QStringLiteral("another"));
        QVERIFY(other.lines().isEmpty());
        QCOMPARE(other.pendingClient(), std::nullopt);

        const auto lines = d.sale.lines();
        QCOMPARE(lines.size(), 2);
        ok(d.sale.remove(lines.at(1).id));
        QCOMPARE(d.stockOf(d.cell), 2ll);
        QCOMPARE(d.shelf(), (QStringList{"SN-1", "SN-2"}));
        d.addLine(d.sale, d.cell, 1, "9", Currency::Eur);
        ok(d.sale.abandon());
        QCOMPARE(d.pending(), QStringList{});
        QCOMPARE(d.stockOf(d.lcd), 5ll);
        QCOMPARE(d.stockOf(d.cell), 2ll);
        QCOMPARE(d.shelf(), (QStringList{"SN-1", "SN-2"}));
        QCOMPARE(d.ledger(), QStringList{});
    }

    // Bad lines and a shortfall write nothing.
    void refusedLinesWriteNothing()
    {
        ReceiptDesk d;
        const stock::SaleStart start = ok(d.sale.open(d.lcd));
        struct Case { qint64 pieces; const char *price; const char *field; };
        for (const Case &c : {Case{0, "17", "pieces"}, Case{6, "17", "pieces"}, Case{1, "0", "price"},
                              Case{1, "-1", "price"}}) {
            const auto added = d.sale.add(start, {c.pieces, lv(c.price), Currency::Leva, {}}, d.firm, kToday);
            QVERIFY(!added);
            QCOMPARE(added.error().field, QString::fromLatin1(c.field));
        }
        // Another workstation sold four of the five meanwhile.
        store::Query(d.t.db(), QStringLiteral("update parts set amnt = 1 where id = :id"))
            .bind(QStringLiteral(":id"), d.lcd)
            .exec();
        const auto shortfall = d.sale.add(start, {2, lv("17"), Currency::Leva, {}}, d.firm, kToday);
        QVERIFY(!shortfall);
        QCOMPARE(shortfall.error().text, stock::StockLevels::notInStock().text);
        QCOMPARE(d.stockOf(d.lcd), 1ll);
        QCOMPARE(d.pending(), QStringList{});
    }

    // A receipt with lines in leva and in euros, paid now or on credit: the sales log,
    // the profit, one cash or account row per currency and the value left for invoicing.
    void aReceiptWritesItsRows_data()
    {
        QTest::addColumn<bool>("payNow");
        QTest::addColumn<QStringList>("money");
        QTest::newRow("paid now") << true
                                  << QStringList{"kasa|2026-12-13|10:30:00|340000|1|Продажба към Фирма 'Кавичка'|7",
                                                 "kasa|2026-12-13|10:30:00|90000|3|Продажба към Фирма 'Кавичка'|7"};
        QTest::newRow("on credit") << false
                                   << QStringList{"payClient|2026-12-13|10:30:00|340000|1|От продажба рез. части |%1",
                                                  "payClient|2026-12-13|10:30:00|90000|3|От продажба рез. части |%1"};
    }
    void aReceiptWritesItsRows()
    {
        QFETCH(bool, payNow);
        QFETCH(QStringList, money);
        ReceiptDesk d;
        d.twoLines(d.sale);
        QCOMPARE(d.sale.nextNumber(), 1ll);
        QVERIFY(d.sale.needsRates(true));
        QVERIFY(!d.sale.needsRates(false));
        const stock::Receipt receipt = ok(d.sale.record({d.firm, payNow}, d.rates, kToday, kNow, kClerk));
        QCOMPARE(receipt.number, 1ll);
        QCOMPARE(receipt.client.name, QStringLiteral("Фирма 'Кавичка'"));

        const QString firm = QString::number(d.firm);
        QStringList expected;
        for (const QString &row : money)
            expected << (row.contains(u"%1") ? row.arg(firm) : row);
        // Profit: (17 − 10) × 2 = 14 lv; (9 − 5) EUR through leva = 4 EUR, in the cost's currency.
        expected << "pech|2026-12-13|0|140000|1||" << "pech|2026-12-13|0|40000|3||"
                 // 34 lv + 9 EUR × 1.95583 = 51.60247, to cents.
                 << "payNoFact|2026-12-13||516000|0|Резервни части - стокова разп. №1/13.12.2026|" + firm
                 << QStringLiteral("sprSales|2026-12-13|1|170000|1||%1/2/%2").arg(firm).arg(d.lcd)
                 << QStringLiteral("sprSales|2026-12-13|1|90000|3|SN-1|%1/1/%2").arg(firm).arg(d.cell);
        QStringList got = d.ledger();
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        QCOMPARE(d.pending(), QStringList{});
        QCOMPARE(d.stockOf(d.lcd), 3ll);
        QCOMPARE(d.shelf(), QStringList{"SN-2"});

        // The printout is read back from the stored rows, under the number used.
        const stock::Receipt printed = ok(d.sale.receipt(1));
        QCOMPARE(printed.client.name, receipt.client.name);
        QCOMPARE(printed.day, kToday);
        QCOMPARE(printed.lines.size(), 2);
        QCOMPARE(printed.lines.at(1).serial, QStringLiteral("SN-1"));
        QCOMPARE(printed.lines.at(0).total(), lv("34"));

        // The next receipt takes the next number.
        d.addLine(d.sale, d.lcd, 1, "17", Currency::Leva);
        QCOMPARE(ok(d.sale.record({d.firm, payNow}, d.rates, kToday, kNow, kClerk)).number, 2ll);
    }

    // Refusals and failures while recording write nothing and keep every line.
    void aFailedReceiptKeepsItsLines()
    {
        ReceiptDesk d;
        d.twoLines(d.sale);
        const QStringList before = d.pending();

        // The euro line needs the day's rates.
        const auto noRates = d.sale.record({d.firm, true}, std::nullopt, kToday, kNow, kClerk);
        QVERIFY(!noRates);
        QVERIFY(noRates.error().text.startsWith(QStringLiteral("Няма въведени валутни курсове")));
        // A firm deleted meanwhile must be replaced by a valid one.
        QVERIFY(!d.sale.record({d.firm + 100, true}, d.rates, kToday, kNow, kClerk));

        // A failure after the sales log rows were written (the invoicing table is gone).
        store::Query(d.t.db(), QStringLiteral("drop table payNoFact")).exec();
        QVERIFY_THROWS_EXCEPTION(store::DbError, (void)d.sale.record({d.firm, true}, d.rates, kToday, kNow, kClerk));

        QCOMPARE(d.pending(), before);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from sprSales")), 0ll);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 0ll);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from pech")), 0ll);
        QCOMPARE(d.stockOf(d.lcd), 3ll);
    }

    // Two workstations recording at once get distinct numbers, and each receipt read
    // back holds exactly its own lines.
    void workstationsRecordingAtOnce()
    {
        ReceiptDesk d;
        constexpr int kStations = 2;
        for (int i = 0; i < kStations; ++i) {
            stock::PackageSale station(d.t.db(), QStringLiteral("pc-%1").arg(i));
            d.addLine(station, d.lcd, i + 1, "17", Currency::Leva);
        }
        QMutex mutex;
        QMap<int, qint64> numbers;
        const QStringList errors = testing::atTheSameTime(kStations, [&](int i) {
            auto db = d.t.connectAgain();
            stock::PackageSale station(*db, QStringLiteral("pc-%1").arg(i));
            const stock::Receipt r = ok(station.record({d.firm, false}, d.rates, kToday, kNow, kClerk));
            QMutexLocker lock(&mutex);
            numbers[i] = r.number;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(QSet<qint64>(numbers.cbegin(), numbers.cend()), (QSet<qint64>{1, 2}));
        for (int i = 0; i < kStations; ++i) {
            const stock::Receipt printed = ok(d.sale.receipt(numbers[i]));
            QCOMPARE(printed.lines.size(), 1);
            QCOMPARE(printed.lines.first().pieces, qint64(i + 1));
        }
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from payNoFact")), 2ll);
    }
};

VEDRINA_TEST_MAIN(PackageSaleTest)

#include "tst_package_sale.moc"
