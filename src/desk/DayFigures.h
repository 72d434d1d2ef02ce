#pragma once

#include "core/Money.h"
#include "finance/ProfitReport.h"
#include "store/Currency.h"

#include <QDate>
#include <QList>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// The day at a glance, as the main window's first page shows it.
struct DayFigures
{
    QDate day;
    qint64 received = 0;        // orders received that day
    qint64 reportedReady = 0;   // reported (repaired or given up) that day
    qint64 paid = 0;            // paid and handed back that day
    qint64 overdue = 0;         // not reported, promised for that day or earlier
    qint64 waitingForParts = 0; // not reported, waiting for parts

    // The cash book's day in one currency: what came in and went out, and what it holds.
    struct Cash
    {
        store::Currency currency = store::Currency::Leva;
        core::Money in;
        core::Money out; // positive
        std::optional<core::Money> balance; // empty while not read
        bool operator==(const Cash &) const = default;
    };
    QList<Cash> cash; // leva always, another currency when it has any entry

    // The day's profit by source and currency; only for a clerk with the right to the
    // profit report.
    std::optional<QList<finance::PeriodSums::Profit>> profit;
};

// Computes every figure of the day from the rows: the orders, the cash book and the
// daily profit, each by its indexes.
class DayDashboard
{
public:
    DayDashboard(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // Today's figures, every one read from the rows. The cash balances read every entry
    // of the cash book: the costliest of them.
    DayFigures today();
    DayFigures of(const QDate &day);
    // The same without the balances (left empty), as fast as the day's own rows are read.
    DayFigures todayWithoutBalances();
    // The balances of `earlier`, of the same day, moved by what came in and went out since;
    // exact while no entry of another day is made meanwhile (the program dates its
    // entries today). Left empty for a currency or day `earlier` does not have.
    static void carryBalances(DayFigures &now, const DayFigures &earlier);

private:
    DayFigures read(const QDate &day, bool balances);

    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
