/*
 * Times the client register and a 20-line goods receipt through the application's store and stock
 * services. Each is paired with the same work written by hand on the bare SQLite or PostgreSQL
 * client library. prepare fills the globals that every benchmark reads: the articles, the firm and
 * the name prefix. It runs on a location before that location's benchmarks are registered. The
 * bare receipt replays the rows in kReceiptRows through receiptSql and receiptRowOf, so both sides
 * write the same tables, and main pairs each Store benchmark with its Bare twin for the report.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "stock/ClientModels.h"
#include "stock/Services.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/WorkstationSettings.h"

#include <QSettings>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

// Sales to client firms on the reference data set: the client register (and the firm
// chooser, which reads the same pages) as it opens and as it finds a firm by the first
// letters of its name, and a goods receipt of 20 lines recorded, each next to the same
// statements through the bare engine.
namespace {

// The number of lines per receipt. prepare needs at least this many articles, and receiptRowOf
// writes one sales-log row per line.
constexpr int kLines = 20;
// The number of rows in a register page; registerSql appends it as the limit.
constexpr int kPage = 200;
// Every receipt line and record is dated on this day, the reference set's last.
const QDate kDay = bench::reference::lastDay();
QString g_sqlitePath;
QString g_pgUrl;
QString g_settingsPath;
QString g_prefix; // the first letters of a firm's name
// prepare fills this in id order. Both receipt benchmarks take line n from index n.
QList<qint64> g_articles;
// The firm half way down the register by ID. It stays 0 until prepare finds one.
qint64 g_firm = 0;

// Formats a date as yyyy-MM-dd text, for binding to the bare statements.
std::string iso(const QDate &day) { return day.toString(Qt::ISODate).toStdString(); }

// Members are built in declaration order, so db exists before services takes *db, and registry
// exists before workstation reads it. Reordering the members would hand out references to members
// not yet built.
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

// Articles in leva with stock for every line of the run, a firm, and the letters of a
// firm's name half way down the register.
void prepare(const QString &location)
{
    // prepare uses a connection of its own, which is dropped when it returns, before any timing
    // starts.
    auto db = store::Database::open(location);
    // id % 89 spreads the chosen articles over the id range instead of taking the first 20
    // matching rows.
    store::Query q(*db, QStringLiteral("select id from parts where ipVal = 1 and opVal = 1 and salePrice > 0 "
                                       "and id % 89 = 0 order by id limit 20"));
    q.exec();
    g_articles.clear();
    while (q.next())
        g_articles.append(q.integer(0));
    // Fewer than kLines rows would leave g_articles too short for the index look-ups in the
    // receipt benchmarks.
    if (g_articles.size() < kLines)
        throw std::runtime_error("too few articles in leva");
    // Each receipt takes stock from every chosen article, and a run records many receipts. The
    // amount is set once here, outside any timing.
    for (const qint64 id : g_articles)
        store::Query(*db, QStringLiteral("update parts set amnt = 100000000 where id = :id"))
            .bind(QStringLiteral(":id"), id)
            .exec();
    // The offset is kFirms / 2. With, say, 1000 firms the query skips 500 and takes the 501st by
    // ID.
    store::Query f(*db, QStringLiteral("select ID, Name from firms order by ID limit 1 offset :half"));
    f.bind(QStringLiteral(":half"), qint64(bench::reference::kFirms / 2)).exec();
    if (!f.next())
        throw std::runtime_error("no firms");
    g_firm = f.integer(0);
    // left(4) returns the whole name when it is shorter than four characters. The same prefix
    // drives both the Store and the Bare find benchmarks.
    g_prefix = f.text(1).left(4);
}

// With find false the model is shown with an empty filter, which is the register as it opens. With
// find true it filters by g_prefix. rowCount goes to DoNotOptimize so that each result is
// consumed.
void Store_Register(benchmark::State &state, const QString &location, bool find)
{
    Stock s(location);
    stock::FirmListModel model(s.services.clients);
    for (auto _ : state) {
        model.show(find ? g_prefix : QString());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void Store_Receipt(benchmark::State &state, const QString &location)
{
    Stock s(location);
    stock::PackageSale &sale = s.services.packageSale;
    for (auto _ : state) {
        // The lines are added while timing is paused, so only record, which writes the receipt, is
        // measured.
        state.PauseTiming();
        for (const qint64 id : g_articles) {
            const auto start = sale.open(id);
            // A refused line throws rather than letting the benchmark time a receipt that wrote
            // nothing.
            if (!start || !sale.add(*start, stock::CounterSale::initialForm(*start), g_firm, kDay))
                throw std::runtime_error("a line was refused");
        }
        state.ResumeTiming();
        if (!sale.record({g_firm, true}, std::nullopt, kDay, QTime(12, 0), 1))
            throw std::runtime_error("the receipt was refused");
    }
}

// The list has thirteen columns; the bare SQLite loop reads exactly 13 per row to match it.
const QString kFirmColumns = QStringLiteral("select ID, Name, DN, BStat, MOL, Adres, Contact, phones, email, web, "
                                            "MoreInfo, Reduction, ReductJobs from firms ");

// With find set, the name condition comes from likeCondition with the placeholder mark followed by
// 1. That gives ?1 for SQLite or $1 for PostgreSQL, and the bare benchmarks bind the prefix plus %
// to it. Without find the statement takes no parameters.
std::string registerSql(store::Engine engine, bool find, const QString &mark)
{
    QString sql = kFirmColumns + QStringLiteral("where ID > 0 ");
    if (find)
        sql += QStringLiteral("and ") + store::textmatch::likeCondition(engine, QStringLiteral("Name"), mark + u'1');
    return QString(sql + QStringLiteral(" order by ID limit %1").arg(kPage)).toStdString();
}

// The rows a receipt writes: its lines in the sales log, the profit, the cash and the
// value left for invoicing. Each names its values in order, from: 0 the article, 1 the
// day, 2 the firm.
struct ReceiptRow
{
    const char *sql;
    // Indexes into article, day and firm for %1, %2 and so on, in turn. For example, {2, 1} makes
    // %1 the firm and %2 the day.
    std::vector<int> values;
};
// Order matters: receiptRowOf maps the first kLines steps to row 0 and then one step each to rows
// 1, 2 and 3.
const ReceiptRow kReceiptRows[] = {
    {"insert into sprSales (idPart, Data, Price, idVal, amnt, idClient, RazpNo, notes) "
     "values (%1, %2, 150000, 1, 1, %3, 999999, '')",
     {0, 1, 2}},
    {"insert into pech (Data, idNote, idVal, Pech) values (%1, 0, 1, 50000) "
     "on conflict (Data, idNote, idVal) do update set Pech = coalesce(pech.Pech, 0) + excluded.Pech",
     {1}},
    {"insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) values (%1, '12:00:00', 3000000, 1, 'Продажба към', 1)",
     {1}},
    {"insert into payNoFact (idClient, data, opis, suma) values (%1, %2, 'Резервни части', 3000000)", {2, 1}},
};

// Rewrites %1, %2 and so on into numbered placeholders using mark. With '?' the sales-log row gets
// ?1, ?2 and ?3; with '$' it gets $1, $2 and $3. Numbered placeholders let the binding follow the
// order of values.
std::string receiptSql(int row, char mark)
{
    QString sql = QString::fromUtf8(kReceiptRows[row].sql);
    for (size_t i = 0; i < kReceiptRows[row].values.size(); ++i)
        sql.replace(QStringLiteral("%") + QString::number(i + 1), QString(QChar::fromLatin1(mark)) + QString::number(i + 1));
    return sql.toStdString();
}

// The statement of the n-th row a receipt of kLines lines writes.
int receiptRowOf(int n)
{
    // For n from 0 to 19 this gives 0, the sales-log row. For n = 20, 21 and 22 it gives 1, 2 and
    // 3, so a receipt runs kLines + 3 statements.
    return std::max(0, n - kLines + 1);
}

// ---- SQLite by hand -------------------------------------------------------------------

sqlite3_stmt *prepareSqlite(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    // Throws with the engine's message when preparation fails, so a bad statement stops the run
    // before any timing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

void Sqlite_Register_Bare(benchmark::State &state, bool find)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st = prepareSqlite(db, registerSql(store::Engine::SQLite, find, QStringLiteral("?")));
    // The prefix with a trailing % for a prefix match. It is built once outside the loop because
    // SQLITE_STATIC reads the buffer in place while the statement uses it.
    const std::string pattern = QString(g_prefix + u'%').toStdString();
    for (auto _ : state) {
        // Reset rewinds the statement, which was prepared once, so each iteration measures only
        // execution. sqlite3_reset keeps earlier bindings.
        sqlite3_reset(st);
        if (find)
            sqlite3_bind_text(st, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reads all 13 columns as text, so the engine converts every value of each row.
            for (int c = 0; c < 13; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_Receipt_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    sqlite3_stmt *rows[4];
    // Each of the four receipt rows is prepared once, with ? numbered placeholders.
    for (int r = 0; r < 4; ++r)
        rows[r] = prepareSqlite(db, receiptSql(r, '?'));
    const std::string day = iso(kDay);
    for (auto _ : state) {
        // begin immediate takes the write lock at the start. The 23 statements and the commit then
        // form one transaction per receipt.
        bench::sqliteExec(db, "begin immediate");
        for (int n = 0; n < kLines + 3; ++n) {
            const int r = receiptRowOf(n);
            sqlite3_stmt *st = rows[r];
            sqlite3_reset(st);
            // Steps 20 to 22 clamp to index 19; those rows bind no article anyway.
            const qint64 article = g_articles[std::min(n, kLines - 1)];
            int at = 1;
            // Binds in the order of the row's values: the day as text, the article or firm as an
            // integer. Row 3's {2, 1} binds the firm first and then the day.
            for (const int v : kReceiptRows[r].values) {
                if (v == 1)
                    sqlite3_bind_text(st, at++, day.c_str(), int(day.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_int64(st, at++, v == 0 ? article : g_firm);
            }
            bench::sqliteCheck(db, sqlite3_step(st));
        }
        bench::sqliteExec(db, "commit");
    }
    for (sqlite3_stmt *st : rows)
        sqlite3_finalize(st);
    sqlite3_close(db);
}

// ---- PostgreSQL by hand ---------------------------------------------------------------

void Postgres_Register_Bare(benchmark::State &state, bool find)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Prepared once under the name register and reused by every iteration.
    PQclear(PQprepare(conn, "register", registerSql(store::Engine::PostgreSQL, find, QStringLiteral("$")).c_str(), 0,
                      nullptr));
    const std::string pattern = QString(g_prefix + u'%').toStdString();
    const char *values[1] = {pattern.c_str()};
    for (auto _ : state) {
        // Passing 0 parameters when find is false matches the statement without a placeholder, and
        // values is then ignored.
        PGresult *r = PQexecPrepared(conn, "register", find ? 1 : 0, values, nullptr, nullptr, 0);
        // Reads every cell of every row, as the SQLite twin does.
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        PQclear(r);
    }
    PQfinish(conn);
}

void Postgres_Receipt_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    for (int r = 0; r < 4; ++r)
        PQclear(PQprepare(conn, ("row" + std::to_string(r)).c_str(), receiptSql(r, '$').c_str(), 0, nullptr));
    // Every parameter is sent as text. The day and firm are converted once, and the article is
    // converted per step.
    const std::string day = iso(kDay), firm = std::to_string(g_firm);
    for (auto _ : state) {
        // One transaction per receipt, as in the SQLite twin.
        PQclear(PQexec(conn, "begin"));
        for (int n = 0; n < kLines + 3; ++n) {
            const int r = receiptRowOf(n);
            const std::string article = std::to_string(g_articles[std::min(n, kLines - 1)]);
            // Lets a value code from kReceiptRows pick its string directly.
            const std::string *all[3] = {&article, &day, &firm};
            std::vector<const char *> values;
            for (const int v : kReceiptRows[r].values)
                values.push_back(all[v]->c_str());
            bench::postgresCheck(conn, PQexecPrepared(conn, ("row" + std::to_string(r)).c_str(), int(values.size()),
                                                      values.data(), nullptr, nullptr, 0));
        }
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Receipts write: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    g_settingsPath = program.file("workstation.ini");
    // prepare runs on the copy before registration.
    prepare(g_sqlitePath);
    // When this finds no server, the PostgreSQL benchmarks are not registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Sqlite_RegisterOpen_Store", Store_Register, g_sqlitePath, false);
    RegisterBenchmark("Sqlite_RegisterOpen_Bare", Sqlite_Register_Bare, false);
    RegisterBenchmark("Sqlite_RegisterFind_Store", Store_Register, g_sqlitePath, true);
    RegisterBenchmark("Sqlite_RegisterFind_Bare", Sqlite_Register_Bare, true);
    RegisterBenchmark("Sqlite_Receipt_Store", Store_Receipt, g_sqlitePath);
    RegisterBenchmark("Sqlite_Receipt_Bare", Sqlite_Receipt_Bare);
    if (postgres) {
        g_pgUrl = postgres->url();
        // This sets the shared globals from the PostgreSQL database.
        prepare(g_pgUrl);
        RegisterBenchmark("Postgres_RegisterOpen_Store", Store_Register, g_pgUrl, false);
        RegisterBenchmark("Postgres_RegisterOpen_Bare", Postgres_Register_Bare, false);
        RegisterBenchmark("Postgres_RegisterFind_Store", Store_Register, g_pgUrl, true);
        RegisterBenchmark("Postgres_RegisterFind_Bare", Postgres_Register_Bare, true);
        RegisterBenchmark("Postgres_Receipt_Store", Store_Receipt, g_pgUrl);
        RegisterBenchmark("Postgres_Receipt_Bare", Postgres_Receipt_Bare);
    }
    // Pairs each Store benchmark with its Bare twin, for all three actions on both engines.
    bench::Pairs pairs;
    for (const char *engine : {"Sqlite", "Postgres"})
        for (const char *what : {"RegisterOpen", "RegisterFind", "Receipt"})
            pairs.push_back({std::string(engine) + '_' + what + "_Store", std::string(engine) + '_' + what + "_Bare"});
    return program.run(pairs);
}
