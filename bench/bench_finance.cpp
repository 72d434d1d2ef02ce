/*
 * Times the finance screens' opening queries through the application's own store and services, and
 * next to them the same SQL run by hand through the raw SQLite and libpq APIs on the same data.
 * Each screen has a Store function, which builds a Finance once and calls a service in the timed
 * loop, and one Bare function per engine, which opens a raw connection, runs the statement and
 * reads every value. main lists the screens in a table and registers a Store/Bare pair for SQLite,
 * and for PostgreSQL only when a named server is found. The date, clock, session and supplier
 * constants are shared by all runs, and main fills the two location globals before any benchmark
 * runs.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "finance/FinancialSummary.h"
#include "finance/Services.h"
#include "staff/Session.h"
#include "store/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

// The cash book, a supplier's account, the profit report and the financial summary on
// the reference data set (some 3,000,000 ledger rows): what each screen reads as it
// opens, next to the same statements through the bare engine on the same data.
namespace {

// Every period below ends on the data's last day, so the runs always cover the newest rows
// whatever day they are run.
const QDate kLastDay = bench::reference::lastDay();
// A fixed clock at 18:00 of that day keeps anything the services derive from the current time the
// same on every run.
const core::FixedClock kClock(QDateTime(kLastDay, QTime(18, 0)));
const staff::Session kSession{.clerkId = 1};
// From the day after the date one month back through kLastDay, both ends inclusive, matching the
// >= ?1 and <= ?2 bounds of the bare statements; kYear is built the same way over a year.
const finance::Period kMonth{kLastDay.addMonths(-1).addDays(1), kLastDay};
const finance::Period kYear{kLastDay.addYears(-1).addDays(1), kLastDay};
constexpr qint64 kSupplier = 7; // among the busiest: suppliers are picked skewed
// The Bare functions read these globals when they run, while the Store functions receive the
// location as an argument at registration.
QString g_sqlitePath;
QString g_pgUrl;

std::string iso(const QDate &day) { return day.toString(Qt::ISODate).toStdString(); }

// ---- ours ---------------------------------------------------------------------------

struct Finance
{
    // db is declared before services and so is built first; with the members swapped, *db would
    // dereference an empty pointer.
    explicit Finance(const QString &location) : db(store::Database::open(location)), services(*db, kClock, kSession) {}
    std::unique_ptr<store::Database> db;
    finance::Services services;
};

// The cash book opened on a month: its first page and the balances of the whole book.
void Store_CashBookMonth(benchmark::State &state, const QString &location)
{
    // Opening the database and building the services stay outside the loop, so only the service
    // calls are timed.
    Finance f(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.services.cashBook.page(kMonth, std::nullopt, finance::LedgerModel::kPageSize));
}

void Store_CashBalances(benchmark::State &state, const QString &location)
{
    Finance f(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.services.cashBook.balances());
}

// A supplier's account opened on a month, with the balances of the whole account.
void Store_SupplierAccount(benchmark::State &state, const QString &location)
{
    Finance f(location);
    for (auto _ : state) {
        // Both the page and the balances are timed together in one iteration, as one opening of
        // the screen.
        benchmark::DoNotOptimize(f.services.suppliers.page(kSupplier, kMonth, std::nullopt, finance::LedgerModel::kPageSize));
        benchmark::DoNotOptimize(f.services.suppliers.balances(kSupplier));
    }
}

void Store_ProfitMonth(benchmark::State &state, const QString &location)
{
    Finance f(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.services.profit.page(kMonth, std::nullopt, finance::LedgerModel::kPageSize));
}

void Store_YearSummary(benchmark::State &state, const QString &location)
{
    // Times both reading the year's sums and folding them into the summary.
    Finance f(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(finance::financialSummary(f.services.profit.sums(kYear), std::nullopt));
}

// ---- the bare engines: the same statements by hand ----------------------------------

const char *const kCashPage =
    "select t.id, t.Data, t.Chas, t.Suma, t.idVal, t.Notes, c.Name from kasa t left join clerks c on c.id = t.UserID "
    "where 1 = 1 and t.Data >= ?1 and t.Data <= ?2 and (t.Data < ?3 or (t.Data = ?3 and "
    "(coalesce(t.Chas, '00:00:00') < '00:00:00' or (coalesce(t.Chas, '00:00:00') = '00:00:00' and t.id < 0)))) "
    "order by t.Data desc, coalesce(t.Chas, '00:00:00') desc, t.id desc limit 200";
// One sum per currency id; the Bare runs bind 1, 2 and 3 in turn, one statement each.
const char *const kCashBalance = "select sum(Suma) from kasa where idVal = ?1";
// ?4 appears first in the text but parameters bind by number, so the supplier id appended as the
// fourth value lands here.
const char *const kSupplierPage =
    "select t.id, t.data, t.chas, t.Suma, t.idVal, t.Notes from payments t where t.idDost = ?4 "
    "and t.data >= ?1 and t.data <= ?2 and (t.data < ?3 or (t.data = ?3 and "
    "(coalesce(t.chas, '00:00:00') < '00:00:00' or (coalesce(t.chas, '00:00:00') = '00:00:00' and t.id < 0)))) "
    "order by t.data desc, coalesce(t.chas, '00:00:00') desc, t.id desc limit 200";
const char *const kSupplierBalance = "select sum(Suma) from payments where idDost = ?1 and idVal = ?2";
const char *const kProfitPage =
    "select t.id, t.Data, t.Pech, t.idVal, t.idNote from pech t where 1 = 1 and t.Data >= ?1 and t.Data <= ?2 "
    "and (t.Data < ?3 or (t.Data = ?3 and t.id < 0)) order by t.Data desc, t.id desc limit 200";
// The first column tags each arm 0, 1 or 2 so rows can be told apart; only the pech arm is
// grouped, and each of the other two always yields exactly one row, with a null sum when no row
// matches.
const char *const kSums =
    "select 0, idNote, idVal, sum(Pech) from pech where Data >= ?1 and Data <= ?2 group by idNote, idVal "
    "union all select 1, 0, 1, sum(Suma) from prihodi where Data >= ?1 and Data <= ?2 "
    "union all select 2, 0, 1, sum(Suma) from expenses where Data >= ?1 and Data <= ?2";

// Runs a statement with text values and reads every column of every row.
void sqliteRun(sqlite3 *db, const char *sql, const std::vector<std::string> &values)
{
    // Preparing inside each call makes every SQLite run pay parsing and planning, whereas the
    // PostgreSQL runs prepare once per connection.
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(q, int(i + 1), values[i].c_str(), -1, SQLITE_STATIC);
    // Fetching every column's text makes each value actually converted rather than only stepping
    // rows; the loop ends at the first result other than a row.
    while (sqlite3_step(q) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(q, c));
    sqlite3_finalize(q);
}

// ?3 is the day after the month's end, so with Data <= ?2 every row in range passes Data < ?3 and
// the time and id arms never apply: the statements return a first page.
std::vector<std::string> monthValues() { return {iso(kMonth.from), iso(kMonth.to), iso(kMonth.to.addDays(1))}; }

void Sqlite_CashBookMonth_Bare(benchmark::State &state)
{
    // Opened once outside the loop, so connecting is not timed.
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    for (auto _ : state)
        sqliteRun(db, kCashPage, monthValues());
    sqlite3_close(db);
}

void Sqlite_CashBalances_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    for (auto _ : state)
        for (const char *currency : {"1", "2", "3"})
            sqliteRun(db, kCashBalance, {currency});
    sqlite3_close(db);
}

void Sqlite_SupplierAccount_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // Built once outside the loop: the three month values, then the supplier id as ?4.
    std::vector<std::string> page = monthValues();
    page.push_back(std::to_string(kSupplier));
    for (auto _ : state) {
        sqliteRun(db, kSupplierPage, page);
        for (const char *currency : {"1", "2", "3"})
            sqliteRun(db, kSupplierBalance, {std::to_string(kSupplier), currency});
    }
    sqlite3_close(db);
}

void Sqlite_ProfitMonth_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    for (auto _ : state)
        sqliteRun(db, kProfitPage, monthValues());
    sqlite3_close(db);
}

void Sqlite_YearSummary_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    for (auto _ : state)
        sqliteRun(db, kSums, {iso(kYear.from), iso(kYear.to)});
    sqlite3_close(db);
}

// PostgreSQL: the same statements with $n for ?n.
std::string postgresText(const char *sql)
{
    std::string text(sql);
    // Each '?' becomes '$', so ?1 turns into $1; the search resumes at the replaced position,
    // which now holds '$'. A '?' inside a string literal would change too, and these statements
    // contain none.
    for (size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at))
        text[at] = '$';
    return text;
}

void postgresRun(PGconn *conn, const char *name, const std::vector<std::string> &values)
{
    std::vector<const char *> raw;
    for (const std::string &v : values)
        raw.push_back(v.c_str());
    // Null lengths and formats send every parameter as text, and result format 0 asks for text
    // back, like the text reads on the SQLite side.
    PGresult *r = PQexecPrepared(conn, name, int(raw.size()), raw.data(), nullptr, nullptr, 0);
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            benchmark::DoNotOptimize(PQgetvalue(r, row, c));
    PQclear(r);
}

PGconn *postgresWith(const std::vector<std::pair<const char *, const char *>> &statements)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    for (const auto &[name, sql] : statements)
        PQclear(PQprepare(conn, name, postgresText(sql).c_str(), 0, nullptr));
    return conn;
}

void Postgres_CashBookMonth_Bare(benchmark::State &state)
{
    PGconn *conn = postgresWith({{"page", kCashPage}});
    for (auto _ : state)
        postgresRun(conn, "page", monthValues());
    PQfinish(conn);
}

void Postgres_CashBalances_Bare(benchmark::State &state)
{
    PGconn *conn = postgresWith({{"balance", kCashBalance}});
    for (auto _ : state)
        for (const char *currency : {"1", "2", "3"})
            postgresRun(conn, "balance", {currency});
    PQfinish(conn);
}

void Postgres_SupplierAccount_Bare(benchmark::State &state)
{
    PGconn *conn = postgresWith({{"page", kSupplierPage}, {"balance", kSupplierBalance}});
    std::vector<std::string> page = monthValues();
    page.push_back(std::to_string(kSupplier));
    for (auto _ : state) {
        postgresRun(conn, "page", page);
        for (const char *currency : {"1", "2", "3"})
            postgresRun(conn, "balance", {std::to_string(kSupplier), currency});
    }
    PQfinish(conn);
}

void Postgres_ProfitMonth_Bare(benchmark::State &state)
{
    PGconn *conn = postgresWith({{"page", kProfitPage}});
    for (auto _ : state)
        postgresRun(conn, "page", monthValues());
    PQfinish(conn);
}

void Postgres_YearSummary_Bare(benchmark::State &state)
{
    PGconn *conn = postgresWith({{"sums", kSums}});
    for (auto _ : state)
        postgresRun(conn, "sums", {iso(kYear.from), iso(kYear.to)});
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Only reads: the run works on the reference file itself.
    g_sqlitePath = bench::reference::sqliteFile();
    // When no named server is found this is empty and only the SQLite figures are registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    struct Figure
    {
        const char *name;
        void (*ours)(benchmark::State &, const QString &);
        void (*sqlite)(benchmark::State &);
        void (*postgres)(benchmark::State &);
    };
    // Each row ties a screen name to its Store function and the two Bare functions.
    const Figure figures[] = {
        {"CashBookMonth", Store_CashBookMonth, Sqlite_CashBookMonth_Bare, Postgres_CashBookMonth_Bare},
        {"CashBalances", Store_CashBalances, Sqlite_CashBalances_Bare, Postgres_CashBalances_Bare},
        {"SupplierAccount", Store_SupplierAccount, Sqlite_SupplierAccount_Bare, Postgres_SupplierAccount_Bare},
        {"ProfitMonth", Store_ProfitMonth, Sqlite_ProfitMonth_Bare, Postgres_ProfitMonth_Bare},
        {"YearSummary", Store_YearSummary, Sqlite_YearSummary_Bare, Postgres_YearSummary_Bare},
    };
    bench::Pairs pairs;
    for (const Figure &f : figures) {
        const std::string name(f.name);
        // The location is bound as an extra argument and passed to the Store function on every
        // run; the names pushed into pairs must match these registered names exactly.
        benchmark::RegisterBenchmark(("Sqlite_" + name + "_Store").c_str(), f.ours, g_sqlitePath)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Sqlite_" + name + "_Bare").c_str(), f.sqlite)->Unit(benchmark::kMillisecond);
        pairs.push_back({"Sqlite_" + name + "_Store", "Sqlite_" + name + "_Bare"});
    }
    if (postgres) {
        // Set before program.run, which is when the Bare PostgreSQL functions read it.
        g_pgUrl = postgres->url();
        for (const Figure &f : figures) {
            const std::string name(f.name);
            benchmark::RegisterBenchmark(("Postgres_" + name + "_Store").c_str(), f.ours, g_pgUrl)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Postgres_" + name + "_Bare").c_str(), f.postgres)->Unit(benchmark::kMillisecond);
            pairs.push_back({"Postgres_" + name + "_Store", "Postgres_" + name + "_Bare"});
        }
    }
    // The registered benchmarks run here, with each Store name paired with its Bare counterpart.
    return program.run(pairs);
}
