/*
 * Times order reception through the application's store and orders classes: the proposed order
 * number, saving an order, and finding a device's earlier repairs. Each is paired with the same
 * statements run by hand on bare SQLite or PostgreSQL. A fixed clock pins today, so the dates in a
 * saved order and its promised day do not move between runs. Each Store benchmark builds its own
 * Database and Reception stack. The bare ones open a connection and issue the statements directly.
 * main copies the reference database, picks a returning device, and registers the PostgreSQL
 * benchmarks only when a server is found.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderNumbers.h"
#include "orders/Reception.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/SettingsStore.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Reception on the reference data set (a million orders): saving an order and the
// look-up of a device's earlier repairs, next to the same statements through the bare
// engine on the same data.
namespace {

// Ten o'clock on the reference set's last day. form's promised day is two days after this.
const core::FixedClock kClock(QDateTime(bench::reference::lastDay(), QTime(10, 0)));
QString g_sqlitePath;
QString g_pgUrl;
bench::reference::Device g_device; // a device that has come back several times

// Builds a new form on each call, so nothing from an earlier save carries over. number is left for
// the caller to fill.
orders::ReceptionForm form()
{
    orders::ReceptionForm f;
    f.clientName = QStringLiteral("Иван Петров");
    f.brand = QStringLiteral("NOKIA");
    f.model = QStringLiteral("3310");
    f.serial = QStringLiteral("351234567890123");
    f.symptomLines = {QStringLiteral("Не включва;")};
    f.promised = kClock.today().addDays(2);
    return f;
}

// Each iteration asks for the proposed number and saves under it, so the orders table grows by one
// row per iteration.
void Store_SaveOrder(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    store::SettingsStore settings(*db, kClock);
    // Saving names a clerk, so the session carries clerk 1. The look-up below uses a default
    // session.
    const staff::Session session{.clerkId = 1};
    orders::Reception reception(*db, kClock, settings, session);
    // The device is in the catalogue, as at a counter that has received it before.
    orders::DeviceCatalogue catalogue(*db);
    // Checking before adding keeps repeated runs on the same file from adding the article or model
    // twice.
    if (!catalogue.hasArticle(QStringLiteral("GSM")))
        catalogue.addArticle(QStringLiteral("GSM"));
    if (!catalogue.hasModel(QStringLiteral("NOKIA"), QStringLiteral("3310")))
        catalogue.addModel(QStringLiteral("NOKIA"), QStringLiteral("3310"));
    for (auto _ : state) {
        orders::ReceptionForm f = form();
        // Read inside the loop, because each save moves the proposed number on.
        f.number = *reception.proposedNumber();
        benchmark::DoNotOptimize(reception.save(f));
    }
}

void Store_PreviousRepairs(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    store::SettingsStore settings(*db, kClock);
    const staff::Session session;
    orders::Reception reception(*db, kClock, settings, session);
    // The same device for every iteration, chosen in main.
    for (auto _ : state)
        benchmark::DoNotOptimize(reception.previousRepairs(g_device.article, g_device.brand, g_device.model, g_device.serial));
}

// What opening the reception screen reads: the number it proposes.
void Store_ProposedNumber(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    orders::OrderNumbers numbers(*db);
    // Only the proposed number is timed, with no Reception or settings built around it.
    for (auto _ : state)
        benchmark::DoNotOptimize(numbers.proposed());
}

// ---- the bare engines: the same statements by hand ----------------------------------

void Sqlite_ProposedNumber_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    // The statement is prepared and finalized inside each iteration, so preparation is part of the
    // timed work here. The PostgreSQL twin prepares once.
    for (auto _ : state) {
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, "select max(idPor) from porychka", -1, &q, nullptr);
        // max over an empty table still returns one row, holding NULL.
        if (sqlite3_step(q) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
}

void Postgres_ProposedNumber_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Prepared once under the name highest; each iteration executes it and reads the single cell
    // as text.
    PQclear(PQprepare(conn, "highest", "select max(idPor) from porychka", 0, nullptr));
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(conn, "highest", 0, nullptr, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(conn);
}

using bench::sqliteCheck;
using bench::sqliteExec;

void Sqlite_SaveOrder_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    for (auto _ : state) {
        // begin immediate takes the write lock before max is read, so no other writer can insert
        // between that read and the insert of max + 1.
        sqliteExec(db, "begin immediate");
        sqlite3_stmt *max = nullptr;
        sqlite3_prepare_v2(db, "select max(idPor) from porychka", -1, &max, nullptr);
        sqliteCheck(db, sqlite3_step(max));
        // On an empty table max is NULL, which reads as 0, so the first order is 1. With a highest
        // of 1000000 the next is 1000001.
        const sqlite3_int64 next = sqlite3_column_int64(max, 0) + 1;
        sqlite3_finalize(max);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, Aks, Defect, ready, payed, "
                               "Fiscal, idClerk, clientNames, clientAdres, clientPhones, TypeWarr, EndDate, porState, "
                               "Priority, idPriel) values (?, '2026-12-13', 'GSM', 'NOKIA', '3310', '351234567890123', "
                               "'Батерия; ', 'Не включва;', 0, 0, '', 0, 'Иван Петров', '-', '-', 0, '2026-12-15', 1, 0, 1)",
                           -1, &insert, nullptr);
        // Only the number is bound; every other column is a literal in the statement text.
        sqlite3_bind_int64(insert, 1, next);
        sqliteCheck(db, sqlite3_step(insert));
        sqlite3_finalize(insert);
        sqliteExec(db, "commit");
    }
    sqlite3_close(db);
}

// The device's values as typed; the bare connection has the same fold, so that both
// sides are folded in SQL and the look-up uses the same index.
std::vector<std::string> deviceValues()
{
    // Converted once into a vector that outlives the loop, because SQLITE_STATIC binding reads the
    // buffers in place.
    std::vector<std::string> values;
    for (const QString &v : {g_device.article, g_device.brand, g_device.model, g_device.serial})
        values.push_back(v.toStdString());
    return values;
}

void Sqlite_PreviousRepairs_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    const std::vector<std::string> device = deviceValues();
    for (auto _ : state) {
        sqlite3_stmt *q = nullptr;
        // First query: the device's own orders, matching all four folded fields, lowest number
        // first.
        sqlite3_prepare_v2(db, "select idPor, Art, Marka, Model, Serial, PorDate, readyDate, payDate, Defect, clientNames, "
                               "TypeWarr, WarName, porState from porychka where vedrina_fold(Art) = vedrina_fold(?1) "
                               "and vedrina_fold(Marka) = vedrina_fold(?2) and vedrina_fold(Model) = vedrina_fold(?3) "
                               "and vedrina_fold(Serial) = vedrina_fold(?4) order by idPor",
                           -1, &q, nullptr);
        // ?1 to ?4 take the article, brand, model and serial in that order. A length of -1 makes
        // SQLite read each string up to its terminating zero.
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_text(q, i + 1, device[size_t(i)].c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(q) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(q, 8));
        sqlite3_finalize(q);
        sqlite3_stmt *r = nullptr;
        // Second query: orders where a serial was replaced, matched on either the old or the new
        // serial. ?1 appears twice and is bound once.
        sqlite3_prepare_v2(db, "select p.idPor, p.Art, p.Marka, p.Model, p.Serial, p.PorDate, p.readyDate, p.payDate, "
                               "p.Defect, p.clientNames, p.TypeWarr, p.WarName, p.porState, r.oldSN, r.newSN from replaceSN r "
                               "join porychka p on p.idPor = r.idPor where vedrina_fold(r.oldSN) = vedrina_fold(?1) "
                               "or vedrina_fold(r.newSN) = vedrina_fold(?1) "
                               "order by r.id",
                           -1, &r, nullptr);
        sqlite3_bind_text(r, 1, device[3].c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(r) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(r, 13));
        sqlite3_finalize(r);
    }
    sqlite3_close(db);
}

void Postgres_PreviousRepairs_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // PostgreSQL folds with lower() on both sides, where the SQLite side uses vedrina_fold.
    PQclear(PQprepare(conn, "prev",
                      "select idPor, Art, Marka, Model, Serial, PorDate, readyDate, payDate, Defect, clientNames, "
                      "TypeWarr, WarName, porState from porychka where lower(Art) = lower($1) and "
                      "lower(Marka) = lower($2) and lower(Model) = lower($3) and lower(Serial) = lower($4) order by idPor",
                      4, nullptr));
    // This statement numbers its two serial parameters separately, so serials passes the same
    // serial as both $1 and $2.
    PQclear(PQprepare(conn, "replaced",
                      "select p.idPor, p.Art, p.Marka, p.Model, p.Serial, p.PorDate, p.readyDate, p.payDate, p.Defect, "
                      "p.clientNames, p.TypeWarr, p.WarName, p.porState, r.oldSN, r.newSN from replaceSN r join porychka p "
                      "on p.idPor = r.idPor where lower(r.oldSN) = lower($1) or lower(r.newSN) = lower($2) order by r.id",
                      2, nullptr));
    const std::vector<std::string> device = deviceValues();
    const char *serials[2] = {device[3].c_str(), device[3].c_str()};
    const char *values[4] = {device[0].c_str(), device[1].c_str(), device[2].c_str(), device[3].c_str()};
    for (auto _ : state) {
        // Only the row count is consumed; the cells are not read.
        PGresult *r = PQexecPrepared(conn, "prev", 4, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(r));
        PQclear(r);
        PGresult *s = PQexecPrepared(conn, "replaced", 2, serials, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(s));
        PQclear(s);
    }
    PQfinish(conn);
}

void Postgres_SaveOrder_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    for (auto _ : state) {
        // The max read and the insert run in one transaction, as in the SQLite twin.
        PQclear(PQexec(conn, "begin"));
        PGresult *max = PQexec(conn, "select max(idPor) from porychka");
        // max comes back as text. It is parsed, incremented and turned back into text for $1, so
        // '1000000' becomes '1000001'.
        const std::string next = std::to_string(std::stoll(PQgetvalue(max, 0, 0)) + 1);
        PQclear(max);
        const char *values[1] = {next.c_str()};
        // PQexecParams sends the insert unprepared on each iteration, with $1 as its only
        // parameter.
        PQclear(PQexecParams(conn,
                             "insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, Aks, Defect, ready, payed, "
                             "Fiscal, idClerk, clientNames, clientAdres, clientPhones, TypeWarr, EndDate, porState, "
                             "Priority, idPriel) values ($1, '2026-12-13', 'GSM', 'NOKIA', '3310', '351234567890123', "
                             "'Батерия; ', 'Не включва;', false, false, '', 0, 'Иван Петров', '-', '-', 0, '2026-12-15', "
                             "1, 0, 1)",
                             1, nullptr, values, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Saving orders writes: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    // Chosen once. Both PreviousRepairs benchmarks on each engine look up this device.
    g_device = bench::reference::returningDevice();
    // When this finds no server, the PostgreSQL benchmarks below are not registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    benchmark::RegisterBenchmark("Sqlite_ProposedNumber_Store", Store_ProposedNumber, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_ProposedNumber_Bare", Sqlite_ProposedNumber_Bare);
    benchmark::RegisterBenchmark("Sqlite_SaveOrder_Store", Store_SaveOrder, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_SaveOrder_Bare", Sqlite_SaveOrder_Bare);
    benchmark::RegisterBenchmark("Sqlite_PreviousRepairs_Store", Store_PreviousRepairs, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_PreviousRepairs_Bare", Sqlite_PreviousRepairs_Bare);
    if (postgres) {
        g_pgUrl = postgres->url();
        benchmark::RegisterBenchmark("Postgres_ProposedNumber_Store", Store_ProposedNumber, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_ProposedNumber_Bare", Postgres_ProposedNumber_Bare);
        benchmark::RegisterBenchmark("Postgres_SaveOrder_Store", Store_SaveOrder, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_SaveOrder_Bare", Postgres_SaveOrder_Bare);
        benchmark::RegisterBenchmark("Postgres_PreviousRepairs_Store", Store_PreviousRepairs, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_PreviousRepairs_Bare", Postgres_PreviousRepairs_Bare);
    }
    // Each pair sets a Store benchmark beside its Bare twin, one pair per action and engine.
    return program.run({{"Sqlite_ProposedNumber_Store", "Sqlite_ProposedNumber_Bare"},
                        {"Postgres_ProposedNumber_Store", "Postgres_ProposedNumber_Bare"},
                        {"Sqlite_SaveOrder_Store", "Sqlite_SaveOrder_Bare"},
                        {"Sqlite_PreviousRepairs_Store", "Sqlite_PreviousRepairs_Bare"},
                        {"Postgres_SaveOrder_Store", "Postgres_SaveOrder_Bare"},
                        {"Postgres_PreviousRepairs_Store", "Postgres_PreviousRepairs_Bare"}});
}
