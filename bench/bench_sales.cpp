/*
 * Benchmarks counter sales on the reference data set, setting each store path beside a
 * hand-written equivalent. Recording a sale is compared with a bare transaction that inserts two
 * rows. The sales register, filtered by a month, by a client firm or by a goods receipt, is
 * compared with the same joined query run directly through SQLite or libpq. main works on a copy
 * of the reference SQLite file, picks an article with chooseArticle and gives it ample stock, then
 * registers the SQLite benchmarks. When a named PostgreSQL server is available, it chooses an
 * article there as well and registers the PostgreSQL benchmarks. All benchmarks read the
 * file-level paths and g_article, so main sets these before program.run.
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

// Counter sales on the reference data set (1,000,000 rows of the sales log): recording a
// sale next to a bare commit of two rows, and the sales register for a month (as it opens),
// for a client firm and for a goods receipt (read to the end), next to the same query
// through the bare engine.
namespace {

// Taken from the reference data set once, when the program starts.
const QDate kLastDay = bench::reference::lastDay();
// One month back plus a day, which gives an inclusive range of one month. If the last day is the
// 15th, the range runs from the 16th of the previous month to that 15th.
const QDate kMonthStart = kLastDay.addMonths(-1).addDays(1);
constexpr qint64 kClient = 1;      // the busiest firm
constexpr qint64 kReceipt = 20000; // a goods receipt of a few lines
// Set by main before any benchmark runs.
QString g_sqlitePath;
QString g_pgUrl;
QString g_settingsPath;
// Set by chooseArticle and read when the benchmarks run.
qint64 g_article = 0;

// ISO text such as 2021-03-05, the form the bare queries compare s.Data with.
std::string iso(const QDate &day) { return day.toString(Qt::ISODate).toStdString(); }

// Members initialise in declaration order. db is opened first, registry is then read from
// g_settingsPath, workstation is built over registry, and services binds to *db and workstation.
// g_settingsPath must be set before any Stock is built.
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

// An article priced and bought in leva, with stock for every sale of the run.
void chooseArticle(const QString &location)
{
    // Takes the lowest qualifying id that is a multiple of 97. If no article qualifies, it throws
    // and the run stops.
    auto db = store::Database::open(location);
    store::Query q(*db, QStringLiteral("select id from parts where ipVal = 1 and opVal = 1 and salePrice > 0 "
                                       "and id % 97 = 0 order by id limit 1"));
    q.exec();
    if (!q.next())
        throw std::runtime_error("no article in leva");
    g_article = q.integer(0);
    // Raises the stock to 100,000,000 so that repeated sales during the run do not use it up.
    store::Query(*db, QStringLiteral("update parts set amnt = 100000000 where id = :id"))
        .bind(QStringLiteral(":id"), g_article)
        .exec();
}

// Opens the sale once, outside the timed loop. Each iteration then records the same start and
// form, dated kLastDay at 12:00, and a falsy result throws.
void Store_Sale(benchmark::State &state, const QString &location)
{
    Stock s(location);
    const auto start = s.services.counterSale.open(g_article);
    // An empty result from open means the article has no stock. This is checked once, before
    // timing begins.
    if (!start)
        throw std::runtime_error("the article is not in stock");
    const stock::SaleForm form = stock::CounterSale::initialForm(*start);
    for (auto _ : state)
        if (!s.services.counterSale.record(*start, form, {}, std::nullopt, kLastDay, QTime(12, 0), 1))
            throw std::runtime_error("the sale was refused");
}

// The three register filters. Month reads only the page that opens; Client and Receipt read every
// matching row.
enum class Register { Month, Client, Receipt };

// Sets exactly one criterion: the date range, the client id, or the receipt number as text (20000
// becomes "20000").
stock::SalesRegisterForm formOf(Register which)
{
    stock::SalesRegisterForm form;
    if (which == Register::Month) {
        form.from = kMonthStart;
        form.to = kLastDay;
    } else if (which == Register::Client) {
        form.clientId = kClient;
    } else {
        form.receipt = QString::number(kReceipt);
    }
    return form;
}

// show loads the first batch. For Client and Receipt, the loop keeps calling fetchMore while
// canFetchMore reports more rows, so every match is read; Month stops at what show loaded. Passing
// rowCount to DoNotOptimize keeps the result in use.
void Store_Register(benchmark::State &state, const QString &location, Register which)
{
    Stock s(location);
    stock::SalesRegisterModel model(s.services.salesRegister);
    // The filter is built once, outside the timed loop.
    const auto filter = stock::SalesRegister::filter(formOf(which));
    // Decides whether the timed loop reads past the first batch.
    const bool toTheEnd = which != Register::Month;
    for (auto _ : state) {
        model.show(*filter);
        while (toTheEnd && model.canFetchMore({}))
            model.fetchMore({});
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Shared select list and joins, 15 columns. Callers append the where, order and limit clauses, and
// the trailing space lets them follow. The left joins keep sales whose part, type, brand or firm
// is missing, with nulls in those columns.
const std::string kRegister = "select s.id, s.idPart, s.Data, p.Part, t.Type, p.PartNo, p.Opis, m.Marka, f.Name, "
                              "s.idClient, s.RazpNo, s.Price, s.idVal, s.amnt, s.notes from sprSales s "
                              "left join parts p on p.id = s.idPart left join typeparts t on t.id = p.TypeID "
                              "left join partMarka m on m.id = p.idMarka left join firms f on f.ID = s.idClient ";

// The bare query with its two values (the second empty for one).
std::pair<std::string, std::pair<std::string, std::string>> bareOf(Register which, char mark)
{
    // Placeholders come from the engine's mark: '?' gives ?1 and ?2 for SQLite, and '$' gives $1
    // and $2 for PostgreSQL.
    const std::string p1 = std::string(1, mark) + "1", p2 = std::string(1, mark) + "2";
    switch (which) {
    case Register::Month:
        // Month is capped at 200 rows, ordered by day and then id. Client and Receipt have no
        // limit.
        return {kRegister + "where s.Data >= " + p1 + " and s.Data <= " + p2 + " order by s.Data, s.id limit 200",
                {iso(kMonthStart), iso(kLastDay)}};
    case Register::Client:
        // The id travels as decimal text. SQLite turns it back into an integer with stoll, while
        // PostgreSQL receives it as a text parameter.
        return {kRegister + "where s.idClient = " + p1 + " order by s.Data, s.id", {std::to_string(kClient), {}}};
    case Register::Receipt:
        return {kRegister + "where s.RazpNo = " + p1 + " order by s.Data, s.id", {std::to_string(kReceipt), {}}};
    }
    // Reached by no enumerator. It only gives the function a return on every path.
    return {};
}

// ---- SQLite by hand -------------------------------------------------------------------

sqlite3_stmt *prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    // A length of -1 reads sql up to its terminating NUL. A failed prepare throws with SQLite's
    // message.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// Each iteration is one write transaction. begin immediate takes the write lock at once, then both
// inserts run and commit follows. The statements are prepared once and reset before each reuse.
void Sqlite_TwoRows_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    // Only the day is bound; every other value of the cash row is a literal.
    sqlite3_stmt *cash = prepare(db, "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                                     "values (?1, '12:00:00', 150000, 1, 'Продажба', 1)");
    // The log insert puts the part at ?2 and the day at ?1. That way both statements take the day
    // at index 1, and only the log needs a second binding.
    sqlite3_stmt *log = prepare(db, "insert into sprSales (idPart, Data, Price, idVal, amnt, notes) "
                                    "values (?2, ?1, 150000, 1, 1, '')");
    const std::string day = iso(kLastDay);
    for (auto _ : state) {
        bench::sqliteExec(db, "begin immediate");
        for (sqlite3_stmt *st : {cash, log}) {
            sqlite3_reset(st);
            // SQLITE_STATIC means SQLite uses day's buffer without copying it. day lives until the
            // statements are finalised.
            sqlite3_bind_text(st, 1, day.c_str(), int(day.size()), SQLITE_STATIC);
            if (st == log)
                sqlite3_bind_int64(st, 2, g_article);
            bench::sqliteCheck(db, sqlite3_step(st));
        }
        bench::sqliteExec(db, "commit");
    }
    // Cleanup runs after timing ends, so it is not measured.
    sqlite3_finalize(cash);
    sqlite3_finalize(log);
    sqlite3_close(db);
}

// Prepares the joined query once. Each iteration rebinds the parameters and steps through every
// row, reading all 15 columns as text.
void Sqlite_Register_Bare(benchmark::State &state, Register which)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    const auto [sql, values] = bareOf(which, '?');
    sqlite3_stmt *st = prepare(db, sql);
    for (auto _ : state) {
        sqlite3_reset(st);
        // Month binds its two ISO days as text.
        if (which == Register::Month) {
            sqlite3_bind_text(st, 1, values.first.c_str(), int(values.first.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, values.second.c_str(), int(values.second.size()), SQLITE_STATIC);
        } else {
            // Client and Receipt bind their id as an integer at ?1. The empty second value goes
            // unused.
            sqlite3_bind_int64(st, 1, std::stoll(values.first));
        }
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // 15 is the number of columns in kRegister's select list.
            for (int c = 0; c < 15; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// ---- PostgreSQL by hand ---------------------------------------------------------------

void Postgres_TwoRows_Bare(benchmark::State &state)
{
    // Both inserts are prepared once, by name, on the server. Each iteration sends begin, the two
    // inserts and commit as four round trips.
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    PQclear(PQprepare(conn, "cash", "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                                    "values ($1, '12:00:00', 150000, 1, 'Продажба', 1)", 0, nullptr));
    PQclear(PQprepare(conn, "log", "insert into sprSales (idPart, Data, Price, idVal, amnt, notes) "
                                   "values ($2, $1, 150000, 1, 1, '')", 0, nullptr));
    const std::string day = iso(kLastDay), article = std::to_string(g_article);
    // One array serves both statements. cash sends only the day (one parameter); log sends both,
    // with $1 the day and $2 the article.
    const char *values[2] = {day.c_str(), article.c_str()};
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        bench::postgresCheck(conn, PQexecPrepared(conn, "cash", 1, values, nullptr, nullptr, 0));
        bench::postgresCheck(conn, PQexecPrepared(conn, "log", 2, values, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

// Prepares the query as "register" and executes it on each iteration, reading every cell. The
// whole result arrives in one PGresult, so there is no paging loop.
void Postgres_Register_Bare(benchmark::State &state, Register which)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const auto [sql, pair] = bareOf(which, '$');
    // Month sends two parameters. The others send only values[0], so the empty second string is
    // never passed.
    const int count = which == Register::Month ? 2 : 1;
    PQclear(PQprepare(conn, "register", sql.c_str(), 0, nullptr));
    const char *values[2] = {pair.first.c_str(), pair.second.c_str()};
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(conn, "register", count, values, nullptr, nullptr, 0);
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
    // The copy and settings paths are set before chooseArticle runs and before any benchmark is
    // registered.
    bench::Program program(argc, argv);
    // Sales write: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    g_settingsPath = program.file("workstation.ini");
    chooseArticle(g_sqlitePath);
    // When no named server is available this is empty, and the PostgreSQL benchmarks are not
    // registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    using benchmark::RegisterBenchmark;
    // Each name is combined with an engine prefix and a _Store or _Bare suffix below.
    const std::pair<const char *, Register> registers[] = {
        {"RegisterMonth", Register::Month}, {"RegisterClient", Register::Client}, {"RegisterReceipt", Register::Receipt}};
    RegisterBenchmark("Sqlite_Sale_Store", Store_Sale, g_sqlitePath);
    RegisterBenchmark("Sqlite_Sale_Bare", Sqlite_TwoRows_Bare);
    for (const auto &[name, which] : registers) {
        // RegisterBenchmark keeps its own copy of the name, so the temporary string may end after
        // the call. The extra arguments are likewise copied at this point.
        RegisterBenchmark((std::string("Sqlite_") + name + "_Store").c_str(), Store_Register, g_sqlitePath, which);
        RegisterBenchmark((std::string("Sqlite_") + name + "_Bare").c_str(), Sqlite_Register_Bare, which);
    }
    if (postgres) {
        g_pgUrl = postgres->url();
        chooseArticle(g_pgUrl);
        RegisterBenchmark("Postgres_Sale_Store", Store_Sale, g_pgUrl);
        RegisterBenchmark("Postgres_Sale_Bare", Postgres_TwoRows_Bare);
        for (const auto &[name, which] : registers) {
            RegisterBenchmark((std::string("Postgres_") + name + "_Store").c_str(), Store_Register, g_pgUrl, which);
            RegisterBenchmark((std::string("Postgres_") + name + "_Bare").c_str(), Postgres_Register_Bare, which);
        }
    }
    // Pairs are listed for both engines, including PostgreSQL when it was not registered.
    bench::Pairs pairs;
    for (const char *engine : {"Sqlite", "Postgres"})
        for (const char *what : {"Sale", "RegisterMonth", "RegisterClient", "RegisterReceipt"})
            pairs.push_back({std::string(engine) + '_' + what + "_Store", std::string(engine) + '_' + what + "_Bare"});
    return program.run(pairs);
}
