/*
 * Seeds a payroll database on SQLite, and on PostgreSQL when a server is named. It then times
 * Payroll's month views, its paid-salaries report and its pay against the same statements through
 * sqlite3 and libpq. main runs seed once per engine before registering that engine's benchmarks.
 * The Ours benchmarks go through store::Database and staff::Payroll. The Bare ones prepare the
 * shared SQL patterns after sqlOf turns their placeholders into the engine's parameter markers.
 * Pay writes, so it and its bare two-row commit run a fixed kPays iterations each.
 */
#include "BenchMain.h"
#include "BenchSupport.h"

#include "core/Clock.h"
#include "staff/Payroll.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Transaction.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <string>

// Ten years of earnings: 20 clerks, 1,000,000 `paymClerks` rows (some 417 for each
// clerk and month), every month settled but those of the last year, which the pay
// benchmark settles one by one. The salary screen reads a clerk's month, everyone's
// month and the paid-salaries report.
namespace {

// Every loop that picks a clerk maps a counter n to id 2 + n % kClerks, that is 2..21.
constexpr int kClerks = 20;
constexpr int kRows = 1'000'000;
// Pay walks the unpaid months clerk by clerk, so 100 iterations reach month 5 of 2026.
constexpr int kPays = 100; // fewer than the 240 months left unpaid
// Fixed in January 2027, after the last seeded year, so the dates are the same on every run.
const core::FixedClock kClock(QDateTime(QDate(2027, 1, 10), QTime(10, 0)));
// The acting session for every Ours benchmark; its first use, January 2017, is the first seeded
// month.
const staff::Session kSession{.clerkId = 1, .clerkName = QStringLiteral("Administrator"), .rights = QString(42, u'1'),
                              .firstUseMonth = 1, .firstUseYear = 2017};
// June 2023 lies in the settled years, 2017 to 2025, so its reads find both earnings and a
// settlement.
const staff::Period kMonth{2023, 6};

QString g_sqlitePath;
QString g_pgUrl;

// The rows of a month lie together, as they are written during it: row i belongs to
// month i / 8334 of the ten years (0..119), and its clerks take turns.
void seed(store::Database &db)
{
    // The engines differ in how rows are generated and dates built, so the statement text is
    // chosen by engine.
    const bool sqlite = db.engine() == store::Engine::SQLite;
    // Clerks, earnings and settlements commit together.
    store::Transaction t(db);
    // The earnings below name clerks 2 + i % 20 and the settlements take clerks with id > 1, so
    // these twenty rows are expected to get ids 2..21.
    for (int c = 0; c < kClerks; ++c)
        store::Query(db, QStringLiteral("insert into clerks (Name, Pay, Active, worker, Nivo, preferences) "
                                        "values (:name, :pay, :active, 0, 2, '')"))
            .bind(QStringLiteral(":name"), QStringLiteral("Техник %1").arg(c + 1))
            .bind(QStringLiteral(":pay"), core::Money::fromWhole(600 + c))
            .bind(QStringLiteral(":active"), true)
            .exec();
    // Row i = 41,673 has month index 41,673 / 8334 = 5, giving year 2017 and month 6, dated the
    // 15th. It goes to clerk 2 + 41,673 % 20 = 15, with sum 125,000 + 41,673 = 166,673. The
    // 400,000 is taken off only when i % 9 is 0, which makes some rows negative.
    const QString rows = sqlite
        ? QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                         "insert into paymClerks (idClerk, data, mesec, godina, suma, noPor, payed, notes) "
                         "select 2 + i % 20, printf('%04d-%02d-15', 2017 + (i / 8334) / 12, 1 + (i / 8334) % 12), "
                         "1 + (i / 8334) % 12, 2017 + (i / 8334) / 12, 125000 + i % 50000 - "
                         "case when i % 9 = 0 then 400000 else 0 end, i, 0, 'От поръчка' from n")
        : QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, noPor, payed, notes) "
                         "select 2 + i % 20, make_date(2017 + (i / 8334) / 12, 1 + (i / 8334) % 12, 15), "
                         "1 + (i / 8334) % 12, 2017 + (i / 8334) / 12, 125000 + i % 50000 - "
                         "case when i % 9 = 0 then 400000 else 0 end, i, false, 'От поръчка' "
                         "from generate_series(0, %1) as n(i)");
    // Fills %1 with kRows - 1, so the generator yields rows 0 through 999,999.
    store::Query(db, rows.arg(kRows - 1)).exec();
    // k runs over 108 months, January 2017 to December 2025, and each clerk gets one settlement
    // per month dated the 5th of the next. For example, k = 11 gives mesec 12, godina 2017 and
    // date 2018-01-05, and 2026 is left unsettled for Pay.
    const QString settled = sqlite
        ? QStringLiteral("with recursive m(k) as (select 0 union all select k + 1 from m where k < 107) "
                         "insert into zaplati (idClerk, data, minus, percent, zaplata, mesec, godina) "
                         "select c.id, printf('%04d-%02d-05', 2017 + (k + 1) / 12, 1 + (k + 1) % 12), 1000000, "
                         "50000000, c.Pay, 1 + k % 12, 2017 + k / 12 from m, clerks c where c.id > 1")
        : QStringLiteral("insert into zaplati (idClerk, data, minus, percent, zaplata, mesec, godina) "
                         "select c.id, make_date(2017 + (k + 1) / 12, 1 + (k + 1) % 12, 5), 1000000, 50000000, c.Pay, "
                         "1 + k % 12, 2017 + k / 12 from generate_series(0, 107) as m(k), clerks c where c.id > 1");
    store::Query(db, settled).exec();
    t.commit();
    // PostgreSQL gets fresh statistics after the bulk insert, so its planner sees the million
    // rows.
    if (!sqlite)
        store::Query(db, QStringLiteral("analyze")).exec();
}

// Patterns with %1..%3 placeholders; sqlOf fills them with the engine's parameter markers before
// they are prepared.
const char *kMonthRowsSql =
    "select p.id, p.idClerk, c.Name, p.data, p.noPor, p.notes, p.suma, p.payed from paymClerks p "
    "left join clerks c on c.id = p.idClerk where p.idClerk = %1 and p.godina = %2 and p.mesec = %3 order by p.id";
const char *kSettlementSql =
    "select z.id, z.idClerk, c.Name, z.data, z.godina, z.mesec, z.minus, z.percent, z.zaplata from zaplati z "
    "left join clerks c on c.id = z.idClerk where z.idClerk = %1 and z.godina = %2 and z.mesec = %3";
const char *kAllSql =
    "select p.id, p.idClerk, c.Name, p.data, p.noPor, p.notes, p.suma, p.payed from paymClerks p "
    "join clerks c on c.id = p.idClerk where p.godina = %1 and p.mesec = %2 order by c.Name, c.id, p.id";
// Reads every settlement with no filter, so it has no placeholders and is prepared as written.
const char *kPaidSql =
    "select z.id, z.idClerk, c.Name, z.data, z.godina, z.mesec, z.minus, z.percent, z.zaplata from zaplati z "
    "left join clerks c on c.id = z.idClerk order by c.Name, z.idClerk, z.godina, z.mesec";

// Only the count of values matters: each step replaces the lowest remaining %n with ?n or $n. For
// kMonthRowsSql with three values, %1, %2 and %3 become ?1, ?2, ?3 on SQLite and $1, $2, $3 on
// PostgreSQL.
std::string sqlOf(const char *pattern, std::initializer_list<int> values, bool postgres)
{
    QString sql = QString::fromLatin1(pattern);
    int n = 1;
    for (int v : values) {
        Q_UNUSED(v);
        sql = sql.arg(postgres ? QStringLiteral("$%1").arg(n) : QStringLiteral("?%1").arg(n));
        ++n;
    }
    return sql.toStdString();
}

// ---- ours ----

void ClerkMonth(benchmark::State &state, const QString *location)
{
    // The database and Payroll are built outside the loop, so only the month read is timed.
    auto db = store::Database::open(*location);
    staff::Payroll payroll(*db, kClock, kSession);
    int clerk = 0;
    for (auto _ : state) {
        // Cycles through all twenty clerks, so successive iterations read different clerks' rows.
        const auto month = payroll.salaryMonth(2 + clerk++ % kClerks, kMonth);
        benchmark::DoNotOptimize(month->rows.size());
    }
}

void EveryoneMonth(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    staff::Payroll payroll(*db, kClock, kSession);
    for (auto _ : state) {
        // No clerk means everyone's rows for the month.
        const auto month = payroll.salaryMonth(std::nullopt, kMonth);
        benchmark::DoNotOptimize(month->rows.size());
    }
}

void PaidSalaries(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    staff::Payroll payroll(*db, kClock, kSession);
    for (auto _ : state)
        benchmark::DoNotOptimize(payroll.paidSalaries().size());
}

void Pay(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    staff::Payroll payroll(*db, kClock, kSession);
    int next = 0;
    for (auto _ : state) {
        // Iteration n pays clerk 2 + n % 20 for month 1 + n / 20 of 2026, so n = 45 pays clerk 7
        // for March; no clerk and month pair comes up twice within the fixed iterations.
        const int clerk = 2 + next % kClerks;
        const int month = 1 + next / kClerks;
        ++next;
        // A false result marks the benchmark as errored instead of timing a pay that did not
        // happen.
        if (!payroll.pay(clerk, {2026, month}, {QStringLiteral("pay")}))
            state.SkipWithError("not paid");
    }
}

// ---- the bare engines ----

void sqliteRows(sqlite3_stmt *st, int columns)
{
    // Reads the given number of columns of every row as text, then resets so the caller can bind
    // and step the same statement again.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_reset(st);
}

// The prepare result goes through sqliteCheck; the caller owns the statement and finalizes it.
sqlite3_stmt *sqlitePrepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
    return st;
}

void Sqlite_ClerkMonth_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // Prepared once before the loop, so each iteration times only binding and stepping.
    sqlite3_stmt *rows = sqlitePrepare(db, sqlOf(kMonthRowsSql, {1, 2, 3}, false));
    sqlite3_stmt *settled = sqlitePrepare(db, sqlOf(kSettlementSql, {1, 2, 3}, false));
    int clerk = 0;
    for (auto _ : state) {
        const int id = 2 + clerk++ % kClerks;
        // Both statements take the same three parameters in the same order, so one binding loop
        // serves them.
        for (sqlite3_stmt *st : {rows, settled}) {
            sqlite3_bind_int64(st, 1, id);
            sqlite3_bind_int64(st, 2, kMonth.year);
            sqlite3_bind_int64(st, 3, kMonth.month);
            sqliteRows(st, 8);
        }
    }
    sqlite3_finalize(rows);
    sqlite3_finalize(settled);
    sqlite3_close(db);
}

void Sqlite_EveryoneMonth_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st = sqlitePrepare(db, sqlOf(kAllSql, {1, 2}, false));
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, kMonth.year);
        sqlite3_bind_int64(st, 2, kMonth.month);
        sqliteRows(st, 8);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_PaidSalaries_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st = sqlitePrepare(db, kPaidSql);
    for (auto _ : state)
        sqliteRows(st, 9);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A commit of two rows: the cash row and the expense of a payment.
void Sqlite_TwoRowCommit_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    // Neither insert has parameters; each is stepped once and reset in every iteration.
    sqlite3_stmt *cash = sqlitePrepare(db, "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                                           "values ('2027-01-10', '10:00:00', -6000000, 1, 'Заплата', 1)");
    sqlite3_stmt *expense = sqlitePrepare(db, "insert into expenses (Data, TypeID, Suma, notes) "
                                              "values ('2027-01-10', 1, 6000000, 'Заплата')");
    for (auto _ : state) {
        bench::sqliteExec(db, "begin immediate");
        for (sqlite3_stmt *st : {cash, expense}) {
            bench::sqliteCheck(db, sqlite3_step(st));
            sqlite3_reset(st);
        }
        bench::sqliteExec(db, "commit");
    }
    sqlite3_finalize(cash);
    sqlite3_finalize(expense);
    sqlite3_close(db);
}

// Holds at most three values as text in texts, so the pointers in params stay valid through the
// call; an empty list sends no parameters.
void postgresRows(PGconn *conn, const char *name, std::initializer_list<int> values)
{
    std::string texts[3];
    const char *params[3] = {};
    int n = 0;
    for (int v : values) {
        texts[n] = std::to_string(v);
        params[n] = texts[n].c_str();
        ++n;
    }
    PGresult *r = PQexecPrepared(conn, name, n, params, nullptr, nullptr, 0);
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            benchmark::DoNotOptimize(PQgetvalue(r, row, c));
    // The result is handed to postgresCheck after its rows are read.
    bench::postgresCheck(conn, r);
}

void Postgres_ClerkMonth_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    bench::postgresCheck(conn, PQprepare(conn, "rows", sqlOf(kMonthRowsSql, {1, 2, 3}, true).c_str(), 3, nullptr));
    bench::postgresCheck(conn, PQprepare(conn, "settled", sqlOf(kSettlementSql, {1, 2, 3}, true).c_str(), 3, nullptr));
    int clerk = 0;
    for (auto _ : state) {
        const int id = 2 + clerk++ % kClerks;
        postgresRows(conn, "rows", {id, kMonth.year, kMonth.month});
        postgresRows(conn, "settled", {id, kMonth.year, kMonth.month});
    }
    PQfinish(conn);
}

void Postgres_EveryoneMonth_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    bench::postgresCheck(conn, PQprepare(conn, "all", sqlOf(kAllSql, {1, 2}, true).c_str(), 2, nullptr));
    for (auto _ : state)
        postgresRows(conn, "all", {kMonth.year, kMonth.month});
    PQfinish(conn);
}

void Postgres_PaidSalaries_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Prepared with no parameters, matching the empty list the loop passes.
    bench::postgresCheck(conn, PQprepare(conn, "paid", kPaidSql, 0, nullptr));
    for (auto _ : state)
        postgresRows(conn, "paid", {});
    PQfinish(conn);
}

void Postgres_TwoRowCommit_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // The statements go as plain text each time, so their parsing is timed, unlike the SQLite
    // counterpart's prepared inserts.
    for (auto _ : state) {
        bench::postgresCheck(conn, PQexec(conn, "begin"));
        bench::postgresCheck(conn, PQexec(conn, "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                                                "values ('2027-01-10', '10:00:00', -6000000, 1, 'Заплата', 1)"));
        bench::postgresCheck(conn, PQexec(conn, "insert into expenses (Data, TypeID, Suma, notes) "
                                                "values ('2027-01-10', 1, 6000000, 'Заплата')"));
        bench::postgresCheck(conn, PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // seed writes into this file on every start, before any benchmark is registered.
    g_sqlitePath = program.file("payroll.sv");
    // The opened database is a temporary that lives only for this statement, so it is closed
    // before the benchmarks open their own.
    seed(*bench::openMigrated(g_sqlitePath));

    bench::Pairs pairs;
    // bare holds four benchmarks in a fixed order: clerk month, everyone's month, paid salaries,
    // then the two-row commit.
    const auto add = [&](const char *engine, const QString *location, auto bare[4]) {
        const std::string e(engine);
        benchmark::RegisterBenchmark((e + "_ClerkMonth_Ours").c_str(), ClerkMonth, location);
        benchmark::RegisterBenchmark((e + "_ClerkMonth_Bare").c_str(), bare[0]);
        benchmark::RegisterBenchmark((e + "_EveryoneMonth_Ours").c_str(), EveryoneMonth, location);
        benchmark::RegisterBenchmark((e + "_EveryoneMonth_Bare").c_str(), bare[1]);
        benchmark::RegisterBenchmark((e + "_PaidSalaries_Ours").c_str(), PaidSalaries, location);
        benchmark::RegisterBenchmark((e + "_PaidSalaries_Bare").c_str(), bare[2]);
        // Pay and its bare commit both run exactly kPays iterations, so Pay stays inside the
        // unpaid months and the pair compares equal numbers of writes.
        benchmark::RegisterBenchmark((e + "_Pay_Ours").c_str(), Pay, location)->Iterations(kPays);
        benchmark::RegisterBenchmark((e + "_TwoRowCommit_Bare").c_str(), bare[3])->Iterations(kPays);
        for (const char *what : {"ClerkMonth", "EveryoneMonth", "PaidSalaries"})
            pairs.push_back({e + "_" + what + "_Ours", e + "_" + what + "_Bare"});
        pairs.push_back({e + "_Pay_Ours", e + "_TwoRowCommit_Bare"});
    };
    void (*sqliteBare[4])(benchmark::State &) = {Sqlite_ClerkMonth_Bare, Sqlite_EveryoneMonth_Bare,
                                                 Sqlite_PaidSalaries_Bare, Sqlite_TwoRowCommit_Bare};
    add("Sqlite", &g_sqlitePath, sqliteBare);

    const auto server = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing);
    // Without a named server, only the SQLite benchmarks and pairs exist.
    if (server) {
        g_pgUrl = server->url();
        // PostgreSQL is seeded through its own branch of each statement, so both engines hold the
        // same rows.
        seed(*bench::openMigrated(g_pgUrl));
        void (*pgBare[4])(benchmark::State &) = {Postgres_ClerkMonth_Bare, Postgres_EveryoneMonth_Bare,
                                                 Postgres_PaidSalaries_Bare, Postgres_TwoRowCommit_Bare};
        add("Postgres", &g_pgUrl, pgBare);
    }
    return program.run(pairs);
}
