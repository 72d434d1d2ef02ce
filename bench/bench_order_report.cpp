/*
 * Seeds two orders into a copy of the reference SQLite file, and into a PostgreSQL database when a
 * server is named. It then times the order worksheet's load, report open and part issue against
 * the same statements run through the bare sqlite3 and libpq interfaces. addOrders runs once per
 * engine in main before any benchmark is registered, and every benchmark reads the order numbers
 * it leaves in g_orders. Each Store benchmark builds a Sheet over one location, while each Bare
 * benchmark opens its own connection from g_sqlitePath or g_pgUrl. The run reports the benchmarks
 * in pairs, each store figure beside its bare counterpart.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "orders/OrderWorksheet.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/Transaction.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

// The order screen on the reference data set (a million orders, 50,000 articles): opening
// an order with 50 work lines and 50 part lines, and issuing a part, next to the same
// reads and a bare two-row commit through the engine on the same data.
namespace {

// A fixed clock at 10:00 on the data set's last day, so the inserted orders and the worksheet see
// the same date on every run.
const core::FixedClock kClock(QDateTime(bench::reference::lastDay(), QTime(10, 0)));
// Both rates of the day hold the same value in millionths; the benchmarks only pass them through
// context().
const store::DayRates kRates{core::Rate::fromMillionths(1'955'830), core::Rate::fromMillionths(1'955'830)};
// The part id that the issue benchmarks take from stock; addOrders raises its stock before any of
// them runs.
constexpr qint64 kIssuedPart = 77;
// Set in main before any benchmark runs; the bare benchmarks read these locations when they start.
QString g_sqlitePath;
QString g_pgUrl;

// The two orders of the run: a full one and one that takes the issued parts.
struct Orders
{
    // Holds 50 work lines and 50 part lines after addOrders; the open and report benchmarks read
    // it.
    qint64 full = 0;
    // Starts with no lines; the issue benchmarks add to it on every iteration.
    qint64 empty = 0;
};

// Appends two orders after the highest existing number in one transaction and returns their
// numbers; it must run before any benchmark, since they all read g_orders.
Orders addOrders(store::Database &db)
{
    store::Transaction tx(db);
    store::Query top(db, QStringLiteral("select max(idPor) from porychka"));
    top.exec();
    top.next();
    // Both numbers come from the same max: if the highest idPor is 1,000,000, full is 1,000,001
    // and empty is 1,000,002.
    const Orders o{top.integer(0) + 1, top.integer(0) + 2};
    // Both orders get the same device and client row; only the lines added below tell them apart.
    for (const qint64 n : {o.full, o.empty})
        store::Query(db, QStringLiteral("insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, clientNames, "
                                        "TypeWarr, porState, idClerk) values (:n, :day, 'GSM', 'NOKIA', '3310', "
                                        "'351234567890123', 'Иван Петров', 0, 1, 0)"))
            .bind(QStringLiteral(":n"), n)
            .bind(QStringLiteral(":day"), kClock.today())
            .exec();
    // The lines go to the full order only: work lines on operations 37, 74, … 1,850 and part lines
    // on parts 101, 202, … 5,050, each part one piece at price 0 and not closed.
    for (qint64 i = 1; i <= 50; ++i) {
        store::Query(db, QStringLiteral("insert into Jobs_In_Por (idPor, idOp, Trud, Pr1, Pr2) values (:n, :op, 'Работа', 0, 0)"))
            .bind(QStringLiteral(":n"), o.full)
            .bind(QStringLiteral(":op"), i * 37)
            .exec();
        store::Query(db, QStringLiteral("insert into PartsInPor (idPor, idPart, amnt, priceLV, closed) "
                                        "values (:n, :part, 1, 0, :no)"))
            .bind(QStringLiteral(":n"), o.full)
            .bind(QStringLiteral(":part"), i * 101)
            .bind(QStringLiteral(":no"), false)
            .exec();
    }
    // Each take subtracts one piece, so a stock of a billion lets the benchmarks run any practical
    // number of iterations without emptying it.
    store::Query(db, QStringLiteral("update parts set amnt = 1000000000 where id = :id"))
        .bind(QStringLiteral(":id"), kIssuedPart)
        .exec();
    // The orders, their lines and the raised stock become visible together at this commit.
    tx.commit();
    return o;
}

// Filled by main from the SQLite run; the PostgreSQL run must yield the same numbers or main
// throws.
Orders g_orders;

// Bundles everything the worksheet needs over one database location.
struct Sheet
{
    // Declared first, so it is opened before and destroyed after the members built on *db;
    // reordering the fields would have them dereference db before it is set.
    std::unique_ptr<store::Database> db;
    store::SettingsStore settings;
    staff::Session session{.clerkId = 1};
    orders::OrderWorksheet worksheet;

    explicit Sheet(const QString &location)
        : db(store::Database::open(location))
        , settings(*db, kClock)
        , worksheet(*db, kClock, settings, session)
    {
    }
};

// Builds the sheet context for an order and mode, always with 0 in its third field and kRates.
orders::SheetContext context(qint64 number, orders::SheetMode mode)
{
    return {number, mode, 0, kRates};
}

// What the screen reads to show an order (the payment opens it so, without pricing).
void Store_OpenOrder(benchmark::State &state, const QString &location)
{
    // The Sheet is built outside the loop, so opening the database and its settings is not timed.
    Sheet s(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.worksheet.load(context(g_orders.full, orders::SheetMode::Payment)));
}

// Opening for the report: the lines priced for the order's warranty and its sums written.
void Store_OpenForReport(benchmark::State &state, const QString &location)
{
    Sheet s(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.worksheet.open(context(g_orders.full, orders::SheetMode::Report)));
}

// Each iteration issues kIssuedPart, quantity 1, to the order that started empty; nothing is
// rolled back, so the writes accumulate across iterations.
void Store_IssuePart(benchmark::State &state, const QString &location)
{
    Sheet s(location);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.worksheet.issuePart(context(g_orders.empty, orders::SheetMode::Parts), kIssuedPart, 1));
}

// ---- the bare engines: the same reads, and a commit of two rows ----------------------

const char *const kOrderRow = "select clientNames, Art, Marka, Model, Serial, newSN, soldered, TypeWarr, WarName, idClerk, "
                              "porState, ready, payed, taksa, sumTrud, sumParts, sumAll, codeRep, codeWar "
                              "from porychka where idPor = ?1";
// Every statement here takes one parameter, ?1, the order number; kSums names it twice, and one
// bind fills both uses.
const char *const kWorkLines = "select id, idOp, Trud, Pr1, Pr2, idPart, SCode, FCode, ACode from Jobs_In_Por "
                               "where idPor = ?1 order by id";
const char *const kPartLines = "select l.id, l.idPart, p.Part, p.PartNo, t.Type, l.amnt, l.priceLV from PartsInPor l "
                               "left join parts p on p.id = l.idPart left join typeparts t on t.id = p.TypeID "
                               "where l.idPor = ?1 order by l.id";
const char *const kReplaced = "select idPart, newSN, part from replaceSN where idPor = ?1 order by id";
const char *const kOutside = "select Price, idVal from externals where success = 1 and idPor = ?1 order by id";
// The only statement bound with text: the client name, compared through vedrina_fold on both
// sides.
const char *const kFirm = "select Reduction, ReductJobs from firms where vedrina_fold(Name) = vedrina_fold(?1) order by ID";
// What pricing the lines for the order's warranty reads, and the sums it writes.
const char *const kWorkPrices = "select j.id, o.id, o.clientPrice, o.warrantyPrice, o.workerPrice, o.fromGarant, j.Pr1, j.Pr2 "
                                "from Jobs_In_Por j left join Operations o on o.id = j.idOp where j.idPor = ?1 order by j.id";
const char *const kPartPrices = "select l.id, p.id, p.outPrice, p.opVal, p.inPrice, p.ipVal, l.priceLV from PartsInPor l "
                                "left join parts p on p.id = l.idPart where l.idPor = ?1 order by l.id";
// Two scalar subqueries in one row, each wrapped in coalesce so an order without lines gives 0
// rather than null.
const char *const kSums = "select cast((select coalesce(sum(priceLV * amnt), 0) from PartsInPor where idPor = ?1) as bigint), "
                          "cast((select coalesce(sum(Pr1), 0) from Jobs_In_Por where idPor = ?1) as bigint)";
// The one write on the report path; it runs through sqliteRead, whose step loop ends at once
// because an update returns no rows.
const char *const kPostSums = "update porychka set taksa = 0, sumParts = 0, sumTrud = 0, sumAll = 0 where idPor = ?1";

// Prepares the statement and binds parameter 1 with the order number, or with text when it is
// given. It then steps through every row, touching column 0, and finalizes. Preparation happens on
// each call, so it is part of every timing.
void sqliteRead(sqlite3 *db, const char *sql, sqlite3_int64 number, const char *text = nullptr)
{
    sqlite3_stmt *q = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql, -1, &q, nullptr));
    // SQLITE_STATIC means the text is not copied; callers pass a literal, which outlives the
    // statement.
    if (text)
        sqlite3_bind_text(q, 1, text, -1, SQLITE_STATIC);
    else
        sqlite3_bind_int64(q, 1, number);
    while (sqlite3_step(q) == SQLITE_ROW)
        benchmark::DoNotOptimize(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
}

// The six reads the screen makes to show an order: its row, work and part lines, replaced serials,
// outside work, and the firm matched by the client's name.
void sqliteOpenOrder(sqlite3 *db)
{
    for (const char *sql : {kOrderRow, kWorkLines, kPartLines, kReplaced, kOutside})
        sqliteRead(db, sql, g_orders.full);
    sqliteRead(db, kFirm, 0, "Иван Петров");
}

void Sqlite_OpenOrder_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    for (auto _ : state)
        sqliteOpenOrder(db);
    sqlite3_close(db);
}

void Sqlite_OpenForReport_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    for (auto _ : state) {
        // begin immediate takes the write lock at the start of the transaction rather than at the
        // first write.
        bench::sqliteExec(db, "begin immediate");
        sqliteOpenOrder(db);
        for (const char *sql : {kWorkPrices, kPartPrices, kSums, kPostSums})
            sqliteRead(db, sql, g_orders.full);
        bench::sqliteExec(db, "commit");
        // The order is read again after the commit, so each iteration does the six reads twice
        // around one write transaction.
        sqliteOpenOrder(db);
    }
    sqlite3_close(db);
}

void Sqlite_TwoRowCommit_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    for (auto _ : state) {
        bench::sqliteExec(db, "begin immediate");
        sqlite3_stmt *take = nullptr;
        // The guard amnt >= 1 makes the update touch no row once stock is gone; the stock raised
        // in addOrders keeps it at one row.
        sqlite3_prepare_v2(db, "update parts set amnt = amnt - 1 where id = ?1 and amnt >= 1", -1, &take, nullptr);
        sqlite3_bind_int64(take, 1, kIssuedPart);
        bench::sqliteCheck(db, sqlite3_step(take));
        sqlite3_finalize(take);
        sqlite3_stmt *move = nullptr;
        // The move row carries a fixed date and time; only the part and the order are bound.
        sqlite3_prepare_v2(db, "insert into part_moves (idPart, idClerk, amnt, data, chas, idPor) "
                               "values (?1, 1, -1, '2026-12-13', '10:00:00', ?2)",
                           -1, &move, nullptr);
        sqlite3_bind_int64(move, 1, kIssuedPart);
        sqlite3_bind_int64(move, 2, g_orders.empty);
        bench::sqliteCheck(db, sqlite3_step(move));
        sqlite3_finalize(move);
        bench::sqliteExec(db, "commit");
    }
    sqlite3_close(db);
}

// The statements above in the server's dialect, prepared on the connection.
void preparePostgres(PGconn *conn)
{
    // Rewrites the shared SQLite text for PostgreSQL: ?1 becomes $1, vedrina_fold becomes lower,
    // and success = 1 becomes success = true. It then prepares the result under the given name
    // with one parameter whose type the server chooses.
    const auto prepare = [conn](const char *name, const char *sql) {
        const std::string dialect = QString::fromUtf8(sql)
                                        .replace(QStringLiteral("?1"), QStringLiteral("$1"))
                                        .replace(QStringLiteral("vedrina_fold"), QStringLiteral("lower"))
                                        .replace(QStringLiteral("success = 1"), QStringLiteral("success = true"))
                                        .toStdString();
        PQclear(PQprepare(conn, name, dialect.c_str(), 1, nullptr));
    };
    // names and statements run in parallel, so the i-th name labels the i-th statement; the loop
    // count of 10 must match both.
    const char *names[] = {"order", "work", "parts", "replaced", "outside", "firm", "workPrices", "partPrices", "sums", "post"};
    const char *statements[] = {kOrderRow, kWorkLines, kPartLines, kReplaced, kOutside, kFirm,
                                kWorkPrices, kPartPrices, kSums, kPostSums};
    for (int i = 0; i < 10; ++i)
        prepare(names[i], statements[i]);
}

// Runs a prepared statement with its one parameter and its results as text, and counts rows
// without reading columns.
void postgresRun(PGconn *conn, const char *name, const char *value)
{
    const char *values[1] = {value};
    PGresult *r = PQexecPrepared(conn, name, 1, values, nullptr, nullptr, 0);
    benchmark::DoNotOptimize(PQntuples(r));
    PQclear(r);
}

void postgresOpenOrder(PGconn *conn, const std::string &number)
{
    for (const char *name : {"order", "work", "parts", "replaced", "outside"})
        postgresRun(conn, name, number.c_str());
    postgresRun(conn, "firm", "Иван Петров");
}

void Postgres_OpenOrder_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    preparePostgres(conn);
    // The number is turned into text once, outside the loop, since libpq takes text parameters
    // here.
    const std::string number = std::to_string(g_orders.full);
    for (auto _ : state)
        postgresOpenOrder(conn, number);
    PQfinish(conn);
}

void Postgres_OpenForReport_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    preparePostgres(conn);
    const std::string number = std::to_string(g_orders.full);
    for (auto _ : state) {
        // A plain begin, unlike SQLite's begin immediate.
        PQclear(PQexec(conn, "begin"));
        postgresOpenOrder(conn, number);
        for (const char *name : {"workPrices", "partPrices", "sums", "post"})
            postgresRun(conn, name, number.c_str());
        PQclear(PQexec(conn, "commit"));
        postgresOpenOrder(conn, number);
    }
    PQfinish(conn);
}

void Postgres_TwoRowCommit_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Both statements are prepared once, before the loop, so only execution and commit are timed.
    PQclear(PQprepare(conn, "take", "update parts set amnt = amnt - 1 where id = $1 and amnt >= 1", 1, nullptr));
    PQclear(PQprepare(conn, "move", "insert into part_moves (idPart, idClerk, amnt, data, chas, idPor) "
                                    "values ($1, 1, -1, '2026-12-13', '10:00:00', $2)", 2, nullptr));
    const std::string part = std::to_string(kIssuedPart), order = std::to_string(g_orders.empty);
    // take runs with a count of 1 and so uses only the part id; move uses both values.
    const char *values[2] = {part.c_str(), order.c_str()};
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        PQclear(PQexecPrepared(conn, "take", 1, values, nullptr, nullptr, 0));
        PQclear(PQexecPrepared(conn, "move", 2, values, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Issuing parts writes: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    {
        auto db = bench::openMigrated(g_sqlitePath);
        // The Database lives only in this block, so it is closed before the benchmarks open the
        // file.
        g_orders = addOrders(*db);
    }
    // Empty when no server is named; then only the SQLite benchmarks are registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    benchmark::RegisterBenchmark("Sqlite_OpenOrder_Store", Store_OpenOrder, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_OpenForReport_Store", Store_OpenForReport, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_OpenOrder_Bare", Sqlite_OpenOrder_Bare);
    benchmark::RegisterBenchmark("Sqlite_OpenForReport_Bare", Sqlite_OpenForReport_Bare);
    benchmark::RegisterBenchmark("Sqlite_IssuePart_Store", Store_IssuePart, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_TwoRowCommit_Bare", Sqlite_TwoRowCommit_Bare);
    if (postgres) {
        g_pgUrl = postgres->url();
        {
            auto db = bench::openMigrated(g_pgUrl);
            const Orders pg = addOrders(*db);
            // The bare PostgreSQL benchmarks reuse g_orders from the SQLite run, so both engines
            // must have handed out the same numbers.
            if (pg.full != g_orders.full)
                throw std::runtime_error("the engines hold different orders");
        }
        benchmark::RegisterBenchmark("Postgres_OpenOrder_Store", Store_OpenOrder, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_OpenForReport_Store", Store_OpenForReport, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_OpenOrder_Bare", Postgres_OpenOrder_Bare);
        benchmark::RegisterBenchmark("Postgres_OpenForReport_Bare", Postgres_OpenForReport_Bare);
        benchmark::RegisterBenchmark("Postgres_IssuePart_Store", Store_IssuePart, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_TwoRowCommit_Bare", Postgres_TwoRowCommit_Bare);
    }
    // Each pair sets a Store benchmark beside its bare counterpart; the part issue is set beside
    // the two-row commit.
    return program.run({{"Sqlite_OpenOrder_Store", "Sqlite_OpenOrder_Bare"},
                        {"Sqlite_OpenForReport_Store", "Sqlite_OpenForReport_Bare"},
                        {"Sqlite_IssuePart_Store", "Sqlite_TwoRowCommit_Bare"},
                        {"Postgres_OpenOrder_Store", "Postgres_OpenOrder_Bare"},
                        {"Postgres_OpenForReport_Store", "Postgres_OpenForReport_Bare"},
                        {"Postgres_IssuePart_Store", "Postgres_TwoRowCommit_Bare"}});
}
