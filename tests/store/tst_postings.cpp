/*
 * Tests how postings reach the ledgers and how money is converted for them. Cash, supplier and
 * client entries keep every value as given, and balances add up per currency and party. Profit
 * accruals merge into one row per day, source and currency, and sale profit goes through leva,
 * rounded once to cents. Typed expenses and incomes find or create their type, and a failed event
 * leaves no row. Concurrent workstations lose no accrual and do not deadlock, and retryOnConflict
 * reruns only after a lost race. The helpers read tables back as pipe-joined text, so a whole
 * table compares as one QStringList.
 */
#include "store/DbError.h"
#include "store/Grounds.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <algorithm>
#include <functional>
#include <optional>

using core::Money;
using core::Rate;
using store::Currency;
using store::ProfitSource;
using store::Query;
using testing::scalar;

namespace {

const QDate kDay(2026, 3, 7);
const QTime kTime(10, 15, 30);

// The parsed optional is dereferenced unchecked, so only literals known to parse are passed.
Money money(const char *text) { return *Money::parse(QString::fromUtf8(text)); }
Rate rate(const char *text) { return *Rate::parse(QString::fromUtf8(text)); }

// Leva per unit: 10 USD is 17 leva and 10 EUR is 19.5583 leva, as conversionsGoThroughLeva checks.
const store::DayRates kRates{rate("1.7"), rate("1.95583")};

// Rows of a select as "value|value|...", dates and times in ISO form, money in units.
// `kinds` names each column's type: d(ate), t(ime), m(oney), i(nteger), s(tring).
QStringList rows(store::Database &db, const QString &sql, const QString &kinds)
{
    Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < kinds.size(); ++i) {
            switch (kinds[i].unicode()) {
            case u'd': fields << q.date(i).toString(Qt::ISODate); break;
            case u't': fields << q.time(i).toString(QStringLiteral("HH:mm:ss")); break;
            case u'm': fields << QString::number(q.money(i).units()); break;
            case u'i': fields << QString::number(q.integer(i)); break;
            default: fields << q.text(i);
            }
        }
        out << fields.join(u'|');
    }
    return out;
}

QString row(const QStringList &fields) { return fields.join(u'|'); }
// Turns a literal amount into its stored unit count, so expected rows hold no assumption about the
// scale.
QString units(const char *amount) { return QString::number(money(amount).units()); }

QStringList cashRows(store::Database &db)
{
    return rows(db, QStringLiteral("select Data, Chas, Suma, idVal, Notes, UserID from kasa order by id"), "dtmisi");
}
QStringList supplierRows(store::Database &db)
{
    return rows(db, QStringLiteral("select data, chas, Suma, idVal, Notes, idDost from payments order by id"), "dtmisi");
}
QStringList clientRows(store::Database &db)
{
    return rows(db, QStringLiteral("select data, chas, Suma, idVal, Notes, idName from payClient order by id"), "dtmisi");
}
QStringList profitRows(store::Database &db)
{
    // Sorted by key rather than by id, so the order in which rows were inserted does not matter.
    // idNote holds the source (PartsSale 0, PartsInOrder 1, LabourInOrder 2, FeeInOrder 3) and
    // idVal the currency.
    return rows(db, QStringLiteral("select Data, idNote, idVal, Pech from pech order by Data, idNote, idVal"), "diim");
}

// Every table a posting may write to, so a failed event can be shown to have left them all empty.
const QStringList kLedgerCounts{"select count(*) from kasa",         "select count(*) from payments",
                                "select count(*) from payClient",    "select count(*) from pech",
                                "select count(*) from expenses",     "select count(*) from typeexpenses",
                                "select count(*) from prihodi",      "select count(*) from typepr"};

} // namespace

class PostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Currency ids are stored as Leva 1, Usd 2, Eur 3. The supplier note holds quotes and SQL
    // text, and it comes back unchanged because values are bound. No entry creates a profit row.
    void entriesKeepEveryValueAsTyped()
    {
        testing::MigratedDatabase t;
        const QString firm = QStringLiteral("Фирма \"Луна\"");
        store::postCashEntry(t.db(), {kDay, kTime, -money("100"), Currency::Leva,
                                      store::grounds::accountPayment(QStringLiteral("Плащане"), firm), 7});
        store::postCashEntry(t.db(), {kDay, kTime, money("12.3456"), Currency::Usd,
                                      store::grounds::cancelledSale(QDate(2026, 2, 28)), 1});
        store::postSupplierEntry(t.db(), {kDay, kTime, -money("250.5"), Currency::Eur,
                                          QStringLiteral("O'Neil'); drop table payments; --"), 3});
        store::postClientEntry(t.db(), {kDay, kTime, money("80"), Currency::Leva, store::grounds::fromOrder(1024), 9});

        QCOMPARE(cashRows(t.db()),
                 (QStringList{row({"2026-03-07", "10:15:30", units("-100"), "1", "Плащане - Фирма \"Луна\"", "7"}),
                              row({"2026-03-07", "10:15:30", units("12.3456"), "2", "Анулирана продажба от 28.02.2026", "1"})}));
        QCOMPARE(supplierRows(t.db()),
                 QStringList{row({"2026-03-07", "10:15:30", units("-250.5"), "3", "O'Neil'); drop table payments; --", "3"})});
        QCOMPARE(clientRows(t.db()), QStringList{row({"2026-03-07", "10:15:30", units("80"), "1", "От поръчка №1024", "9"})});
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from pech")), qint64(0));
    }

    // Cash in leva is 100 − 30.25 = 69.75, and a currency with no rows gives a zero Money.
    // Supplier 3 in USD is 40 − 15 = 25, while supplier 4 keeps its own 99. Client 9's +70 and −70
    // cancel to zero.
    void balancesAddUpPerCurrencyAndParty()
    {
        testing::MigratedDatabase t;
        for (const char *amount : {"100", "-30.25"})
            store::postCashEntry(t.db(), {kDay, kTime, money(amount), Currency::Leva, QStringLiteral("x"), 1});
        store::postCashEntry(t.db(), {kDay, kTime, money("5"), Currency::Eur, QStringLiteral("x"), 1});
        store::postSupplierEntry(t.db(), {kDay, kTime, money("40"), Currency::Usd, QStringLiteral("x"), 3});
        store::postSupplierEntry(t.db(), {kDay, kTime, money("-15"), Currency::Usd, QStringLiteral("x"), 3});
        store::postSupplierEntry(t.db(), {kDay, kTime, money("99"), Currency::Usd, QStringLiteral("x"), 4});
        store::postClientEntry(t.db(), {kDay, kTime, money("70"), Currency::Leva, QStringLiteral("x"), 9});
        store::postClientEntry(t.db(), {kDay, kTime, money("-70"), Currency::Leva, QStringLiteral("x"), 9});
        store::postClientEntry(t.db(), {kDay, kTime, money("1"), Currency::Eur, QStringLiteral("x"), 8});

        QCOMPARE(store::cashBalance(t.db(), Currency::Leva), money("69.75"));
        QCOMPARE(store::cashBalance(t.db(), Currency::Usd), Money());
        QCOMPARE(store::cashBalance(t.db(), Currency::Eur), money("5"));
        QCOMPARE(store::supplierBalance(t.db(), 3, Currency::Usd), money("25"));
        QCOMPARE(store::supplierBalance(t.db(), 3, Currency::Leva), Money());
        QCOMPARE(store::supplierBalance(t.db(), 4, Currency::Usd), money("99"));
        QCOMPARE(store::clientBalance(t.db(), 9, Currency::Leva), Money());
        QCOMPARE(store::clientBalance(t.db(), 8, Currency::Eur), money("1"));
    }

    // Paid at once, a delivery goes on the account and is settled there in one event.
    void deliveryPaidAtOnceLeavesTheSupplierBalance()
    {
        // The earlier 40 USD on account stays. Inside one event, the −total and +total supplier
        // rows cancel, so the supplier balance remains 40 and cash alone drops by 123.45.
        testing::MigratedDatabase t;
        store::postSupplierEntry(t.db(), {QDate(2026, 3, 1), kTime, money("40"), Currency::Usd,
                                          store::grounds::deliveryOnAccount(QDate(2026, 3, 1)), 3});
        const Money total = money("123.45");
        {
            store::Transaction event(t.db());
            store::postCashEntry(t.db(), {kDay, kTime, -total, Currency::Usd,
                                          store::grounds::deliveryTitle(QStringLiteral("Луна"), kDay), 1});
            store::postSupplierEntry(t.db(), {kDay, kTime, -total, Currency::Usd,
                                              store::grounds::deliveryPaidAtOnce(kDay), 3});
            store::postSupplierEntry(t.db(), {kDay, kTime, total, Currency::Usd,
                                              store::grounds::deliveryOnAccount(kDay), 3});
            event.commit();
        }
        QCOMPARE(store::supplierBalance(t.db(), 3, Currency::Usd), money("40"));
        QCOMPARE(store::cashBalance(t.db(), Currency::Usd), -total);
        QCOMPARE(cashRows(t.db()),
                 QStringList{row({"2026-03-07", "10:15:30", units("-123.45"), "2", "Доставка от Луна на 07.03.2026", "1"})});
        // mid(1) skips the row posted on account before the event.
        QCOMPARE(supplierRows(t.db()).mid(1),
                 (QStringList{row({"2026-03-07", "10:15:30", units("-123.45"), "2", "Плащане доставка от 07.03.2026", "3"}),
                              row({"2026-03-07", "10:15:30", units("123.45"), "2", "Доставка от 07.03.2026", "3"})}));
    }

    void salesOfOneArticleOnOneDayShareOneProfitRow()
    {
        // Profit comes back in the cost currency, USD, and is accrued there. The expected rows
        // are: leva 3 and USD 4 + 1 = 5 on the first day; the fee row at 10 − 10 = 0, which is
        // kept, not deleted; and USD −1 on the next day.
        testing::MigratedDatabase t;
        // An article bought for 10.00 USD, sold twice on the day in leva and once at a loss.
        const auto sell = [&](const QDate &day, const char *price, qint64 pieces) {
            const auto profit = store::saleProfit({money("10"), Currency::Usd, money(price), Currency::Leva, pieces}, kRates);
            QVERIFY(profit);
            store::accrueProfit(t.db(), {day, ProfitSource::PartsSale, Currency::Usd, *profit});
        };
        sell(kDay, "20.4", 2);                  // 2 × (20.40 − 17.00) = 6.80 leva = 4.00 USD
        sell(kDay, "18.7", 1);                  // 1.70 leva = 1.00 USD
        sell(kDay.addDays(1), "15.3", 1);       // −1.70 leva = −1.00 USD: a loss
        store::accrueProfit(t.db(), {kDay, ProfitSource::PartsSale, Currency::Leva, money("3")});
        store::accrueProfit(t.db(), {kDay, ProfitSource::FeeInOrder, Currency::Leva, money("10")});
        store::accrueProfit(t.db(), {kDay, ProfitSource::FeeInOrder, Currency::Leva, -money("10")}); // annulled

        QCOMPARE(profitRows(t.db()), (QStringList{row({"2026-03-07", "0", "1", units("3")}),
                                                  row({"2026-03-07", "0", "2", units("5")}),
                                                  row({"2026-03-07", "3", "1", units("0")}),
                                                  row({"2026-03-08", "0", "2", units("-1")})}));
    }

    // Leva: (15 − 10) × 3 = 15. USD sold in leva: the 10 USD cost is 17 leva, the 3 leva profit is
    // 1.7647 USD, rounded to 1.76. EUR sold in USD: the 10.2 leva price minus the 9.77915 leva
    // cost leaves 0.42085 leva, or 0.2152 EUR, rounded to 0.22. Rounding applies to the whole
    // amount, half to even: 3 × 0.005 = 0.015 becomes 0.02, 5 × 0.005 = 0.025 becomes 0.02, and a
    // single 0.005 becomes 0.
    void saleProfitGoesThroughLevaAndRoundsOnce_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<Currency>("costCurrency");
        QTest::addColumn<QString>("price");
        QTest::addColumn<Currency>("priceCurrency");
        QTest::addColumn<qint64>("pieces");
        QTest::addColumn<QString>("profit"); // empty: no profit without the rates; "overflow": throws
        QTest::newRow("leva") << "10" << Currency::Leva << "15" << Currency::Leva << qint64(3) << "15";
        QTest::newRow("loss") << "10" << Currency::Leva << "8.5" << Currency::Leva << qint64(2) << "-3";
        QTest::newRow("usd article sold in leva") << "10" << Currency::Usd << "20" << Currency::Leva << qint64(1) << "1.76";
        QTest::newRow("one currency is exact") << "10.1" << Currency::Eur << "12.25" << Currency::Eur << qint64(4) << "8.6";
        QTest::newRow("eur article sold in usd") << "5" << Currency::Eur << "6" << Currency::Usd << qint64(1) << "0.22";
        QTest::newRow("half a cent to even, down") << "1" << Currency::Leva << "1.005" << Currency::Leva << qint64(1) << "0";
        QTest::newRow("half a cent to even, up") << "1" << Currency::Leva << "1.005" << Currency::Leva << qint64(3) << "0.02";
        QTest::newRow("loss rounds like profit") << "1.005" << Currency::Leva << "1" << Currency::Leva << qint64(3) << "-0.02";
        QTest::newRow("2.5 cents to even, down") << "1" << Currency::Leva << "1.005" << Currency::Leva << qint64(5) << "0.02";
        QTest::newRow("2.5 cents of loss to even") << "1.005" << Currency::Leva << "1" << Currency::Leva << qint64(5) << "-0.02";
        QTest::newRow("half a cent of loss to zero") << "1.005" << Currency::Leva << "1" << Currency::Leva << qint64(1) << "0";
        // 0.85 leva back at 1.7 leva to the dollar: exactly half a dollar cent per piece.
        QTest::newRow("half a cent through a rate") << "1" << Currency::Usd << "1.7085" << Currency::Leva << qint64(1) << "0";
        QTest::newRow("out of range") << "0" << Currency::Leva << "900000000000000" << Currency::Leva << qint64(100) << "overflow";
        QTest::newRow("no usd rate") << "10" << Currency::Usd << "20" << Currency::Leva << qint64(1) << "";
    }

    void saleProfitGoesThroughLevaAndRoundsOnce()
    {
        QFETCH(QString, cost);
        QFETCH(Currency, costCurrency);
        QFETCH(QString, price);
        QFETCH(Currency, priceCurrency);
        QFETCH(qint64, pieces);
        QFETCH(QString, profit);
        // For the empty-profit row, only the USD rate is replaced by a default Rate, so the
        // conversion that row needs has no rate and saleProfit returns nullopt.
        const store::DayRates rates = profit.isEmpty() ? store::DayRates{Rate(), kRates.eur} : kRates;
        const store::PartsSale sale{*Money::parse(cost), costCurrency, *Money::parse(price), priceCurrency, pieces};
        if (profit == QLatin1String("overflow")) {
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, store::saleProfit(sale, rates));
            return;
        }
        QCOMPARE(store::saleProfit(sale, rates), profit.isEmpty() ? std::nullopt : Money::parse(profit));
    }

    // 1 leva is 1 / 1.95583 = 0.51129 EUR, given as 0.5113, so the default result keeps more than
    // cents; ToCents gives 19.56. A negative EUR rate counts as no rate at all.
    void conversionsGoThroughLeva()
    {
        QCOMPARE(store::toLeva(money("10"), Currency::Usd, kRates), money("17"));
        QCOMPARE(store::toLeva(money("10"), Currency::Eur, kRates), money("19.5583"));
        QCOMPARE(store::toLeva(money("10"), Currency::Eur, kRates, core::Rounding::ToCents), money("19.56"));
        QCOMPARE(store::fromLeva(money("17"), Currency::Usd, kRates), money("10"));
        QCOMPARE(store::fromLeva(money("1"), Currency::Eur, kRates), money("0.5113"));
        // Leva needs no rates: a single-currency workstation never reads any.
        QCOMPARE(store::toLeva(money("3.33"), Currency::Leva, {}), money("3.33"));
        QCOMPARE(store::fromLeva(money("3.33"), Currency::Leva, {}), money("3.33"));
        QCOMPARE(store::toLeva(money("1"), Currency::Usd, {}), std::nullopt);
        QCOMPARE(store::fromLeva(money("1"), Currency::Eur, {rate("1.7"), rate("-1")}), std::nullopt);
    }

    // A day with USD at 0 or EUR below zero yields nullopt even though its other rate is fine, as
    // does a day with no row. The count of 3 shows that reading a rate inserts nothing.
    void rateOfDayReadsOnlyUsableRates()
    {
        testing::MigratedDatabase t;
        const auto put = [&](const QDate &day, const char *usd, const char *eur) {
            Query(t.db(), QStringLiteral("insert into valcourse (Data, USD, EUR) values (:d, :u, :e)"))
                .bind(QStringLiteral(":d"), day)
                .bind(QStringLiteral(":u"), rate(usd))
                .bind(QStringLiteral(":e"), rate(eur))
                .exec();
        };
        put(kDay, "1.7", "1.95583");
        put(kDay.addDays(1), "0", "1.9");
        put(kDay.addDays(2), "1.8", "-1");
        QCOMPARE(store::rateOfDay(t.db(), kDay), kRates);
        QCOMPARE(store::rateOfDay(t.db(), kDay.addDays(1)), std::nullopt);
        QCOMPARE(store::rateOfDay(t.db(), kDay.addDays(2)), std::nullopt);
        QCOMPARE(store::rateOfDay(t.db(), kDay.addDays(3)), std::nullopt);
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from valcourse")), qint64(3));
    }

    // "заплати" finds the type stored as "Заплати", so the lookup ignores case and no second
    // salaries type is made. Type ids are read back rather than assumed.
    void typedEntriesFindOrCreateTheirType()
    {
        testing::MigratedDatabase t;
        store::postTypedExpense(t.db(), {kDay, store::kSalariesExpense, money("500"), QStringLiteral("Аванс за Иван - Март 2026")});
        store::postTypedExpense(t.db(), {kDay, QStringLiteral("заплати"), money("20"), QStringLiteral("O'Neil")});
        store::postTypedExpense(t.db(), {kDay, QStringLiteral("Наем \"офис\" O'Neil"), money("300"), QStringLiteral("март")});
        store::postTypedIncome(t.db(), {kDay, store::kServicesIncome, money("45.5"), QStringLiteral("от извършени услуги")});

        const QStringList types = rows(t.db(), QStringLiteral("select id, Type from typeexpenses order by id"), "is");
        QCOMPARE(types.size(), 2);
        const QString salaries = types[0].section(u'|', 0, 0);
        const QString rent = types[1].section(u'|', 0, 0);
        QCOMPARE(types, (QStringList{salaries + "|Заплати", rent + "|Наем \"офис\" O'Neil"}));
        QCOMPARE(rows(t.db(), QStringLiteral("select Data, TypeID, Suma, notes from expenses order by id"), "dims"),
                 (QStringList{row({"2026-03-07", salaries, units("500"), "Аванс за Иван - Март 2026"}),
                              row({"2026-03-07", salaries, units("20"), "O'Neil"}),
                              row({"2026-03-07", rent, units("300"), "март"})}));

        const QStringList incomeTypes = rows(t.db(), QStringLiteral("select id, Type from typepr"), "is");
        QCOMPARE(incomeTypes.size(), 1);
        const QString services = incomeTypes[0].section(u'|', 0, 0);
        QCOMPARE(incomeTypes[0], services + "|Услуги");
        QCOMPARE(rows(t.db(), QStringLiteral("select Data, TypeID, Suma, notes from prihodi"), "dims"),
                 QStringList{row({"2026-03-07", services, units("45.5"), "от извършени услуги"})});
    }

    // An event of every kind of posting, failing at its next statement after `steps` of them.
    void aFailedEventLeavesNoRow_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("after the cash row") << 1;
        QTest::newRow("after the client entry") << 2;
        QTest::newRow("after the profit") << 3;
        QTest::newRow("after the expense and its new type") << 4;
        QTest::newRow("after the income and its new type") << 5;
    }

    // The first `steps` postings run inside one Transaction. A profit with no day is then refused
    // by the database, and every ledger and type table must be empty afterwards.
    void aFailedEventLeavesNoRow()
    {
        QFETCH(int, steps);
        testing::MigratedDatabase t;
        store::Database &db = t.db();
        const std::vector<std::function<void()>> postings{
            [&] { store::postCashEntry(db, {kDay, kTime, money("100"), Currency::Leva, QStringLiteral("Плащане поръчка №7"), 1}); },
            [&] { store::postClientEntry(db, {kDay, kTime, money("100"), Currency::Leva, store::grounds::fromOrder(7), 9}); },
            [&] { store::accrueProfit(db, {kDay, ProfitSource::FeeInOrder, Currency::Leva, money("10")}); },
            [&] { store::postTypedExpense(db, {kDay, store::kOrderDiscountsExpense, money("5"), QStringLiteral("№7")}); },
            [&] { store::postTypedIncome(db, {kDay, store::kOrderCorrectionsIncome, money("1"), QStringLiteral("№7")}); },
        };
        try {
            store::Transaction event(db);
            for (int i = 0; i < steps; ++i)
                postings[i]();
            // A row the database refuses: profit must have a day.
            store::accrueProfit(db, {QDate(), ProfitSource::LabourInOrder, Currency::Leva, money("1")});
            event.commit();
            QFAIL("the event did not fail");
        } catch (const store::DbError &) {
        }
        for (const QString &count : kLedgerCounts)
            QVERIFY2(scalar(db, count) == 0, qPrintable(count));

        // The connection goes on working after the rollback.
        postings[0]();
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from kasa")), qint64(1));
    }

    // Called alone, a typed posting is its own event: the type it created goes with it.
    void aTypedEntryThatFailsTakesItsNewTypeWithIt()
    {
        // With expenses dropped, the posting fails after its new type was inserted. An empty
        // typeexpenses shows the type insert was rolled back along with it.
        testing::MigratedDatabase t;
        Query(t.db(), QStringLiteral("drop table expenses")).exec();
        QVERIFY_THROWS_EXCEPTION(store::DbError, store::postTypedExpense(t.db(), {kDay, store::kOutsideWorkshopsExpense,
                                                                                  money("5"), QStringLiteral("x")}));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from typeexpenses")), qint64(0));
    }

    // Two workstations: the same profit row and the same new expense types at the same time.
    void workstationsPostingAtOnceLoseNothing()
    {
        // Both workstations accrue 500 times into the same row. Workstation 1's amounts are
        // shifted by 1000000 units, so a lost update shows in the sum. Every tenth pass, both
        // create the same type name, expecting 50 types and 100 expenses, all joined to a type.
        testing::MigratedDatabase t;
        constexpr int kAccruals = 500;
        const QStringList errors = testing::atTheSameTime(2, [&](int workstation) {
            const qint64 firstAmount = workstation == 0 ? 1 : 1000001;
            auto db = t.connectAgain();
            for (int i = 0; i < kAccruals; ++i) {
                store::accrueProfit(*db, {kDay, ProfitSource::PartsInOrder, Currency::Leva,
                                          Money::fromUnits(firstAmount + i)});
                if (i % 10 == 0)
                    store::postTypedExpense(*db, {kDay, QStringLiteral("Вид %1").arg(i / 10), money("1"), {}});
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

        // Σ(1 + i) + Σ(1000001 + i) for i < 500
        const qint64 total = 2 * (kAccruals * (kAccruals - 1) / 2) + kAccruals * 1 + kAccruals * 1000001LL;
        QCOMPARE(profitRows(t.db()), QStringList{row({"2026-03-07", "1", "1", QString::number(total)})});
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from typeexpenses")), qint64(kAccruals / 10));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from expenses")), qint64(2 * kAccruals / 10));
        QCOMPARE(rows(t.db(), QStringLiteral("select count(*) from expenses e join typeexpenses y on y.id = e.TypeID"), "i"),
                 QStringList{QString::number(2 * kAccruals / 10)});
    }

    // Two workstations paying orders at once accrue into the same day's rows, one in
    // the order parts, labour, fee, the other the other way round.
    void accrualsInOppositeOrdersDoNotDeadlock()
    {
        testing::MigratedDatabase t;
        constexpr int kPayments = 150;
        const QList<ProfitSource> sources{ProfitSource::PartsInOrder, ProfitSource::LabourInOrder, ProfitSource::FeeInOrder};
        // Each of the 150 payments accrues 1 leva to three sources; workstation 1 reverses the
        // list. Both must finish without error, and each row must hold both workstations' sums.
        const QStringList errors = testing::atTheSameTime(2, [&](int workstation) {
            auto db = t.connectAgain();
            for (int i = 0; i < kPayments; ++i) {
                QList<store::ProfitAccrual> accruals;
                for (ProfitSource source : sources)
                    accruals.append({kDay, source, Currency::Leva, money("1")});
                if (workstation == 1)
                    std::reverse(accruals.begin(), accruals.end());
                store::accrueProfits(*db, accruals);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const QString total = units("300"); // 2 × 150 × 1
        QCOMPARE(profitRows(t.db()), (QStringList{row({"2026-03-07", "1", "1", total}), row({"2026-03-07", "2", "1", total}),
                                                  row({"2026-03-07", "3", "1", total})}));
    }

    // kind is the error thrown, failures the number of runs that throw, outer whether a
    // transaction is already open, runs how often the event runs and succeeds the outcome.
    // Deadlock twice takes 3 runs. Busy stops at kEventAttempts and rethrows. A unique violation,
    // a lost connection and a race inside an outer event are not retried.
    void anEventRunsAgainOnlyAfterALostRace_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("outer");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("succeeds");
        using Kind = store::DbError::Kind;
        QTest::newRow("deadlock twice") << int(Kind::Deadlock) << 2 << false << 3 << true;
        QTest::newRow("serialization failure") << int(Kind::SerializationFailure) << 1 << false << 2 << true;
        QTest::newRow("busy every time") << int(Kind::Busy) << 99 << false << store::kEventAttempts << false;
        QTest::newRow("not a race") << int(Kind::UniqueViolation) << 1 << false << 1 << false;
        QTest::newRow("lost connection") << int(Kind::ConnectionLost) << 1 << false << 1 << false;
        QTest::newRow("inside an outer event") << int(Kind::Deadlock) << 1 << true << 1 << false;
    }
    void anEventRunsAgainOnlyAfterALostRace()
    {
        QFETCH(int, kind);
        QFETCH(int, failures);
        QFETCH(bool, outer);
        QFETCH(int, runs);
        QFETCH(bool, succeeds);
        testing::MigratedDatabase t;
        std::optional<store::Transaction> outerEvent;
        if (outer)
            outerEvent.emplace(t.db());
        int ran = 0;
        // Each run counts itself and posts a cash row in its own Transaction, then throws until
        // ran passes failures. A throwing run skips commit, so its row does not stay, and the
        // returned count is what retryOnConflict yields.
        const auto event = [&] {
            ++ran;
            store::Transaction tx(t.db());
            store::postCashEntry(t.db(), {kDay, kTime, money("1"), Currency::Leva, QStringLiteral("опит"), 1});
            if (ran <= failures)
                throw store::DbError(QStringLiteral("lost"), {}, {}, store::DbError::Kind(kind));
            tx.commit();
            return ran;
        };
        bool succeeded = false;
        try {
            QCOMPARE(store::retryOnConflict(t.db(), event), runs);
            succeeded = true;
        } catch (const store::DbError &e) {
            // A failure that is given up reaches the caller with its kind unchanged.
            QCOMPARE(int(e.kind()), kind);
        }
        QCOMPARE(succeeded, succeeds);
        QCOMPARE(ran, runs);
        // The outer transaction ends here without a commit, before the rows are counted.
        outerEvent.reset();
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from kasa")), qint64(succeeds ? 1 : 0)); // the failed runs left nothing
    }
};

VEDRINA_TEST_MAIN(PostingsTest)

#include "tst_postings.moc"
