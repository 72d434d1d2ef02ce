/*
 * Times the application's store against bare SQLite and libpq doing the same unit of work, as
 * Google Benchmark cases: two rows in one transaction, paying orders of the reference data, one
 * settings write, and paying with the activity log's rows thrown away. main sets g_program before
 * registering the cases, and the file helpers read it, so no case may run before main does. The
 * reference copy and the server database are made by the first case that needs them and then
 * shared by the later ones, so each case works on what the earlier cases left. The PostgreSQL
 * cases are registered only when a server is named, and program.run is handed pairs of case names.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "orders/OrderClosing.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/Transaction.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Set once in main before any case is registered; sqlitePath and referenceCopy dereference it.
const bench::Program *g_program = nullptr;
QString g_referencePath; // this run's copy of the reference data set, made when first needed
bool g_onServer = false; // VEDRINA_BENCH_PG names a server
// Kept between cases: once it holds the reference data no later request replaces it, so that slow
// copy is made at most once a run. main resets it before returning.
std::unique_ptr<bench::PostgresDatabase> g_postgres;
// True only when g_postgres was made with Holds::Reference; a database made for Holds::Nothing
// leaves it false, so the next reference request replaces that database.
bool g_postgresHoldsReference = false;

// The server database of the run, made when a benchmark first needs it: the two-row
// commits write into an empty one; paying orders needs the reference data, whose copy
// takes minutes, so it is made only when one of those runs.
QString postgresUrl(bench::PostgresDatabase::Holds holds)
{
    const bool reference = holds == bench::PostgresDatabase::Holds::Reference;
    // Example: a two-row case first makes an empty database; a payment case then finds it without
    // the reference data and replaces it; a later two-row case keeps the reference one and writes
    // its rows there.
    if (!g_postgres || (reference && !g_postgresHoldsReference)) {
        g_postgres.reset(); // one database a run: the old one goes first
        g_postgres = bench::PostgresDatabase::onNamedServer(holds);
        g_postgresHoldsReference = reference;
    }
    return g_postgres->url();
}
// The payments' day, read once at start-up: the fixed clock of payOrders and the date bound into
// every bare payment row.
const QDate kPayDay = bench::reference::lastDay();

// A file of this run under the given name; reads g_program, so it works only once main has set it.
QString sqlitePath(const char *name) { return g_program->file(name); }

// Paying orders writes into ten years of ledgers: those runs work on a copy of their own,
// made only when one of them is chosen (the copy is large and slow to make).
const QString &referenceCopy()
{
    // The first call makes the copy; every later SQLite payment case gets the same path, so each
    // pays on the ledgers and orders the earlier ones left.
    if (g_referencePath.isEmpty())
        g_referencePath = bench::reference::sqliteCopy(g_program->file("reference.sv"));
    return g_referencePath;
}

std::unique_ptr<store::Database> openStore(const QString &location)
{
    // The store's migrated schema plus a pair table made only if missing, so a case run again on
    // the same file keeps adding rows to it.
    auto db = bench::openMigrated(location);
    store::Migrator::runDdl(*db, {QStringLiteral("create table if not exists pair (id {id}, day {date}, amount {money}, notes {text})")});
    return db;
}

void writeTwoRows(store::Database &db, benchmark::State &state)
{
    const QDate day(2026, 12, 13);
    // Only this loop is timed. Each iteration is one transaction of two rows with the amounts
    // 123400 and 123401, so the time per iteration includes one commit.
    for (auto _ : state) {
        store::Transaction t(db);
        for (int i = 0; i < 2; ++i)
            store::Query(db, QStringLiteral("insert into pair (day, amount, notes) values (:d, :a, :n)"))
                .bind(QStringLiteral(":d"), day)
                .bind(QStringLiteral(":a"), core::Money::fromUnits(123400 + i))
                .bind(QStringLiteral(":n"), QStringLiteral("Продажба"))
                .exec();
        t.commit();
    }
}

// Paying repair orders of ten years of data, as the order screen does: the orders that
// were reported and never collected, one payment each, with their cash, profit by source
// and the order's row (the same day's profit rows, as all payments of a day but the first
// find them).
void payOrders(store::Database &db, benchmark::State &state)
{
    // The clock is fixed on the pay day at 10:30, so every payment of the case falls on the same
    // day.
    const core::FixedClock clock(QDateTime(kPayDay, QTime(10, 30)));
    store::SettingsStore settings(db, clock);
    const staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    orders::OrderClosing closing(db, clock, settings, session);
    // Read before the timed loop: the orders that are ready and not yet paid, in number order. On
    // a shared copy those paid by an earlier case are no longer among them.
    QList<qint64> uncollected;
    store::Query q(db, QStringLiteral("select idPor from porychka where ready = :yes and payed = :no order by idPor"));
    q.bind(QStringLiteral(":yes"), true).bind(QStringLiteral(":no"), false).exec();
    while (q.next())
        uncollected.append(q.integer(0));
    // 1.95583 leva for a dollar, as the parts bought in USD need.
    const store::DayRates rates{core::Rate::fromMillionths(1955830), core::Rate::fromWhole(2)};
    const core::Answers yes{orders::OrderClosing::zeroTotalKey(), orders::OrderClosing::otherFeeKey()};
    qsizetype next = 0;
    for (auto _ : state) {
        // One order per iteration, never the same twice; a case that asks for more iterations than
        // there are orders left throws instead of paying an order again.
        if (next == uncollected.size())
            throw std::runtime_error("the reference data has no more orders to pay");
        const qint64 order = uncollected[next++];
        // The braces leave the payment's fee empty; a refused payment ends the case with an
        // exception rather than being timed as done.
        if (!closing.pay({order, {}, false, rates}, yes).ok())
            throw std::runtime_error("a payment was refused");
    }
}

// ---- SQLite -------------------------------------------------------------------------

using bench::sqliteExec;

void Sqlite_TwoRowTransaction_Store(benchmark::State &state)
{
    auto db = openStore(sqlitePath("store.sv"));
    writeTwoRows(*db, state);
}

void Sqlite_TwoRowTransaction_Bare(benchmark::State &state)
{
    // The bare counterpart prepares and finalizes its statement inside every iteration, and binds
    // the date as text and the amount as an integer.
    sqlite3 *db = bench::openBareSqlite(sqlitePath("bare.sv"));
    sqliteExec(db, "create table if not exists pair (id INTEGER PRIMARY KEY AUTOINCREMENT, day TEXT, amount INTEGER, notes TEXT)");
    const char *sql = "insert into pair (day, amount, notes) values (?, ?, ?)";
    for (auto _ : state) {
        // begin immediate takes the write lock at the start of the transaction, not at the first
        // insert.
        sqliteExec(db, "begin immediate");
        for (int i = 0; i < 2; ++i) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            sqlite3_bind_text(st, 1, "2026-12-13", -1, SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, 123400 + i);
            sqlite3_bind_text(st, 3, "Продажба", -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_finalize(st);
        }
        sqliteExec(db, "commit");
    }
    sqlite3_close(db);
}

void Sqlite_OrderPayment_Store(benchmark::State &state)
{
    // Pays on the shared reference copy through the store's own connection.
    auto db = store::Database::open(referenceCopy());
    payOrders(*db, state);
}

// The same payments with the activity log's rows thrown away as they are written: the
// log's table steps aside for a view that swallows inserts, so the event runs every
// statement it ran before and stores no log row. What the row adds to the event, in the
// same run and on the same data; the table is put back when the run ends.
constexpr const char *kLogAside[] = {"alter table audit rename to audit_kept",
                                     "create view audit as select * from audit_kept"};
// The view is dropped first because its name is the one the table gets back; dropping it also
// drops the trigger or rule that swallows the inserts.
constexpr const char *kLogBack[] = {"drop view audit", "alter table audit_kept rename to audit"};

// Moves the log table aside for the life of the object, running each statement through exec on a
// connection of the caller's choice; the destructor puts it back.
template <typename Exec>
struct LogRowsThrownAway {
    Exec exec;
    // Order matters: rename the table, create the view under the old name, then the statement that
    // makes inserts into the view do nothing.
    LogRowsThrownAway(Exec e, const char *swallow) : exec(e)
    {
        for (const char *sql : kLogAside)
            exec(sql);
        exec(swallow);
    }
    ~LogRowsThrownAway()
    {
        for (const char *sql : kLogBack)
            exec(sql);
    }
};

void Sqlite_OrderPayment_WithoutLogRow_Store(benchmark::State &state)
{
    // A separate bare connection runs the renames; it stays open until the table is back.
    sqlite3 *bare = bench::openBareSqlite(referenceCopy());
    {
        // Made before the store opens, so the store's connection meets the view. At the end of the
        // block the store is destroyed first and only then is the table renamed back.
        const LogRowsThrownAway aside([bare](const char *sql) { sqliteExec(bare, sql); },
                                      "create trigger audit_thrown_away instead of insert on audit begin select 1; end");
        auto db = store::Database::open(referenceCopy());
        payOrders(*db, state);
    }
    sqlite3_close(bare);
}

void stepOnce(sqlite3 *db, sqlite3_stmt *statement)
{
    // Throws through sqliteCheck on a failed step, then resets the statement so the next iteration
    // can step it again; the callers bind every parameter anew each time.
    bench::sqliteCheck(db, sqlite3_step(statement));
    sqlite3_reset(statement);
}

// The same rows by hand, the statements prepared once as the store keeps them. Both
// engines read "$n" as the n-th parameter.
const char *const kPayCash = "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) "
                             "values ($1, '10:30:00', 1000000, 1, $2, 1)";
// On the second payment of a day for the same source the row exists, so the conflict branch adds:
// 200000 becomes 400000, and a null Pech counts as 0.
const char *const kPayProfit = "insert into pech (Data, idNote, idVal, Pech) values ($1, $2, 1, 200000) on conflict "
                               "(Data, idNote, idVal) do update set Pech = coalesce(pech.Pech, 0) + excluded.Pech";
const char *const kPayEarnings = "insert into paymClerks (idClerk, data, mesec, godina, suma, noPor, payed, notes) "
                                 "values (2, $1, $2, $3, 120000, $4, false, 'Ремонт')";

// Writes by hand the rows a payment writes, in one transaction with statements prepared once: one
// cash row, a profit row for each of the sources 1 to 3, one earnings row. It marks no order paid;
// the order numbers count up from kOrders + 1 and go only into the notes and the earnings row.
void Sqlite_OrderPayment_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(referenceCopy());
    const auto prepare = [db](const char *sql) {
        sqlite3_stmt *statement = nullptr;
        bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr));
        return statement;
    };
    sqlite3_stmt *cash = prepare(kPayCash);
    sqlite3_stmt *profit = prepare(kPayProfit);
    sqlite3_stmt *earnings = prepare(kPayEarnings);
    const std::string day = kPayDay.toString(Qt::ISODate).toStdString();
    qint64 order = bench::reference::kOrders;
    for (auto _ : state) {
        ++order;
        const std::string ground = "Плащане поръчка №" + std::to_string(order);
        sqliteExec(db, "begin immediate");
        // SQLITE_STATIC leaves the text uncopied: day lives for the whole case and ground until
        // the end of the iteration, past the step that reads it.
        sqlite3_bind_text(cash, 1, day.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(cash, 2, ground.c_str(), -1, SQLITE_STATIC);
        stepOnce(db, cash);
        for (const int source : {1, 2, 3}) {
            sqlite3_bind_text(profit, 1, day.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(profit, 2, source);
            stepOnce(db, profit);
        }
        sqlite3_bind_text(earnings, 1, day.c_str(), -1, SQLITE_STATIC);
        // Month and year go as integers into the earnings row.
        sqlite3_bind_int(earnings, 2, kPayDay.month());
        sqlite3_bind_int(earnings, 3, kPayDay.year());
        sqlite3_bind_int64(earnings, 4, order);
        stepOnce(db, earnings);
        sqliteExec(db, "commit");
    }
    for (sqlite3_stmt *statement : {cash, profit, earnings})
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

void Sqlite_SettingsWrite_Store(benchmark::State &state)
{
    core::SystemClock clock;
    // The settings are loaded before the loop; each iteration then writes Currency, alternating 1,
    // 0, 1 and so on, so that no write repeats the stored value.
    auto db = openStore(sqlitePath("settings.sv"));
    store::SettingsStore settings(*db, clock);
    settings.load();
    qint64 n = 0;
    for (auto _ : state)
        settings.setInteger(QStringLiteral("Currency"), ++n % 2);
}

// The same unit of work by hand: read the stored text, write it back, in one transaction.
void Sqlite_SettingsWrite_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(sqlitePath("settings-bare.sv"));
    sqliteExec(db, "create table if not exists connect (id INTEGER primary key, Special TEXT)");
    const std::string stem = "id\tkey\tstr\tnum\tint\treg\n1\tFirstTimeMonth\t\t\t12\t\n2\tFirstTimeYear\t\t\t2026\t\n"
                             "3\tPrintSize\t\t\t9\t\n4\tAutoArchive\t\t\t0\t\n5\tPrinter\tWindows Printer\t\t\t\n"
                             "6\tPrintFont\tArial\t\t\t\n7\tTaksa\t\t0\t\t\n8\tPrices\t\t\t0\t\n9\tCurrency\t\t\t";
    // The value changes each time, as ours does: writing the same text back is no write
    // at all for SQLite, and would leave the comparison without its commit to disk.
    const std::string texts[] = {stem + "0\t\n", stem + "1\t\n"};
    qint64 n = 0;
    for (auto _ : state) {
        // n = 1 picks texts[1], n = 2 texts[0], and so on alternately.
        const std::string &text = texts[++n % 2];
        sqliteExec(db, "begin immediate");
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(db, "select Special from connect where id = 1", -1, &read, nullptr);
        std::string stored;
        // On the first iteration the row does not exist yet, so stored stays empty and the upsert
        // below inserts it.
        if (sqlite3_step(read) == SQLITE_ROW)
            stored = reinterpret_cast<const char *>(sqlite3_column_text(read, 0));
        sqlite3_finalize(read);
        // Keeps the read from being dropped as unused.
        benchmark::DoNotOptimize(stored);
        sqlite3_stmt *write = nullptr;
        sqlite3_prepare_v2(db, "insert into connect (id, Special) values (1, ?) on conflict (id) do update set Special = excluded.Special",
                           -1, &write, nullptr);
        sqlite3_bind_text(write, 1, text.c_str(), int(text.size()), SQLITE_STATIC);
        if (sqlite3_step(write) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_finalize(write);
        sqliteExec(db, "commit");
    }
    sqlite3_close(db);
}

// ---- PostgreSQL ---------------------------------------------------------------------

void Postgres_TwoRowTransaction_Store(benchmark::State &state)
{
    // Asks for an empty database, but gets the reference one if a payment case already made it.
    auto db = openStore(postgresUrl(bench::PostgresDatabase::Holds::Nothing));
    writeTwoRows(*db, state);
}

void Postgres_OrderPayment_Store(benchmark::State &state)
{
    auto db = store::Database::open(postgresUrl(bench::PostgresDatabase::Holds::Reference));
    payOrders(*db, state);
}

void Postgres_OrderPayment_WithoutLogRow_Store(benchmark::State &state)
{
    // One url for both the bare connection that moves the log table and the store.
    const QString url = postgresUrl(bench::PostgresDatabase::Holds::Reference);
    PGconn *bare = bench::connectBarePostgres(url);
    {
        // A rule that does nothing instead of the insert plays the part of the SQLite trigger.
        const LogRowsThrownAway aside([bare](const char *sql) { bench::postgresCheck(bare, PQexec(bare, sql)); },
                                      "create rule audit_thrown_away as on insert to audit do instead nothing");
        auto db = store::Database::open(url);
        payOrders(*db, state);
    }
    PQfinish(bare);
}

void Postgres_TwoRowTransaction_Bare(benchmark::State &state)
{
    // Writes into pair_bare, a table of its own, not the store's pair.
    PGconn *conn = bench::connectBarePostgres(postgresUrl(bench::PostgresDatabase::Holds::Nothing));
    PQclear(PQexec(conn, "create table if not exists pair_bare (id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                         "day DATE, amount BIGINT, notes TEXT)"));
    // prepared once, as the store does per connection
    PQclear(PQprepare(conn, "pair_insert", "insert into pair_bare (day, amount, notes) values ($1, $2, $3)", 3, nullptr));
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        for (int i = 0; i < 2; ++i) {
            const std::string amount = std::to_string(123400 + i);
            const char *values[3] = {"2026-12-13", amount.c_str(), "Продажба"};
            // All three values go as text; the server converts them to the column types.
            PGresult *r = PQexecPrepared(conn, "pair_insert", 3, values, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                throw std::runtime_error(PQerrorMessage(conn));
            PQclear(r);
        }
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

void Postgres_OrderPayment_Bare(benchmark::State &state)
{
    using bench::postgresCheck;
    PGconn *conn = bench::connectBarePostgres(postgresUrl(bench::PostgresDatabase::Holds::Reference));
    // Named statements prepared once on this connection; each parameter count matches the highest
    // $n in its text.
    postgresCheck(conn, PQprepare(conn, "cash", kPayCash, 2, nullptr));
    postgresCheck(conn, PQprepare(conn, "profit", kPayProfit, 2, nullptr));
    postgresCheck(conn, PQprepare(conn, "earnings", kPayEarnings, 4, nullptr));
    const std::string day = kPayDay.toString(Qt::ISODate).toStdString();
    // Month and year go as text, made once before the loop.
    const std::string month = std::to_string(kPayDay.month()), year = std::to_string(kPayDay.year());
    qint64 order = bench::reference::kOrders;
    for (auto _ : state) {
        // Numbers count up from kOrders + 1 as in the SQLite version and go only into the note and
        // the earnings row.
        const std::string number = std::to_string(++order);
        const std::string ground = "Плащане поръчка №" + number;
        postgresCheck(conn, PQexec(conn, "begin"));
        const char *cash[2] = {day.c_str(), ground.c_str()};
        postgresCheck(conn, PQexecPrepared(conn, "cash", 2, cash, nullptr, nullptr, 0));
        for (const char *source : {"1", "2", "3"}) {
            const char *profit[2] = {day.c_str(), source};
            postgresCheck(conn, PQexecPrepared(conn, "profit", 2, profit, nullptr, nullptr, 0));
        }
        const char *earnings[4] = {day.c_str(), month.c_str(), year.c_str(), number.c_str()};
        postgresCheck(conn, PQexecPrepared(conn, "earnings", 4, earnings, nullptr, nullptr, 0));
        postgresCheck(conn, PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_program = &program;
    // Read before registering: it decides whether the PostgreSQL cases exist.
    g_onServer = !qEnvironmentVariableIsEmpty("VEDRINA_BENCH_PG");

    benchmark::RegisterBenchmark("Sqlite_TwoRowTransaction_Store", Sqlite_TwoRowTransaction_Store);
    benchmark::RegisterBenchmark("Sqlite_TwoRowTransaction_Bare", Sqlite_TwoRowTransaction_Bare);
    benchmark::RegisterBenchmark("Sqlite_OrderPayment_Store", Sqlite_OrderPayment_Store);
    benchmark::RegisterBenchmark("Sqlite_OrderPayment_Bare", Sqlite_OrderPayment_Bare);
    benchmark::RegisterBenchmark("Sqlite_OrderPayment_WithoutLogRow_Store", Sqlite_OrderPayment_WithoutLogRow_Store);
    benchmark::RegisterBenchmark("Sqlite_SettingsWrite_Store", Sqlite_SettingsWrite_Store);
    benchmark::RegisterBenchmark("Sqlite_SettingsWrite_Bare", Sqlite_SettingsWrite_Bare);
    if (g_onServer) {
        benchmark::RegisterBenchmark("Postgres_TwoRowTransaction_Store", Postgres_TwoRowTransaction_Store);
        benchmark::RegisterBenchmark("Postgres_TwoRowTransaction_Bare", Postgres_TwoRowTransaction_Bare);
        benchmark::RegisterBenchmark("Postgres_OrderPayment_Store", Postgres_OrderPayment_Store);
        benchmark::RegisterBenchmark("Postgres_OrderPayment_Bare", Postgres_OrderPayment_Bare);
        benchmark::RegisterBenchmark("Postgres_OrderPayment_WithoutLogRow_Store", Postgres_OrderPayment_WithoutLogRow_Store);
    }
    // program.run receives pairs of case names, each pair naming two cases of this file.
    const int status = program.run({{"Sqlite_TwoRowTransaction_Store", "Sqlite_TwoRowTransaction_Bare"},
                                    {"Sqlite_OrderPayment_Store", "Sqlite_OrderPayment_Bare"},
                                    {"Sqlite_OrderPayment_Store", "Sqlite_TwoRowTransaction_Bare"},
                                    {"Sqlite_OrderPayment_Store", "Sqlite_OrderPayment_WithoutLogRow_Store"},
                                    {"Sqlite_SettingsWrite_Store", "Sqlite_SettingsWrite_Bare"},
                                    {"Postgres_TwoRowTransaction_Store", "Postgres_TwoRowTransaction_Bare"},
                                    {"Postgres_OrderPayment_Store", "Postgres_OrderPayment_Bare"},
                                    {"Postgres_OrderPayment_Store", "Postgres_TwoRowTransaction_Bare"},
                                    {"Postgres_OrderPayment_Store", "Postgres_OrderPayment_WithoutLogRow_Store"}});
    g_postgres.reset(); // dropped while the program's application still stands
    return status;
}
