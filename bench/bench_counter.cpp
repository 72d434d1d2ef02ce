/*
 * Times the counter's read paths on the reference file: a returning device's order count and
 * history by serial, and the day's figures in a full and a quick form. The store classes and
 * hand-written SQLite statements run side by side under bench::timed. All of them share kClock,
 * pinned to the data set's last day, and g_serial, chosen in main() before registration. The bare
 * versions go through run(), which binds text values and touches every column so that no result
 * goes unread.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "desk/DayFigures.h"
#include "orders/DeviceHistory.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The counter on the reference data set (a million orders): a device's earlier orders by
// its serial (the count beside the serial field as it is typed, and the history behind
// it), and the figures of the day on the main window's first page; each next to the
// same statements through the bare engine. Each figure also carries its 95th percentile
// (p95_ms).
namespace {

// Pinned to 10:00 on the data set's last day, so "today" always falls on a day that has orders and
// cash rows, whatever the date of the run.
const core::FixedClock kClock(QDateTime(bench::reference::lastDay(), QTime(10, 0)));
QString g_sqlitePath;
// Filled in main() before any benchmark is registered; every benchmark here reads it.
std::string g_serial; // a device that has come back several times

void Store_DeviceCount(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    store::SettingsStore settings(*db, kClock);
    orders::DeviceHistory history(*db, kClock, settings);
    const QString serial = QString::fromStdString(g_serial);
    bench::timed(state, [&] { benchmark::DoNotOptimize(history.count(serial)); });
}

void Store_DeviceHistory(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    store::SettingsStore settings(*db, kClock);
    orders::DeviceHistory history(*db, kClock, settings);
    const QString serial = QString::fromStdString(g_serial);
    bench::timed(state, [&] {
        const auto repairs = history.repairs(serial);
        benchmark::DoNotOptimize(orders::DeviceHistory::coverage(repairs, kClock.today()));
    });
}

void Store_DayFigures(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    // The rights string is 42 copies of '1', passed to the store as it stands.
    const staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    desk::DayDashboard dashboard(*db, kClock, session);
    bench::timed(state, [&] { benchmark::DoNotOptimize(dashboard.today().received); });
}

// What the page opens with, and reads after each event: the day's own figures, the
// balances carried.
void Store_DayFiguresQuick(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    const staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    desk::DayDashboard dashboard(*db, kClock, session);
    // Computed once, untimed. Each timed pass reads the day's own figures again and takes the
    // carried balances from this earlier result, as the page does after an event.
    const desk::DayFigures earlier = dashboard.today();
    bench::timed(state, [&] {
        desk::DayFigures now = dashboard.todayWithoutBalances();
        desk::DayDashboard::carryBalances(now, earlier);
        benchmark::DoNotOptimize(now.received);
    });
}

// ---- the bare engine: the same statements by hand -------------------------------------

// Runs a statement with text values bound in order; reads every column of every row.
int run(sqlite3 *db, const char *sql, const std::vector<std::string> &values)
{
    sqlite3_stmt *q = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql, -1, &q, nullptr));
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(q, int(i + 1), values[i].c_str(), -1, SQLITE_STATIC);
    int rows = 0;
    for (; sqlite3_step(q) == SQLITE_ROW; ++rows)
        for (int col = 0; col < sqlite3_column_count(q); ++col)
            benchmark::DoNotOptimize(sqlite3_column_text(q, col));
    sqlite3_finalize(q);
    return rows;
}

// Finds the serials a device was swapped from or to. Both sides pass through vedrina_fold, so the
// connection must have that function registered.
const char *kOtherSerials = "select r.oldSN from replaceSN r where vedrina_fold(r.newSN) = vedrina_fold(?1) "
                            "union select r2.newSN from replaceSN r2 where vedrina_fold(r2.oldSN) = vedrina_fold(?2)";
// The unions remove duplicate order ids. An order whose Serial is X and which also has a replaceSN
// row with oldSN X is counted once.
const char *kCount = "select count(*) from (select d.idPor from porychka d where vedrina_fold(d.Serial) = vedrina_fold(?1) "
                     "union select r.idPor from replaceSN r where vedrina_fold(r.oldSN) = vedrina_fold(?2) "
                     "union select r.idPor from replaceSN r where vedrina_fold(r.newSN) = vedrina_fold(?3)) o";

void Sqlite_DeviceCount_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    bench::timed(state, [&] {
        run(db, kOtherSerials, {g_serial, g_serial});
        run(db, kCount, {g_serial, g_serial, g_serial});
    });
    sqlite3_close(db);
}

void Sqlite_DeviceHistory_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    bench::timed(state, [&] {
        run(db, kOtherSerials, {g_serial, g_serial});
        sqlite3_stmt *q = nullptr;
        bench::sqliteCheck(db, sqlite3_prepare_v2(
            db, "select p.idPor, p.Art, p.Marka, p.Model, p.Serial, p.Fiscal, p.Defect, p.Aks, p.clientNames, "
                "p.clientAdres, p.clientPhones, p.PorDate, p.readyDate, p.payDate, p.EndDate, p.TypeWarr, p.WarName, "
                "p.porState, p.YearMade, p.SaveCode, p.HardwareID, p.SoftVersion, p.HardVersion, p.taksa, p.sumTrud, "
                "p.sumParts, p.sumAll, priel.Name, tech.Name from porychka p left join clerks priel on priel.id = p.idPriel "
                "left join clerks tech on tech.id = p.idClerk where p.idPor in ("
                "select d.idPor from porychka d where vedrina_fold(d.Serial) = vedrina_fold(?1) "
                "union select r.idPor from replaceSN r where vedrina_fold(r.oldSN) = vedrina_fold(?2) "
                "union select r.idPor from replaceSN r where vedrina_fold(r.newSN) = vedrina_fold(?3)) order by p.idPor",
            -1, &q, nullptr));
        for (int i = 1; i <= 3; ++i)
            sqlite3_bind_text(q, i, g_serial.c_str(), -1, SQLITE_STATIC);
        std::vector<std::string> orders;
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int col = 0; col < sqlite3_column_count(q); ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(q, col));
            // The id is copied into a std::string because the column's text pointer is no longer
            // valid after the next step.
            orders.push_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
        }
        sqlite3_finalize(q);
        // Follows the history's per-order reads: jobs, parts and serial replacements, three
        // queries for each order found.
        for (const std::string &order : orders) {
            run(db, "select Trud from Jobs_In_Por where idPor = ?1 order by id", {order});
            run(db, "select l.amnt, a.Part from PartsInPor l left join parts a on a.id = l.idPart where l.idPor = ?1 "
                    "order by l.id", {order});
            run(db, "select oldSN, newSN from replaceSN where idPor = ?1 order by id", {order});
        }
    });
    sqlite3_close(db);
}

// With balances false, the three all-time per-currency sums are skipped, matching
// todayWithoutBalances() on the store side.
void Sqlite_DayFigures_Bare(benchmark::State &state, bool balances)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // ISO text, compared directly with the ISO day strings the store writes.
    const std::string day = kClock.today().toString(Qt::ISODate).toStdString();
    bench::timed(state, [&] {
        run(db, "select count(*) from porychka where PorDate = ?1", {day});
        run(db, "select count(*) from porychka where readyDate = ?1", {day});
        run(db, "select count(*) from porychka where payDate = ?1", {day});
        run(db, "select count(*) from porychka where ready = false and EndDate <= ?1", {day});
        run(db, "select count(*) from porychka where ready = false and porState = 2", {});
        run(db, "select idVal, coalesce(sum(case when Suma > 0 then Suma else 0 end), 0), "
                "coalesce(sum(case when Suma < 0 then -Suma else 0 end), 0) from kasa where Data = ?1 "
                "group by idVal order by idVal", {day});
        if (balances)
            for (const char *currency : {"1", "2", "3"})
                run(db, "select coalesce(sum(Suma), 0) from kasa where idVal = ?1", {currency});
        // Each numbered parameter is bound separately, so the one day is passed six times; each
        // pair makes a range from that day to that day.
        run(db, "select 0, idNote, idVal, sum(Pech) from pech where Data >= ?1 and Data <= ?2 group by idNote, idVal "
                "union all select 1, 0, 1, sum(Suma) from prihodi where Data >= ?3 and Data <= ?4 "
                "union all select 2, 0, 1, sum(Suma) from expenses where Data >= ?5 and Data <= ?6",
            {day, day, day, day, day, day});
    });
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // These only read: the cached file itself.
    g_sqlitePath = bench::reference::sqliteFile();
    g_serial = bench::reference::returningDevice().serial.toStdString();
    {
        auto db = store::Database::open(g_sqlitePath);
        store::SettingsStore settings(*db, kClock);
        orders::DeviceHistory history(*db, kClock, settings);
        std::fprintf(stderr, "device %s: %lld orders\n", g_serial.c_str(),
                     history.count(QString::fromStdString(g_serial)));
    }
    benchmark::RegisterBenchmark("Sqlite_DeviceCount_Store", Store_DeviceCount, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_DeviceCount_Bare", Sqlite_DeviceCount_Bare);
    benchmark::RegisterBenchmark("Sqlite_DeviceHistory_Store", Store_DeviceHistory, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_DeviceHistory_Bare", Sqlite_DeviceHistory_Bare);
    benchmark::RegisterBenchmark("Sqlite_DayFigures_Store", Store_DayFigures, g_sqlitePath);
    // The full and the quick bare figures share one function, told apart by the balances flag.
    benchmark::RegisterBenchmark("Sqlite_DayFigures_Bare", Sqlite_DayFigures_Bare, true);
    benchmark::RegisterBenchmark("Sqlite_DayFiguresQuick_Store", Store_DayFiguresQuick, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_DayFiguresQuick_Bare", Sqlite_DayFigures_Bare, false);
    return program.run({{"Sqlite_DeviceCount_Store", "Sqlite_DeviceCount_Bare"},
                        {"Sqlite_DeviceHistory_Store", "Sqlite_DeviceHistory_Bare"},
                        {"Sqlite_DayFigures_Store", "Sqlite_DayFigures_Bare"},
                        {"Sqlite_DayFiguresQuick_Store", "Sqlite_DayFiguresQuick_Bare"}});
}
