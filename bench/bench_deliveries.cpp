/*
 * Measures the stock module's delivery recording and delivery report under Google Benchmark, each
 * beside hand-written SQLite or PostgreSQL work on the same data. main copies the reference SQLite
 * file, reads fifty article ids once through chooseArticles, and then registers each Store
 * benchmark beside its Bare twin. PostgreSQL cases are registered only when a named server is
 * found. Store cases go through a Stock bundle of database, settings and services. Bare cases
 * prepare their statements once and rebind them on every iteration, and main hands every
 * Store/Bare name pair to program.run.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "stock/Services.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/WorkstationSettings.h"

#include <QSettings>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

// Deliveries on the reference data set (50,000 articles, 1,000,000 rows of the delivery
// log): recording a delivery of 50 articles, and a month of the delivery report as it
// opens (its first page) and read to its end, each next to the same rows written or read through the bare engine.
namespace {

// kMonthStart goes back a month from the reference's last day and then forward one day, so the
// report range is one month with both ends included: a last day on the 15th gives a start on the
// 16th of the month before.
const QDate kLastDay = bench::reference::lastDay();
const QDate kMonthStart = kLastDay.addMonths(-1).addDays(1);
// Every delivery has this many lines. chooseArticles asks for exactly 50 rows and throws unless it
// gets this many, so the limit in its query and this constant must change together.
constexpr int kLines = 50;
// The supplier id that every case writes: the Store supplier's id, and the idDost column of the
// bare log and account rows.
constexpr qint64 kSupplier = 7;
// Set in main before any benchmark runs. Stock and the bare cases read them when they run.
QString g_sqlitePath;
QString g_pgUrl;
QString g_settingsPath;

// Dates are bound as ISO text (yyyy-MM-dd) in both bare engines.
std::string iso(const QDate &day) { return day.toString(Qt::ISODate).toStdString(); }

// Members are built in declaration order, and each needs the ones above it. The registry comes
// before the workstation that reads it, and the database and workstation come before the services
// that take them, so reordering the members would hand uninitialised objects on.
struct Stock
{
    explicit Stock(const QString &location)
        : db(store::Database::open(location))
    {
    }
    std::unique_ptr<store::Database> db;
    QSettings registry{g_settingsPath, QSettings::IniFormat};
    store::WorkstationSettings workstation{registry, QString()};
    stock::Services services{*db, workstation};
};

// Articles spread over the catalogue and costed in leva: the lines of every delivery.
std::vector<qint64> g_articles;
// Unchecked index: line must lie in [0, kLines). chooseArticles ensures this by throwing unless
// all 50 ids were found.
qint64 articleOf(int line) { return g_articles[size_t(line)]; }

// Reads every 97th article id (id % 97 = 0) among those with ipVal = 1, lowest ids first. It runs
// once, on the SQLite copy, and the PostgreSQL cases use the same ids.
void chooseArticles()
{
    auto db = store::Database::open(g_sqlitePath);
    store::Query q(*db, QStringLiteral("select id from parts where ipVal = 1 and id % 97 = 0 order by id limit 50"));
    q.exec();
    while (q.next())
        g_articles.push_back(q.integer(0));
    // Fewer than kLines rows would leave articleOf reading past the end of the vector, so the run
    // stops here instead.
    if (g_articles.size() != size_t(kLines))
        throw std::runtime_error("too few articles in leva");
}

// Each iteration is one whole delivery through the stock services: start it, put 50 lines, record
// it. A refused line or delivery throws and ends the whole run, so no partial delivery is ever
// timed.
void Store_Delivery(benchmark::State &state, const QString &location)
{
    Stock s(location);
    const stock::Supplier supplier{kSupplier, QStringLiteral("Доставчик"), {}, false};
    for (auto _ : state) {
        auto delivery = s.services.startDelivery({false, false, true}, supplier, kLastDay, std::nullopt);
        // Each line takes 3 pieces at 10 in leva, with 20 and 25 as its other two prices. The bare
        // cases write the same figures as 3, 100000, 200000 and 250000.
        for (int line = 0; line < kLines; ++line)
            if (!delivery.putLine({articleOf(line), core::Money::fromWhole(10), store::Currency::Leva,
                                   core::Money::fromWhole(20), core::Money::fromWhole(25), store::Currency::Leva, 3, {}}))
                throw std::runtime_error("a line was refused");
        // Recorded at 12:00 on the last day, the same time the bare account row writes as
        // '12:00:00'.
        if (!delivery.record(false, kLastDay, QTime(12, 0), 1))
            throw std::runtime_error("the delivery was refused");
    }
}

// The report opened on the last month and scrolled to its end, as a printout reads it.
void Store_ReportMonth(benchmark::State &state, const QString &location, bool toTheEnd)
{
    // The bundle and the model are built before timing starts, so only show() and fetchMore are
    // measured.
    Stock s(location);
    stock::DeliveryReportModel model(s.services.deliveryReport);
    // The filter covers kMonthStart to kLastDay with its other criteria empty. It is built once,
    // outside the timed loop.
    const stock::DeliveryFilter filter = stock::DeliveryReport::filter({kMonthStart, kLastDay, {}, {}, 0});
    for (auto _ : state) {
        model.show(filter);
        // Fetches page after page until the model reports no more rows. With toTheEnd false the
        // loop does not run, and only the opening page is timed.
        while (toTheEnd && model.canFetchMore({}))
            model.fetchMore({});
        // Passing the row count through DoNotOptimize keeps the compiler from dropping work whose
        // result is otherwise unused.
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The report's select without its condition. Each bare case appends a date range, the order by
// s.Data, s.id and an optional limit, so the text must end with a space. The left joins keep a log
// row even when its article, type, make or supplier row is missing.
const char *kReport = "select s.id, s.Data, d.Name, p.Part, p.PartNo, t.Type, p.Opis, m.Marka, s.Price, s.idVal, "
                      "s.amnt, s.serial from sprDost s left join parts p on p.id = s.partID "
                      "left join typeparts t on t.id = p.TypeID left join partMarka m on m.id = p.idMarka "
                      "left join delivers d on d.id = s.idDost ";

// ---- SQLite by hand -------------------------------------------------------------------

sqlite3_stmt *prepare(sqlite3 *db, const std::string &sql)
{
    // Throws with the engine's message when preparing fails. On success the caller owns the
    // statement and must finalize it.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// The rows a delivery writes: each article's stock and prices, its log row, the account.
void Sqlite_Delivery_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    // The returning clause makes the first step yield the article's new amount, which is read as a
    // caller would read it. The second step runs the statement to its end.
    sqlite3_stmt *up = prepare(db, "update parts set amnt = amnt + ?1 where id = ?2 returning amnt, inPrice, ipVal");
    sqlite3_stmt *prices = prepare(db, "update parts set inPrice = ?1, ipVal = 1, outPrice = ?2, salePrice = ?3, "
                                       "opVal = 1 where id = ?4");
    sqlite3_stmt *log = prepare(db, "insert into sprDost (partID, Data, Price, idVal, amnt, serial, idDost) "
                                    "values (?1, ?2, ?3, 1, ?4, '', ?5)");
    sqlite3_stmt *account = prepare(db, "insert into payments (data, chas, suma, idval, notes, iddost) "
                                        "values (?1, '12:00:00', ?2, 1, ?3, ?4)");
    const std::string day = iso(kLastDay), ground = "Доставка от " + kLastDay.toString(u"dd.MM.yyyy").toStdString();
    for (auto _ : state) {
        // begin immediate takes the write lock at once. The 50 lines and the account row then
        // commit together as one delivery.
        bench::sqliteExec(db, "begin immediate");
        for (int line = 0; line < kLines; ++line) {
            // Reset before rebinding, because the four statements are reused for every line of
            // every iteration.
            sqlite3_reset(up);
            sqlite3_bind_int64(up, 1, 3);
            sqlite3_bind_int64(up, 2, articleOf(line));
            bench::sqliteCheck(db, sqlite3_step(up));
            benchmark::DoNotOptimize(sqlite3_column_int64(up, 0));
            bench::sqliteCheck(db, sqlite3_step(up));
            sqlite3_reset(prices);
            sqlite3_bind_int64(prices, 1, 100000);
            sqlite3_bind_int64(prices, 2, 200000);
            sqlite3_bind_int64(prices, 3, 250000);
            sqlite3_bind_int64(prices, 4, articleOf(line));
            bench::sqliteCheck(db, sqlite3_step(prices));
            sqlite3_reset(log);
            sqlite3_bind_int64(log, 1, articleOf(line));
            // With SQLITE_STATIC, SQLite does not copy the text. day and ground live until the
            // function returns, which is after the statements are finalized.
            sqlite3_bind_text(log, 2, day.c_str(), int(day.size()), SQLITE_STATIC);
            sqlite3_bind_int64(log, 3, 100000);
            sqlite3_bind_int64(log, 4, 3);
            sqlite3_bind_int64(log, 5, kSupplier);
            bench::sqliteCheck(db, sqlite3_step(log));
        }
        sqlite3_reset(account);
        sqlite3_bind_text(account, 1, day.c_str(), int(day.size()), SQLITE_STATIC);
        // The account total: 50 lines × 3 pieces × 100000 = 15000000, written here as 1500 ×
        // 10000.
        sqlite3_bind_int64(account, 2, 1500 * 10000);
        sqlite3_bind_text(account, 3, ground.c_str(), int(ground.size()), SQLITE_STATIC);
        sqlite3_bind_int64(account, 4, kSupplier);
        bench::sqliteCheck(db, sqlite3_step(account));
        bench::sqliteExec(db, "commit");
    }
    // Every statement is finalized before the connection closes.
    for (sqlite3_stmt *st : {up, prices, log, account})
        sqlite3_finalize(st);
    sqlite3_close(db);
}

// limit is " limit 200" for the report as it opens, or "" for the whole month; it is appended
// after the order by.
void Sqlite_ReportMonth_Bare(benchmark::State &state, const char *limit)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st =
        prepare(db, std::string(kReport) + "where s.Data >= ?1 and s.Data <= ?2 order by s.Data, s.id" + limit);
    const std::string from = iso(kMonthStart), to = iso(kLastDay);
    for (auto _ : state) {
        // Reset before binding so that each iteration runs the query from its first row.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, from.c_str(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.c_str(), int(to.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // 12 is the column count of kReport's select. Each column is read as text.
            for (int c = 0; c < 12; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// ---- PostgreSQL by hand ---------------------------------------------------------------

void Postgres_Delivery_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Each statement is prepared once under a name on this connection, and PQexecPrepared refers
    // to it by that name. Parameter types are left for the server to infer.
    PQclear(PQprepare(conn, "up", "update parts set amnt = amnt + $1 where id = $2 returning amnt, inPrice, ipVal", 0, nullptr));
    PQclear(PQprepare(conn, "prices", "update parts set inPrice = $1, ipVal = 1, outPrice = $2, salePrice = $3, opVal = 1 "
                                      "where id = $4", 0, nullptr));
    PQclear(PQprepare(conn, "log", "insert into sprDost (partID, Data, Price, idVal, amnt, serial, idDost) "
                                   "values ($1, $2, $3, 1, $4, '', $5)", 0, nullptr));
    PQclear(PQprepare(conn, "account", "insert into payments (data, chas, suma, idval, notes, iddost) "
                                       "values ($1, '12:00:00', $2, 1, $3, $4)", 0, nullptr));
    const std::string day = iso(kLastDay), ground = "Доставка от " + kLastDay.toString(u"dd.MM.yyyy").toStdString();
    // libpq receives every parameter here as text, so ids and amounts are passed as strings.
    const std::string supplier = std::to_string(kSupplier);
    for (auto _ : state) {
        // begin and commit wrap the 50 lines and the account row into one transaction, as in the
        // SQLite case.
        PQclear(PQexec(conn, "begin"));
        for (int line = 0; line < kLines; ++line) {
            const std::string id = std::to_string(articleOf(line));
            const char *up[2] = {"3", id.c_str()};
            PQclear(PQexecPrepared(conn, "up", 2, up, nullptr, nullptr, 0));
            const char *prices[4] = {"100000", "200000", "250000", id.c_str()};
            bench::postgresCheck(conn, PQexecPrepared(conn, "prices", 4, prices, nullptr, nullptr, 0));
            const char *log[5] = {id.c_str(), day.c_str(), "100000", "3", supplier.c_str()};
            bench::postgresCheck(conn, PQexecPrepared(conn, "log", 5, log, nullptr, nullptr, 0));
        }
        // "15000000" is the same account total as in the SQLite case: 50 × 3 × 100000.
        const char *account[4] = {day.c_str(), "15000000", ground.c_str(), supplier.c_str()};
        bench::postgresCheck(conn, PQexecPrepared(conn, "account", 4, account, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

void Postgres_ReportMonth_Bare(benchmark::State &state, const char *limit)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const std::string sql = std::string(kReport) + "where s.Data >= $1 and s.Data <= $2 order by s.Data, s.id" + limit;
    PQclear(PQprepare(conn, "month", sql.c_str(), 0, nullptr));
    const std::string from = iso(kMonthStart), to = iso(kLastDay);
    const char *values[2] = {from.c_str(), to.c_str()};
    for (auto _ : state) {
        // One round trip brings the whole result to the client, and the loops then read every cell
        // of it.
        PGresult *r = PQexecPrepared(conn, "month", 2, values, nullptr, nullptr, 0);
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Deliveries write: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    g_settingsPath = program.file("workstation.ini");
    // Must run after the copy is made and before registration, so that the Store and bare delivery
    // cases use the same 50 ids.
    chooseArticles();
    // When no server is found, only the SQLite cases are registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Sqlite_Delivery50_Store", Store_Delivery, g_sqlitePath);
    RegisterBenchmark("Sqlite_Delivery50_Bare", Sqlite_Delivery_Bare);
    RegisterBenchmark("Sqlite_ReportOpens_Store", Store_ReportMonth, g_sqlitePath, false);
    RegisterBenchmark("Sqlite_ReportOpens_Bare", Sqlite_ReportMonth_Bare, " limit 200");
    RegisterBenchmark("Sqlite_ReportMonth_Store", Store_ReportMonth, g_sqlitePath, true);
    RegisterBenchmark("Sqlite_ReportMonth_Bare", Sqlite_ReportMonth_Bare, "");
    if (postgres) {
        // Set before registration, because the Store cases receive the URL as an argument when
        // they are registered.
        g_pgUrl = postgres->url();
        RegisterBenchmark("Postgres_Delivery50_Store", Store_Delivery, g_pgUrl);
        RegisterBenchmark("Postgres_Delivery50_Bare", Postgres_Delivery_Bare);
        RegisterBenchmark("Postgres_ReportOpens_Store", Store_ReportMonth, g_pgUrl, false);
        RegisterBenchmark("Postgres_ReportOpens_Bare", Postgres_ReportMonth_Bare, " limit 200");
        RegisterBenchmark("Postgres_ReportMonth_Store", Store_ReportMonth, g_pgUrl, true);
        RegisterBenchmark("Postgres_ReportMonth_Bare", Postgres_ReportMonth_Bare, "");
    }
    bench::Pairs pairs;
    // Pairs are named for both engines, whatever the server check found. Each pair puts a Store
    // name beside the Bare name for the same engine and task.
    for (const char *engine : {"Sqlite", "Postgres"})
        for (const char *what : {"Delivery50", "ReportOpens", "ReportMonth"})
            pairs.push_back({std::string(engine) + '_' + what + "_Store", std::string(engine) + '_' + what + "_Bare"});
    return program.run(pairs);
}
