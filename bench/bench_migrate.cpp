/*
 * Times two things on the reference data set, each next to the bare engine doing the equivalent
 * reads: a start on a database whose schema is already current, and the all-orders web export. The
 * migrate pair sets Migrator against one read of the highest schema version. The export pair sets
 * admin::WebExport against writing the ready unpaid orders to a text file plus running the
 * status-page query. SQLite runs on the path reference::sqliteCopy returns, and PostgreSQL runs
 * only on a named server.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "admin/WebExport.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/WorkstationSettings.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

// The start on a current database (its schema version read, nothing else) and the export
// of every ready, unpaid order to a web file with the read of the orders that keep a
// status page, on the reference data set, next to the bare engines doing the same reads
// (and writing the same rows out).
namespace {

QString g_folder;
QString g_sqlitePath;
QString g_pgUrl;

// This read is all the bare side runs for a start.
const char *const kVersionRead = "select max(version) from schema_version";
// Seven columns, the count writeRow is given by both bare exports.
const char *const kReadyOrders = "select idPor, Art, Marka, Model, Serial, sumAll, readyDate from porychka "
                                 "where payed = false and ready = true order by idPor";
// The orders whose status pages the export keeps (not paid, or paid in the last 30 days),
// as it reads them beside the file.
const char *const kStatusPageOrders =
    "select StatusToken, porState, ready, payed, PorDate, EndDate, readyDate, sumAll from porychka where idPor in ("
    "select idPor from porychka where ready = false and payed = false "
    "union select idPor from porychka where ready = true and payed = false "
    "union select idPor from porychka where payDate is null "
    "union select idPor from porychka where payDate >= $1) and StatusToken is not null order by idPor";

// Fed to $1. SQLite also reads $1 as its first parameter, so both engines bind the date at index
// 1.
std::string statusPagesSince() { return QDate::currentDate().addDays(-30).toString(Qt::ISODate).toStdString(); }

// Builds a new Migrator each iteration on a current database, so the time is that of a start with
// nothing to migrate.
void Store_MigrateCurrent(benchmark::State &state, const QString &location)
{
    auto db = store::Database::open(location);
    for (auto _ : state) {
        store::Migrator migrator(*db);
        benchmark::DoNotOptimize(migrator.migrate());
    }
}

// Prepares and finalizes the read every iteration, as a single start would, rather than reusing a
// statement.
void Sqlite_VersionRead_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    for (auto _ : state) {
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(db, kVersionRead, -1, &read, nullptr);
        sqlite3_step(read);
        benchmark::DoNotOptimize(sqlite3_column_int(read, 0));
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
}

// The same read, run as a plain query on one open connection.
void Postgres_VersionRead_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    for (auto _ : state) {
        PGresult *read = PQexec(conn, kVersionRead);
        benchmark::DoNotOptimize(PQgetvalue(read, 0, 0));
        PQclear(read);
    }
    PQfinish(conn);
}

// The all-orders export as the scheduled one runs it, into a file of the run's folder.
void Store_ExportAll(benchmark::State &state, const QString &location)
{
    // Settings live in an ini file in the run's folder with publishing on, and orders.html is
    // written there. An export that returns no files ends the run with an exception.
    auto db = store::Database::open(location);
    QSettings settings(QDir(g_folder).filePath(QStringLiteral("export.ini")), QSettings::IniFormat);
    store::WorkstationSettings workstation(settings, QString());
    workstation.setPublishToInternet(true);
    admin::WebExport exporting(*db, workstation, g_folder);
    exporting.setAllMode(true);
    exporting.setAllOrdersFile(QDir(g_folder).filePath(QStringLiteral("orders.html")));
    for (auto _ : state)
        if (exporting.exportNow().files.isEmpty())
            throw std::runtime_error("nothing was exported");
}

// The same rows read through the engine and written out as lines of text.
void writeRow(std::FILE *out, int columns, const std::function<const char *(int)> &value)
{
    // A null pointer from value becomes an empty field.
    for (int c = 0; c < columns; ++c)
        std::fprintf(out, c ? "\t%s" : "%s", value(c) ? value(c) : "");
    std::fputc('\n', out);
}

// Each iteration truncates and rewrites bare.txt with the ready unpaid orders, then runs the
// status-page query, reading only its first column.
void Sqlite_ExportAll_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    const std::string path = QDir(g_folder).filePath(QStringLiteral("bare.txt")).toStdString();
    for (auto _ : state) {
        std::FILE *out = std::fopen(path.c_str(), "w");
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(db, kReadyOrders, -1, &read, nullptr);
        // Rows are written as the engine steps them, not buffered first.
        while (sqlite3_step(read) == SQLITE_ROW)
            writeRow(out, 7, [&](int c) { return reinterpret_cast<const char *>(sqlite3_column_text(read, c)); });
        sqlite3_finalize(read);
        std::fclose(out);
        sqlite3_stmt *pages = nullptr;
        sqlite3_prepare_v2(db, kStatusPageOrders, -1, &pages, nullptr);
        const std::string since = statusPagesSince();
        sqlite3_bind_text(pages, 1, since.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(pages) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(pages, 0));
        sqlite3_finalize(pages);
    }
    sqlite3_close(db);
}

// The same two reads through libpq, with the date passed as the status-page query's one text
// parameter.
void Postgres_ExportAll_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const std::string path = QDir(g_folder).filePath(QStringLiteral("bare.txt")).toStdString();
    for (auto _ : state) {
        std::FILE *out = std::fopen(path.c_str(), "w");
        PGresult *read = PQexec(conn, kReadyOrders);
        for (int row = 0; row < PQntuples(read); ++row)
            writeRow(out, 7, [&](int c) { return PQgetvalue(read, row, c); });
        PQclear(read);
        std::fclose(out);
        const std::string since = statusPagesSince();
        const char *values[1] = {since.c_str()};
        PGresult *pages = PQexecParams(conn, kStatusPageOrders, 1, nullptr, values, nullptr, nullptr, 0);
        for (int row = 0; row < PQntuples(pages); ++row)
            benchmark::DoNotOptimize(PQgetvalue(pages, row, 0));
        PQclear(pages);
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // The export and the SQLite copy sit in the folder of the run's files.
    g_folder = QFileInfo(program.file("export")).absolutePath();
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    benchmark::RegisterBenchmark("Sqlite_MigrateCurrent", Store_MigrateCurrent, g_sqlitePath);
    benchmark::RegisterBenchmark("Sqlite_VersionRead_Bare", Sqlite_VersionRead_Bare);
    benchmark::RegisterBenchmark("Sqlite_ExportAll", Store_ExportAll, g_sqlitePath)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Sqlite_ExportAll_Bare", Sqlite_ExportAll_Bare)->Unit(benchmark::kMillisecond);
    // Each pair sets a program benchmark beside its bare one for program.run.
    bench::Pairs pairs{{"Sqlite_MigrateCurrent", "Sqlite_VersionRead_Bare"}, {"Sqlite_ExportAll", "Sqlite_ExportAll_Bare"}};
    if (postgres) {
        // Set before the Postgres benchmarks that take it are registered.
        g_pgUrl = postgres->url();
        benchmark::RegisterBenchmark("Postgres_MigrateCurrent", Store_MigrateCurrent, g_pgUrl);
        benchmark::RegisterBenchmark("Postgres_VersionRead_Bare", Postgres_VersionRead_Bare);
        benchmark::RegisterBenchmark("Postgres_ExportAll", Store_ExportAll, g_pgUrl)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Postgres_ExportAll_Bare", Postgres_ExportAll_Bare)->Unit(benchmark::kMillisecond);
        pairs.emplace_back("Postgres_MigrateCurrent", "Postgres_VersionRead_Bare");
        pairs.emplace_back("Postgres_ExportAll", "Postgres_ExportAll_Bare");
    }
    return program.run(pairs);
}
