#include "DeskFixtures.h"
#include "desk/DayFigures.h"
#include "desk/OrderSearch.h"
#include "staff/Session.h"
#include "store/Postings.h"
#include "TestMain.h"

using namespace desk;
using testing::OrderFixture;
using testing::kDeskToday;
using testing::money;

namespace {

const QDate kYesterday = kDeskToday.addDays(-1);

// Orders on each side of every figure's edge, the cash book of two days in two
// currencies and the profit of two days.
struct Day
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(17, 0))};
    staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    DayDashboard dashboard{t.db(), clock, session};
    OrderSearch search{t.db(), clock};

    Day()
    {
        const auto order = [&](qint64 n, auto &&shape) {
            OrderFixture o;
            o.number = n;
            o.received = kYesterday.addDays(-5);
            o.promised = kDeskToday.addDays(3);
            shape(o);
            testing::addOrder(t.db(), o);
        };
        order(1, [](OrderFixture &o) { o.received = kDeskToday; });                     // received
        order(2, [](OrderFixture &o) { o.received = kDeskToday; o.promised = kDeskToday; }); // received, overdue
        order(3, [](OrderFixture &o) { o.received = kYesterday; });                     // neither
        order(4, [](OrderFixture &o) { o.promised = kYesterday; o.state = 2; });        // overdue, waiting
        order(5, [](OrderFixture &o) { o.state = 2; });                                 // waiting
        order(6, [](OrderFixture &o) { // reported today, promised long ago: no longer overdue
            o.promised = kYesterday.addDays(-3);
            o.ready = true;
            o.readyDay = kDeskToday;
            o.state = 3;
        });
        order(7, [](OrderFixture &o) { // reported yesterday, paid today; waiting no more
            o.ready = true;
            o.readyDay = kYesterday;
            o.paid = true;
            o.paidDay = kDeskToday;
            o.state = 2;
        });
        order(8, [](OrderFixture &o) {
            o.ready = true;
            o.readyDay = kYesterday;
            o.paid = true;
            o.paidDay = kYesterday;
            o.state = 3;
        });
        const auto cash = [&](const QDate &day, const char *amount, store::Currency currency) {
            store::postCashEntry(t.db(), {day, QTime(9, 0), money(amount), currency, QStringLiteral("ground"), 1});
        };
        cash(kYesterday, "1000", store::Currency::Leva);
        cash(kDeskToday, "120.50", store::Currency::Leva);
        cash(kDeskToday, "30", store::Currency::Leva);
        cash(kDeskToday, "-40.25", store::Currency::Leva);
        cash(kYesterday, "-10", store::Currency::Eur); // a currency moved another day only
        cash(kDeskToday, "15", store::Currency::Usd);
        const auto profit = [&](const QDate &day, store::ProfitSource source, const char *amount) {
            store::accrueProfit(t.db(), {day, source, store::Currency::Leva, money(amount)});
        };
        profit(kYesterday, store::ProfitSource::PartsSale, "99");
        profit(kDeskToday, store::ProfitSource::PartsSale, "12.5");
        profit(kDeskToday, store::ProfitSource::LabourInOrder, "20");
        profit(kDeskToday, store::ProfitSource::LabourInOrder, "5");
    }

    // The orders the list behind a figure shows.
    QList<qint64> behind(const PresetRequest &request)
    {
        QList<qint64> out;
        for (const FoundOrder &f : search.page(*search.byPreset(request), nullptr, 100))
            out << f.number();
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

class DayFiguresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each order figure counts the orders of the list it opens.
    void theOrderFiguresCountTheOrdersBehindThem()
    {
        Day d;
        const DayFigures f = d.dashboard.today();
        QCOMPARE(f.day, kDeskToday);
        QCOMPARE(f.received, qint64(2));
        QCOMPARE(f.reportedReady, qint64(1));
        QCOMPARE(f.paid, qint64(1));
        QCOMPARE(f.overdue, qint64(2));
        QCOMPARE(f.waitingForParts, qint64(2));
        QCOMPARE(d.behind({Preset::Received, kDeskToday, kDeskToday}), (QList<qint64>{1, 2}));
        QCOMPARE(d.behind({Preset::Repaired, kDeskToday, kDeskToday}), QList<qint64>{6});
        QCOMPARE(d.behind({Preset::Paid, kDeskToday, kDeskToday}), QList<qint64>{7});
        QCOMPARE(d.behind({Preset::Overdue}), (QList<qint64>{2, 4}));
        QCOMPARE(d.behind({Preset::WaitingForParts}), (QList<qint64>{4, 5}));
    }

    // The cash book's day: in and out of the day in each currency that moved, and what
    // it holds over all days; leva always.
    void theCashOfTheDay()
    {
        Day d;
        const DayFigures f = d.dashboard.today();
        using Cash = DayFigures::Cash;
        QCOMPARE(f.cash, (QList<Cash>{{store::Currency::Leva, money("150.50"), money("40.25"), money("1110.25")},
                                      {store::Currency::Usd, money("15"), money("0"), money("15")}}));
        testing::MigratedDatabase empty;
        const DayFigures none = DayDashboard(empty.db(), d.clock, d.session).today();
        QCOMPARE(none.cash, (QList<Cash>{{store::Currency::Leva, {}, {}, core::Money()}}));
        QCOMPARE(none.received, qint64(0));
    }

    // Without reading the whole cash book again, the balances move by the day's change:
    // as read whole once more.
    void theBalancesMoveByTheDaysChange()
    {
        Day d;
        const DayFigures before = d.dashboard.today();
        DayFigures quick = d.dashboard.todayWithoutBalances();
        QVERIFY(!quick.cash[0].balance);
        QCOMPARE(quick.cash[0].in, money("150.50"));
        store::postCashEntry(d.t.db(), {kDeskToday, QTime(16, 0), money("-0.25"), store::Currency::Leva, QStringLiteral("g"), 1});
        store::postCashEntry(d.t.db(), {kDeskToday, QTime(16, 0), money("9"), store::Currency::Eur, QStringLiteral("g"), 1});
        quick = d.dashboard.todayWithoutBalances();
        DayDashboard::carryBalances(quick, before);
        const DayFigures whole = d.dashboard.today();
        QCOMPARE(quick.cash[0], whole.cash[0]);
        QCOMPARE(quick.cash[0].balance, std::optional<core::Money>(money("1110")));
        QCOMPARE(quick.cash[2].currency, store::Currency::Eur); // new today: its balance is read with the next whole
        QVERIFY(!quick.cash[2].balance);
        QCOMPARE(whole.cash[2].balance, std::optional<core::Money>(money("-1")));

        DayFigures tomorrow = whole;
        tomorrow.day = kDeskToday.addDays(1);
        tomorrow.cash[0].balance.reset();
        DayDashboard::carryBalances(tomorrow, whole); // another day carries nothing
        QVERIFY(!tomorrow.cash[0].balance);
    }

    // The day's profit by source, only for a clerk who may see the profit report.
    void theProfitOnlyWithItsRight()
    {
        Day d;
        const auto profit = d.dashboard.today().profit;
        QVERIFY(profit);
        using Profit = finance::PeriodSums::Profit;
        QCOMPARE(*profit, (QList<Profit>{{store::ProfitSource::PartsSale, store::Currency::Leva, money("12.5")},
                                         {store::ProfitSource::LabourInOrder, store::Currency::Leva, money("25")}}));
        d.session.rights[staff::position(staff::Right::ProfitReport) - 1] = u'0';
        QVERIFY(!d.dashboard.today().profit);
    }
};

VEDRINA_TEST_MAIN(DayFiguresTest)

#include "tst_day_figures.moc"
