/*
 * Checks stock events, each handed to failEachStatement as a lambda that reports whether it went,
 * against the quantities the parts table should hold once a run succeeds. StockDesk supplies a
 * migrated database, the stock services and an article helper. Each slot builds its own desk, so
 * nothing carries over between slots. A slot runs an event, reads the stored quantities, then runs
 * the event that undoes or follows it on the same rows. The count failEachStatement returns is
 * only printed with qInfo, never checked.
 */
#include "EveryRow.h"
#include "StatementFaults.h"
#include "StockFixture.h"
#include "TestMain.h"

using core::Money;
using store::Currency;
using namespace testing;

namespace {

const QDate kToday(2026, 12, 13);
const QTime kNow(10, 30, 0);
constexpr qint64 kClerk = 7;

// Dereferences the parse result, so only literal text that Money::parse accepts may be passed.
Money lv(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

// Deliveries, counter sales and their cancelling, sales to client firms, made to fail at each of their
// statements in turn, leave the stock, the cash book, the supplier's account and the
// profit as they found them.
class StockEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After the delivery the quantities sum to 8: the 2 given when the first article is made, plus
    // the 4 and 2 delivered. The one piece sent back to the supplier leaves 7.
    void aDeliveryPaidAtOnce()
    {
        StockDesk d;
        store::Database &db = d.t.db();
        const stock::Supplier supplier = ok(d.services.suppliers.record({0, QStringLiteral("Доставчик"), {}, false}));
        const store::DayRates rates{core::Rate::fromWhole(2), *core::Rate::parse(u"1.95583")};
        const qint64 plain = d.article(QStringLiteral("Батерия"), d.battery, d.nokia, 2);
        const qint64 screen = d.article(QStringLiteral("Дисплей"), d.display, d.nokia);
        auto delivery = d.services.startDelivery({true, true, true}, supplier, kToday, rates);
        ok(delivery.putLine({plain, lv("5"), Currency::Leva, lv("100"), lv("120"), Currency::Leva, 4, {}}));
        // The screen is priced in dollars and received with two serial numbers, one for each of
        // its two pieces.
        ok(delivery.putLine({screen, lv("10"), Currency::Usd, lv("40"), lv("45"), Currency::Leva, 2,
                             {QStringLiteral("SN-1"), QStringLiteral("SN-2")}}));
        qInfo("%d statements failed one at a time", failEachStatement(db, [&] { return bool(delivery.record(true, kToday, kNow, kClerk)); }));
        QCOMPARE(scalar(db, QStringLiteral("select sum(amnt) from parts")), qint64(8));

        // A piece goes back to the supplier, paid back into the cash box.
        stock::SupplierReturn returns(db);
        qInfo("%d statements failed one at a time", failEachStatement(db, [&] {
            return bool(returns.record({plain, supplier.id, 1, {}, true}, kToday, kNow, kClerk));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select sum(amnt) from parts")), qint64(7));
    }

    void aCounterSaleAndItsCancelling()
    {
        StockDesk d;
        store::Database &db = d.t.db();
        // Prices are written straight into parts, so the sale opens on an in-price of 10 and a
        // sale price of 15 for the article.
        const qint64 id = d.article(QStringLiteral("Дисплей 3310"), d.display, d.nokia, 3);
        store::Query(db, QStringLiteral("update parts set inPrice = :in, ipVal = 1, salePrice = :out, opVal = 1 "
                                        "where id = :id"))
            .bind(QStringLiteral(":in"), lv("10"))
            .bind(QStringLiteral(":out"), lv("15"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        // The article gets one serial. Selling under that serial takes the quantity from 3 to 2,
        // and cancelling that one piece brings it back to 3 with the serial listed once in PartSN.
        d.services.levels.addSerial(id, QStringLiteral("SN-1"));
        const stock::SaleStart start = ok(d.services.counterSale.open(id));
        stock::SaleForm form = stock::CounterSale::initialForm(start);
        form.serial = QStringLiteral("SN-1");
        qInfo("%d statements failed one at a time", failEachStatement(db, [&] {
            return bool(d.services.counterSale.record(start, form, {}, std::nullopt, kToday, kNow, kClerk));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select amnt from parts")), qint64(2));

        // The sale is found again through the register, so the cancel works on a row read back
        // from the database rather than on anything kept from record.
        const auto sold = d.services.salesRegister.page(ok(stock::SalesRegister::filter({})), nullptr, 10);
        QCOMPARE(sold.size(), 1);
        qInfo("%d statements failed one at a time", failEachStatement(db, [&] {
            return bool(d.services.salesRegister.cancel(sold.first(), {1, false}, kToday, kNow, kClerk));
        }));
        QCOMPARE(scalar(db, QStringLiteral("select amnt from parts")), qint64(3));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from PartSN")), qint64(1));
    }

    void aSaleToAClientFirm()
    {
        StockDesk d;
        store::Database &db = d.t.db();
        stock::Firm firm;
        firm.name = QStringLiteral("Фирма");
        const qint64 client = ok(d.services.clients.record(firm)).id;
        const qint64 id = d.article(QStringLiteral("Дисплей 3310"), d.display, d.nokia, 3);
        store::Query(db, QStringLiteral("update parts set inPrice = :in, ipVal = 1, salePrice = :out, opVal = 1 "
                                        "where id = :id"))
            .bind(QStringLiteral(":in"), lv("10"))
            .bind(QStringLiteral(":out"), lv("15"))
            .bind(QStringLiteral(":id"), id)
            .exec();
        // The package is built up by add and closed by record. The final check expects record to
        // leave tmpSales empty.
        stock::PackageSale &sale = d.services.packageSale;
        const stock::SaleStart start = ok(sale.open(id));
        qInfo("%d statements failed one at a time", failEachStatement(db, [&] {
            return bool(sale.add(start, {2, lv("15"), Currency::Leva, {}}, client, kToday));
        }));
        // The first pass records the 2 pieces already added, unpaid. The second adds 1 more piece
        // outside the fault runs and records it paid, so sprSales ends with two distinct sale
        // numbers.
        for (const bool payNow : {false, true}) {
            if (payNow)
                ok(sale.add(start, {1, lv("15"), Currency::Leva, {}}, client, kToday));
            qInfo("%d statements failed one at a time", failEachStatement(db, [&] {
                return bool(sale.record({client, payNow}, std::nullopt, kToday, kNow, kClerk));
            }));
        }
        QCOMPARE(scalar(db, QStringLiteral("select count(distinct RazpNo) from sprSales")), qint64(2));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from tmpSales")), qint64(0));
    }
};

VEDRINA_TEST_MAIN(StockEventsTest)

#include "tst_nothing_lost_stock.moc"
