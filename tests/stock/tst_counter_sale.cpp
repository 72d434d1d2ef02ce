/*
 * Drives the counter sale and the sales register of the stock services over SaleDesk, a StockDesk
 * with day rates and helpers that stock articles, write sales-log rows and read back the tables a
 * sale touches. A sale is opened on an article, and its form is filled from initialForm and the
 * declared price. It is then recorded with the answers, rates, day, time and clerk. Tests compare
 * the kasa, payClient, sprSales and pech rows, the stock and the serial shelf. Refusals, stale
 * reads, a failing statement and two workstations racing on a server must each leave either a
 * whole sale or nothing.
 */
#include "StockFixture.h"
#include "store/DbError.h"
#include "store/Retry.h"
#include "TestMain.h"

#include <QAtomicInt>

using core::Money;
using store::Currency;
using testing::ok;
using testing::rows;
using testing::scalar;
using testing::StockDesk;

namespace {

// The day sales and cancellations are recorded on. Rows written by logged() carry the earlier
// kSaleDay, which the cancellation notes quote as 02.12.2026.
const QDate kToday(2026, 12, 13);
const QDate kSaleDay(2026, 12, 2);
const QTime kNow(10, 30, 0);
// The clerk id written into kasa rows, which appears as the last field of their ledger lines.
constexpr qint64 kClerk = 7;

// Parses a literal amount; the result is dereferenced without a check, so only literals that parse
// are passed.
Money lv(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The stock's desk with the day's rates (USD 2, EUR 1.95583).
struct SaleDesk : StockDesk
{
    // 2 leva to the dollar and 1.95583 to the euro. A sale gets these rates only when needsRates
    // asks for them.
    store::DayRates rates{core::Rate::fromWhole(2), *core::Rate::parse(u"1.95583")};
    stock::CounterSale &sale = services.counterSale;
    stock::SalesRegister &salesRegister = services.salesRegister;

    // An article with its stock, cost and sale price (and serial numbers on the shelf).
    qint64 stocked(qint64 amount, const char *cost, Currency costCurrency, const char *price, Currency priceCurrency,
                   const QStringList &serials = {})
    {
        // Each call numbers its article, Дисплей 1, Дисплей 2 and so on, under the display type
        // and NOKIA, so designations never repeat within one desk.
        const qint64 id = article(QStringLiteral("Дисплей %1").arg(++m_articles), display, nokia, amount);
        store::Query(t.db(), QStringLiteral("update parts set inPrice = :in, ipVal = :ic, salePrice = :out, "
                                            "opVal = :oc where id = :id"))
            .bind(QStringLiteral(":in"), lv(cost))
            .bind(QStringLiteral(":ic"), store::code(costCurrency))
            .bind(QStringLiteral(":out"), lv(price))
            .bind(QStringLiteral(":oc"), store::code(priceCurrency))
            .bind(QStringLiteral(":id"), id)
            .exec();
        // Serial numbers are put on the shelf through the stock levels service.
        for (const QString &sn : serials)
            services.levels.addSerial(id, sn);
        return id;
    }

    // A row of the sales log as the register reads it.
    qint64 logged(qint64 part, qint64 pieces, const char *price, Currency currency, const QString &serial,
                  qint64 client = 0)
    {
        // Writes a log row directly, dated kSaleDay, with the serial in notes and the pieces in
        // amnt.
        store::Query q(t.db(), QStringLiteral("insert into sprSales (idPart, Data, Price, idVal, amnt, notes, idClient) "
                                              "values (:p, :d, :price, :c, :n, :sn, :client)"));
        q.bind(QStringLiteral(":p"), part)
            .bind(QStringLiteral(":d"), kSaleDay)
            .bind(QStringLiteral(":price"), lv(price))
            .bind(QStringLiteral(":c"), store::code(currency))
            .bind(QStringLiteral(":n"), pieces)
            .bind(QStringLiteral(":sn"), serial);
        // A zero client is written as NULL, which is how a sale to no client is stored.
        if (client != 0)
            q.bind(QStringLiteral(":client"), client);
        else
            q.bindNull(QStringLiteral(":client"));
        q.exec();
        return scalar(t.db(), QStringLiteral("select max(id) from sprSales"));
    }

    stock::SaleRow row(qint64 id)
    {
        // Reads up to 100 rows of the unfiltered register and picks one by id; qFatal stops the
        // run if it is missing.
        const auto all = salesRegister.page(ok(stock::SalesRegister::filter({})), nullptr, 100);
        for (const auto &r : all)
            if (r.id == id)
                return r;
        qFatal("no sales row %lld", id);
    }

    // kasa, payClient, sprSales and pech, one line per row, with the day and time as text.
    QStringList ledger()
    {
        // Rows are ordered by table name and then by amount, so the expected lines come in a fixed
        // order: kasa, payClient, pech, sprSales. The last field is UserID for kasa, idName for
        // payClient, amnt for sprSales and idNote for pech.
        store::Query q(t.db(), QStringLiteral(
            "select 'kasa', Data, Chas, Suma, idVal, Notes, UserID from kasa "
            "union all select 'payClient', data, chas, Suma, idVal, Notes, idName from payClient "
            "union all select 'sprSales', Data, null, Price, idVal, notes, amnt from sprSales "
            "union all select 'pech', Data, null, Pech, idVal, null, idNote from pech order by 1, 4"));
        q.exec();
        QStringList out;
        // A null time reads as an invalid QTime, whose ISO text is empty; this is why sprSales and
        // pech lines have an empty third field.
        while (q.next())
            out << QStringList{q.text(0), q.date(1).toString(Qt::ISODate), q.time(2).toString(Qt::ISODate),
                               q.text(3), q.text(4), q.text(5), q.text(6)}
                       .join(u'|');
        return out;
    }

    QStringList shelf() { return rows(t.db(), QStringLiteral("select SN from PartSN order by SN"), 1); }
    qint64 stockOf(qint64 id) { return scalar(t.db(), QStringLiteral("select amnt from parts where id = %1").arg(id)); }

private:
    int m_articles = 0;
};

} // namespace

class CounterSaleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each sale writes its stock, cash, log and profit rows, in the currencies the clerk
    // and the article use.
    void aSaleWritesItsRows_data()
    {
        // multiCurrency is passed to needsRates along with the article. The currency columns hold
        // codes as the rows use them: 1 leva, 2 USD, 3 EUR.
        QTest::addColumn<bool>("multiCurrency");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<int>("costCurrency");
        QTest::addColumn<int>("priceCurrency");
        QTest::addColumn<int>("soldIn");
        QTest::addColumn<qint64>("pieces");
        // In the dollar row, 2 pieces at 7.50 USD put 150000 in currency 2 into kasa, while pech
        // holds 2 × (15 − 10) = 10 лв., which is 100000 in currency 1.
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<qint64>("stockLeft");
        QTest::addColumn<QStringList>("shelf");
        // Amounts are whole ten-thousandths, 1 лв. being 10000. In the plain row, 3 pieces at 15
        // лв. put 450000 into kasa, and pech gets the profit 3 × (15 − 10) = 15 лв. = 150000.
        // sprSales keeps the unit price 150000 with 3 pieces, and 1 of the 4 pieces stays in
        // stock.
        const QString day = QStringLiteral("2026-12-13");
        auto line = [&](const QString &rest) { return rest.arg(day); };
        // Cost 10, declared price 15 (in their currencies), 4 pieces in stock.
        QTest::newRow("plain, leva only")
            << false << QStringList{} << 1 << 1 << 1 << 3ll
            << QStringList{line("kasa|%1|10:30:00|450000|1|Продажба|7"), line("pech|%1||150000|1||0"),
                           line("sprSales|%1||150000|1||3")}
            << 1ll << QStringList{};
        // Given the serials SN-B, SN-A, the form takes the first, SN-B. One piece is sold, 15 and
        // 5 лв. are written, and only SN-A is left on the shelf.
        QTest::newRow("the first of two serial numbers")
            << false << QStringList{"SN-B", "SN-A"} << 1 << 1 << 1 << 1ll
            << QStringList{line("kasa|%1|10:30:00|150000|1|Продажба|7"), line("pech|%1||50000|1||0"),
                           line("sprSales|%1||150000|1|SN-B|1")}
            << 3ll << QStringList{"SN-A"};
        // 15 лв. is 7.50 USD; the profit stays in the article's leva.
        QTest::newRow("in dollars, bought in leva")
            << true << QStringList{} << 1 << 1 << 2 << 2ll
            << QStringList{line("kasa|%1|10:30:00|150000|2|Продажба|7"), line("pech|%1||100000|1||0"),
                           line("sprSales|%1||75000|2||2")}
            << 2ll << QStringList{};
        // Leva only, yet priced in euro and bought in dollars: the rates are read all the
        // same. 15 EUR = 29.34 лв.; 3 × (29.34 − 20) лв. = 28.02 лв. = 14.01 USD.
        QTest::newRow("leva only, article in other currencies")
            << false << QStringList{} << 2 << 3 << 1 << 3ll
            << QStringList{line("kasa|%1|10:30:00|880200|1|Продажба|7"), line("pech|%1||140100|2||0"),
                           line("sprSales|%1||293400|1||3")}
            << 1ll << QStringList{};
    }
    void aSaleWritesItsRows()
    {
        QFETCH(bool, multiCurrency);
        QFETCH(QStringList, serials);
        QFETCH(int, costCurrency);
        QFETCH(int, priceCurrency);
        QFETCH(int, soldIn);
        QFETCH(qint64, pieces);
        QFETCH(QStringList, ledger);
        QFETCH(qint64, stockLeft);
        QFETCH(QStringList, shelf);
        SaleDesk d;
        // Every article starts with 4 pieces, a cost of 10 and a price of 15, in the currencies of
        // the row.
        const qint64 id = d.stocked(4, "10", Currency(costCurrency), "15", Currency(priceCurrency), serials);
        const stock::SaleStart start = ok(d.sale.open(id));
        QCOMPARE(start.serials, serials);
        // Rates are needed when selling in several currencies or when either of the article's
        // prices is not in leva; the next line states exactly that.
        const bool needsRates = stock::CounterSale::needsRates(start.article, multiCurrency);
        QCOMPARE(needsRates, multiCurrency || costCurrency != 1 || priceCurrency != 1);
        // When they are not needed, record gets no rates at all.
        const auto rates = needsRates ? std::optional(d.rates) : std::nullopt;
        stock::SaleForm form = stock::CounterSale::initialForm(start);
        // The form starts on the first serial offered, or empty when there is none.
        QCOMPARE(form.serial, serials.value(0));
        form.currency = Currency(soldIn);
        // The declared price is converted into the sale currency, so 15 лв. becomes 7.50 USD at a
        // rate of 2.
        form.price = stock::CounterSale::declaredPrice(start.article, form.currency, rates);
        form.pieces = pieces;
        QVERIFY(d.sale.record(start, form, {}, rates, kToday, kNow, kClerk));
        QCOMPARE(d.ledger(), ledger);
        QCOMPARE(d.stockOf(id), stockLeft);
        QCOMPARE(d.shelf(), shelf);
    }

    // The checks in their order, each with the value the window puts back; a refusal writes
    // nothing.
    void aSaleIsCheckedInOrder()
    {
        SaleDesk d;
        const qint64 id = d.stocked(4, "10", Currency::Leva, "15", Currency::Leva);
        const stock::SaleStart start = ok(d.sale.open(id));
        const stock::SaleForm good = stock::CounterSale::initialForm(start);
        // Each case gives the form's price and pieces, the answers already given, the expected
        // refusal, and what corrected() puts back into the form.
        struct Case
        {
            Money price;
            qint64 pieces;
            core::Answers answers;
            QString text, field;
            Money priceBack;
            qint64 piecesBack;
        };
        const QString differs = QStringLiteral("Въвели сте различна цена от обявената!\nЖелаете ли да продължите?");
        const core::Answers yes{stock::CounterSale::kDifferentPrice};
        // The first two cases fix the order. A price that differs from the declared one is asked
        // about before the pieces are compared with stock, and a confirmed zero price is still
        // refused. corrected() restores the declared 15 after a price refusal, 1 when no pieces
        // are given, and the 4 in stock when too many are asked.
        const QList<Case> cases{
            {lv("14"), 5, {}, differs, "price", lv("15"), 5},
            {lv("0"), 1, yes, "Въведете положителна цена!", "price", lv("15"), 1},
            {lv("15"), 0, {}, "Въведете положително количество!", "pieces", lv("15"), 1},
            {lv("15"), 5, {}, "Въвели сте по-голямо количество от наличността!", "pieces", lv("15"), 4},
        };
        for (const Case &c : cases) {
            stock::SaleForm form = good;
            form.price = c.price;
            form.pieces = c.pieces;
            // No rates are passed, since the article is priced and costed in leva.
            const auto refused = d.sale.record(start, form, c.answers, std::nullopt, kToday, kNow, kClerk);
            QVERIFY(!refused);
            QCOMPARE(refused.error().text, c.text);
            QCOMPARE(refused.error().field, c.field);
            const auto back = stock::CounterSale::corrected(start, form, refused.error().field, std::nullopt);
            QCOMPARE(back.price, c.priceBack);
            QCOMPARE(back.pieces, c.piecesBack);
        }
        // None of the refusals wrote anything.
        QCOMPARE(d.ledger(), QStringList{});
        // A price of the clerk's own, confirmed, is sold at.
        stock::SaleForm cheaper = good;
        cheaper.price = lv("14");
        QVERIFY(d.sale.record(start, cheaper, yes, std::nullopt, kToday, kNow, kClerk));
        // sprSales keeps the confirmed 14 лв. as 140000.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select Price from sprSales")), lv("14").units());
    }

    // Another workstation sold the pieces or the serial number after the list was read:
    // nothing is written, and the article is said to be gone.
    void aSaleOfWhatIsGoneWritesNothing()
    {
        SaleDesk d;
        const qint64 plain = d.stocked(4, "10", Currency::Leva, "15", Currency::Leva);
        const qint64 serialised = d.stocked(2, "10", Currency::Leva, "15", Currency::Leva, {"SN-1", "SN-2"});
        const stock::SaleStart plainStart = ok(d.sale.open(plain));
        const stock::SaleStart serialStart = ok(d.sale.open(serialised));
        // After both sales were opened, another workstation takes 2 pieces and SN-1, so each start
        // now describes stock that is gone.
        ok(d.services.levels.take(plain, 2));
        ok(d.services.levels.takeSerial(serialised, QStringLiteral("SN-1")));
        stock::SaleForm three = stock::CounterSale::initialForm(plainStart);
        three.pieces = 3;
        // Asking 3 pieces of the 2 left is refused with the stock service's own not-in-stock
        // error.
        QCOMPARE(d.sale.record(plainStart, three, {}, std::nullopt, kToday, kNow, kClerk).error(),
                 stock::StockLevels::notInStock());
        // The serial start still offers SN-1, which has left the shelf.
        QCOMPARE(d.sale.record(serialStart, stock::CounterSale::initialForm(serialStart), {}, std::nullopt, kToday,
                               kNow, kClerk)
                     .error(),
                 stock::StockLevels::notInStock());
        // Nothing is written, and the stock and shelf stay as the other workstation left them.
        QCOMPARE(d.ledger(), QStringList{});
        QCOMPARE(d.stockOf(plain), 2ll);
        QCOMPARE(d.stockOf(serialised), 2ll);
        QCOMPARE(d.shelf(), QStringList{"SN-2"});
        // An article with no stock cannot even be opened for sale.
        QCOMPARE(d.sale.open(d.stocked(0, "1", Currency::Leva, "2", Currency::Leva)).error(),
                 stock::StockLevels::notInStock());
    }

    // A failure after the cash row (the log cannot be written) leaves none of the rows.
    void aFailureInTheMiddleLeavesNothing()
    {
        SaleDesk d;
        const qint64 id = d.stocked(4, "10", Currency::Leva, "15", Currency::Leva, {"SN-1"});
        const stock::SaleStart start = ok(d.sale.open(id));
        // With the log table renamed away, the sale fails at the log write, after its kasa row.
        store::Query(d.t.db(), QStringLiteral("alter table sprSales rename to sprSalesAway")).exec();
        // The failure surfaces as store::DbError, and the sale's earlier writes are undone with
        // it, as the checks below show.
        QVERIFY_THROWS_EXCEPTION(store::DbError, (void)d.sale.record(start, stock::CounterSale::initialForm(start), {},
                                                                     std::nullopt, kToday, kNow, kClerk));
        // The table is renamed back so that ledger() can read sprSales again.
        store::Query(d.t.db(), QStringLiteral("alter table sprSalesAway rename to sprSales")).exec();
        QCOMPARE(d.ledger(), QStringList{});
        QCOMPARE(d.stockOf(id), 4ll);
        QCOMPARE(d.shelf(), QStringList{"SN-1"});
    }

    // Cancelling: the pieces and the serial number back, the money out of the cash book or
    // off the client's debt, the row lowered or gone; the profit stays.
    void aCancellationWritesItsRows_data()
    {
        QTest::addColumn<qint64>("sold");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("ofClient");
        QTest::addColumn<qint64>("pieces");
        QTest::addColumn<bool>("clientCorrection");
        QTest::addColumn<bool>("serialOnShelf");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QStringList>("shelf");
        // Cancellation notes quote the sale day of the logged row.
        const QString ground = QStringLiteral("Анулирана продажба от 02.12.2026");
        // Each expected kasa line is a refund on kToday at kNow, in currency 2 because the rows
        // were sold in USD, by clerk 7; %1 takes the amount.
        const QString kasa = QStringLiteral("kasa|2026-12-13|10:30:00|%1|2|") + ground + QStringLiteral("|7");
        // Cancelling 1 of 3 pieces at 12 USD takes 120000 out of kasa and lowers the log row to 2
        // pieces.
        QTest::newRow("1 of 3")
            << 3ll << "" << false << 1ll << false << false
            << QStringList{kasa.arg(-120000), "sprSales|2026-12-02||120000|2||2"} << QStringList{};
        // A serial of blanks counts as none, and cancelling the only piece deletes the log row.
        QTest::newRow("the last piece")
            << 1ll << "  " << false << 1ll << false << false << QStringList{kasa.arg(-120000)} << QStringList{};
        QTest::newRow("all of 3, of a client, paid back in cash")
            << 3ll << "" << true << 3ll << false << false << QStringList{kasa.arg(-360000)} << QStringList{};
        // The cancelled serial goes back onto the shelf.
        QTest::newRow("a serial number back on the shelf")
            << 1ll << "SN-'1'" << false << 1ll << false << false << QStringList{kasa.arg(-120000)}
            << QStringList{"SN-'1'"};
        // The lower-case serial matches the one already on the shelf, so nothing is added and the
        // result reports it.
        QTest::newRow("a serial number on the shelf already")
            << 1ll << "sn-'1'" << false << 1ll << false << true << QStringList{kasa.arg(-120000)}
            << QStringList{"SN-'1'"};
    }
    void aCancellationWritesItsRows()
    {
        QFETCH(qint64, sold);
        QFETCH(QString, serial);
        QFETCH(bool, ofClient);
        QFETCH(qint64, pieces);
        QFETCH(bool, clientCorrection);
        QFETCH(bool, serialOnShelf);
        QFETCH(QStringList, ledger);
        QFETCH(QStringList, shelf);
        SaleDesk d;
        // The sold article has no stock, so its stock afterwards equals the pieces cancelled.
        const qint64 id = d.stocked(0, "10", Currency::Leva, "15", Currency::Leva);
        // A second article holds SN-'1' on the shelf for the case where the serial is already
        // there.
        if (serialOnShelf)
            d.services.levels.addSerial(d.stocked(1, "1", Currency::Leva, "2", Currency::Leva), "SN-'1'");
        if (ofClient)
            store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Делта АД')")).exec();
        const qint64 client = ofClient ? scalar(d.t.db(), QStringLiteral("select ID from firms")) : 0;
        // The logged row was sold at 12 USD, dated kSaleDay.
        const qint64 rowId = d.logged(id, sold, "12", Currency::Usd, serial, client);
        const stock::SaleRow row = d.row(rowId);
        QCOMPARE(row.client, ofClient ? QStringLiteral("Делта АД") : QString());
        // The refund is the row's unit price times the pieces, in the row's currency.
        QCOMPARE(stock::SalesRegister::refund(row, pieces), lv("12") * pieces);
        // With clientCorrection false, even a client's sale is paid back in cash through kasa
        // rather than taken off the debt in payClient.
        const auto done = ok(d.salesRegister.cancel(row, {pieces, clientCorrection}, kToday, kNow, kClerk));
        QCOMPARE(done.serialAlreadyInStock, serialOnShelf);
        QCOMPARE(d.ledger(), ledger);
        QCOMPARE(d.stockOf(id), pieces);
        QCOMPARE(d.shelf(), shelf);
    }

    // A client's sale lowers the client's debt when the clerk says so; a row changed by
    // another workstation, or pieces the row does not hold, are refused with nothing written.
    void aCancellationChecksTheRow()
    {
        SaleDesk d;
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Делта АД')")).exec();
        const qint64 client = scalar(d.t.db(), QStringLiteral("select ID from firms"));
        const qint64 id = d.stocked(0, "10", Currency::Leva, "15", Currency::Leva);
        // The row is read once and reused, so the last cancellation still sees the 3 pieces it
        // held at first.
        const stock::SaleRow row = d.row(d.logged(id, 3, "12", Currency::Eur, {}, client));
        // 0 pieces, and more than the row's 3, are refused on the eAmnt field before anything is
        // written.
        for (const qint64 pieces : {0ll, 4ll})
            QCOMPARE(d.salesRegister.cancel(row, {pieces, true}, kToday, kNow, kClerk).error().field,
                     QStringLiteral("eAmnt"));
        // With the correction flag, 2 of 3 pieces at 12 EUR lower the client's debt by 240000 in
        // currency 3 in payClient, and the log row drops to 1 piece.
        ok(d.salesRegister.cancel(row, {2, true}, kToday, kNow, kClerk));
        QCOMPARE(d.ledger(), (QStringList{QStringLiteral("payClient|2026-12-13|10:30:00|-240000|3|Анулирана продажба "
                                                         "от 02.12.2026|%1").arg(client),
                                          "sprSales|2026-12-02||120000|3||1"}));
        // The same row as read before: it holds 1 piece now, not 3.
        QCOMPARE(d.salesRegister.cancel(row, {1, true}, kToday, kNow, kClerk).error(),
                 stock::SalesRegister::changedMeanwhile());
        // The stale attempt wrote nothing: stock stays at 2 and payClient holds a single row.
        QCOMPARE(d.stockOf(id), 2ll);
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from payClient")), 1ll);
    }

    // By receipt alone, or by text, period and client; a receipt that is no number, and a
    // text too short, are said.
    void theRegisterFilters()
    {
        SaleDesk d;
        const qint64 screen = d.stocked(0, "10", Currency::Leva, "15", Currency::Leva);
        const qint64 battery = d.article(QStringLiteral("Батерия BL-5C"), d.battery, d.samsung, 0, {}, "BL-5C");
        store::Query(d.t.db(), QStringLiteral("insert into firms (Name) values ('Делта АД')")).exec();
        const qint64 client = scalar(d.t.db(), QStringLiteral("select ID from firms"));
        // The % in this serial lets the search test whether text is matched literally.
        d.logged(screen, 1, "15", Currency::Leva, QStringLiteral("IMEI-50%"));
        d.logged(battery, 2, "8", Currency::Leva, {}, client);
        // Receipt 12 is given to the client's row only.
        store::Query(d.t.db(), QStringLiteral("update sprSales set RazpNo = 12 where idClient is not null")).exec();
        using Column = stock::ArticleSearchColumn;
        // Returns the designations of the rows a form selects, in the register's order.
        auto parts = [&](const stock::SalesRegisterForm &form) {
            QStringList out;
            for (const auto &r : d.salesRegister.page(ok(stock::SalesRegister::filter(form)), nullptr, 100))
                out << r.part;
            return out;
        };
        const QStringList both{QStringLiteral("Дисплей 1"), QStringLiteral("Батерия BL-5C")};
        QCOMPARE(parts({}), both);
        // A receipt number alone decides the result. The period and text, which would match
        // neither row, are ignored, and the blanks around the number are trimmed.
        QCOMPARE(parts({" 12 ", kToday, kToday, "дисп", Column::Part, 0}), QStringList{"Батерия BL-5C"});
        // The text search ignores case.
        QCOMPARE(parts({{}, kSaleDay, kSaleDay, "ДИСП", Column::Part, 0}), QStringList{"Дисплей 1"});
        QCOMPARE(parts({{}, {}, {}, "bl-5", Column::PartNo, 0}), QStringList{"Батерия BL-5C"});
        // The search column chooses what the text is matched against: part number, type or serial.
        QCOMPARE(parts({{}, {}, {}, "бат", Column::Type, 0}), QStringList{"Батерия BL-5C"});
        // i-50% is found inside IMEI-50% with % taken literally, so i-5% matches nothing.
        QCOMPARE(parts({{}, {}, {}, "i-50%", Column::Serial, 0}), QStringList{"Дисплей 1"});
        QCOMPARE(parts({{}, {}, {}, "i-5%", Column::Serial, 0}), QStringList{});
        // A client id keeps only that client's sales.
        QCOMPARE(parts({{}, {}, {}, {}, Column::Part, client}), QStringList{"Батерия BL-5C"});
        // A period with no sales gives nothing.
        QCOMPARE(parts({{}, kToday, kToday, {}, Column::Part, 0}), QStringList{});
        // Letters, a fraction, a sign and a hex prefix are each refused as receipt numbers.
        for (const char *bad : {"12a", "1.5", "-3", "0x1"})
            QCOMPARE(stock::SalesRegister::filter({QString::fromLatin1(bad), {}, {}, {}, Column::Part, 0}).error().text,
                     QStringLiteral("Невалиден номер на разписка!"));
        // Two characters are too few: the filter still succeeds but carries a note, and its text
        // is ignored, so both rows come back.
        const auto shortText = ok(stock::SalesRegister::filter({{}, kSaleDay, kSaleDay, "ди", Column::Part, 0}));
        QCOMPARE(shortText.note->text, QStringLiteral("Въведете поне 3 символа за търсене!"));
        QCOMPARE(d.salesRegister.page(shortText, nullptr, 100).size(), 2);
        const auto all = ok(stock::SalesRegister::filter({}));
        // Paging continues after the last row of the previous page: 1 row first, then the 1
        // remaining.
        const auto first = d.salesRegister.page(all, nullptr, 1);
        QCOMPARE(d.salesRegister.page(all, &first.last(), 5).size(), 1);
        // The register's client list names the single firm with its id.
        QCOMPARE(d.salesRegister.clients(), (QList<stock::NamedEntry>{{client, QStringLiteral("Делта АД")}}));
    }

    // On a server: two workstations selling the last pieces, or the same serial number,
    // record one sale, and the stock never goes below zero.
    void workstationsAtOnceSellOnce()
    {
        // The race needs concurrent server connections, so other engines skip this test.
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("the race is a server's");
        SaleDesk d;
        const qint64 plain = d.stocked(2, "10", Currency::Leva, "15", Currency::Leva);
        const qint64 serialised = d.stocked(2, "10", Currency::Leva, "15", Currency::Leva, {"SN-1", "SN-2"});
        for (const qint64 id : {plain, serialised}) {
            const stock::SaleStart start = ok(d.sale.open(id));
            stock::SaleForm form = stock::CounterSale::initialForm(start);
            // The serialised sale asks for one piece with its serial, and the plain one for both
            // pieces, so either sale leaves nothing for the other.
            form.pieces = start.serialised() ? 1 : 2;
            QAtomicInt sold = 0;
            // Two threads record the same opened sale at once, each on its own connection and
            // through retryOnConflict. Only a call that ends in a recorded sale counts.
            const QStringList errors = testing::atTheSameTime(2, [&](int) {
                auto db = d.t.connectAgain();
                stock::CounterSale sale(*db);
                if (store::retryOnConflict(*db, [&] {
                        return sale.record(start, form, {}, std::nullopt, kToday, kNow, kClerk).ok();
                    }))
                    sold.fetchAndAddRelaxed(1);
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
            // Exactly one thread sold, and the article has exactly one log row.
            QCOMPARE(sold.loadRelaxed(), 1);
            QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from sprSales where idPart = %1").arg(id)), 1ll);
        }
        // Plain stock goes from 2 to 0; the serialised article lost one piece and SN-1.
        QCOMPARE(d.stockOf(plain), 0ll);
        QCOMPARE(d.stockOf(serialised), 1ll);
        QCOMPARE(d.shelf(), QStringList{"SN-2"});
        // One kasa row was written for each article's single sale.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from kasa")), 2ll);
    }
};

VEDRINA_TEST_MAIN(CounterSaleTest)

#include "tst_counter_sale.moc"
