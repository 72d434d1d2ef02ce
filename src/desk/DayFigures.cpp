/*
 * Builds the figures for the main window's first page from the database: order counts, cash moved
 * and held in each currency, and the day's profit. `today` and `of` read everything through
 * `read`, including the cash balances. `todayWithoutBalances` skips the balances, which are the
 * costliest to read. `carryBalances` can then fill them in from an earlier full reading of the
 * same day, moved by the cash that came in and went out since.
 */
#include "desk/DayFigures.h"

#include "core/Clock.h"
#include "finance/Period.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Postings.h"
#include "store/Query.h"

namespace desk {

namespace {

// The number of orders the statement counts, for the day bound as :day.
qint64 count(store::Database &db, const QString &sql, const QDate &day)
{
    store::Query q(db, sql);
    // The waiting-for-parts statement has no :day placeholder, so the day is bound only when the
    // statement's text names it.
    if (sql.contains(QLatin1String(":day")))
        q.bind(QStringLiteral(":day"), day);
    q.exec();
    // A statement that returns no row counts as zero.
    return q.next() ? q.integer(0) : 0;
}

} // namespace

DayDashboard::DayDashboard(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

DayFigures DayDashboard::today()
{
    return of(m_clock.today());
}

DayFigures DayDashboard::of(const QDate &day)
{
    return read(day, true);
}

DayFigures DayDashboard::todayWithoutBalances()
{
    return read(m_clock.today(), false);
}

void DayDashboard::carryBalances(DayFigures &now, const DayFigures &earlier)
{
    // Balances of another day cannot be moved by this day's sums, so the figures are left as they
    // are.
    if (now.day != earlier.day)
        return;
    for (DayFigures::Cash &c : now.cash) {
        for (const DayFigures::Cash &before : earlier.cash) {
            // Example: an earlier balance of 100 with in 20 and out 5, and now in 50 and out 15,
            // gives 100 + 30 − 10 = 120. A currency missing from `earlier`, or with an empty
            // balance there, keeps the balance `now` already has.
            if (before.currency == c.currency && before.balance)
                c.balance = *before.balance + (c.in - before.in) - (c.out - before.out);
        }
    }
}

DayFigures DayDashboard::read(const QDate &day, bool balances)
{
    DayFigures f;
    f.day = day;
    // Each count reads one index: the day's, or that of the unreported orders.
    f.received = count(m_db, QStringLiteral("select count(*) from porychka where PorDate = :day"), day);
    f.reportedReady = count(m_db, QStringLiteral("select count(*) from porychka where readyDate = :day"), day);
    f.paid = count(m_db, QStringLiteral("select count(*) from porychka where payDate = :day"), day);
    f.overdue = count(m_db, QStringLiteral("select count(*) from porychka where ready = false and EndDate <= :day"), day);
    f.waitingForParts = count(m_db, QStringLiteral("select count(*) from porychka where ready = false and porState = 2"), day);

    // Entries are split by sign within each currency: positive amounts add up in the second column
    // and negative ones in the third, as positive numbers. A day of +80 and −30 gives in 80 and
    // out 30.
    store::Query cash(m_db, QStringLiteral("select idVal, coalesce(sum(case when Suma > 0 then Suma else 0 end), 0), "
                                           "coalesce(sum(case when Suma < 0 then -Suma else 0 end), 0) "
                                           "from kasa where Data = :day group by idVal order by idVal"));
    cash.bind(QStringLiteral(":day"), day).exec();
    QList<std::pair<qint64, std::pair<core::Money, core::Money>>> moved;
    while (cash.next())
        moved.append({cash.integer(0), {cash.money(1), cash.money(2)}});
    for (const store::Currency currency : {store::Currency::Leva, store::Currency::Usd, store::Currency::Eur}) {
        DayFigures::Cash c;
        c.currency = currency;
        // Leva gets a row even on a day with no entries, with zero in and out; USD and EUR get one
        // only when the query returned their code.
        bool any = currency == store::Currency::Leva;
        for (const auto &[code, sums] : moved) {
            if (code == store::code(currency)) {
                c.in = sums.first;
                c.out = sums.second;
                any = true;
            }
        }
        if (!any)
            continue;
        if (balances)
            c.balance = store::cashBalance(m_db, currency);
        f.cash.append(c);
    }

    // Without the profit-report right, `profit` stays empty rather than zero.
    if (m_session.allows(staff::Right::ProfitReport))
        f.profit = finance::ProfitReport(m_db).sums(finance::Period{day, day}).profit;
    return f;
}

} // namespace desk
