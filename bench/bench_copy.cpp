#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "admin/DatabaseCopy.h"
#include "store/Database.h"
#include "store/Migrator.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

// A shop moving from its file to the server: the reference data set (1,000,000 orders,
// some 3,000,000 ledger rows) copied from the SQLite file into an empty PostgreSQL
// database with its verification, next to the bare engines streaming the same rows with
// COPY into the same tables. Needs a server (VEDRINA_BENCH_PG or scripts/with-postgres).
namespace {

QString g_file;
QString g_url;

void exec(PGconn *conn, const char *sql) { bench::postgresCheck(conn, PQexec(conn, sql)); }

// The server's database emptied to nothing, as the copy wants it.
void emptyServer()
{
    PGconn *conn = bench::connectBarePostgres(g_url);
    exec(conn, "set client_min_messages = warning; drop schema public cascade; create schema public");
    PQfinish(conn);
}

void Copy_FileToServer(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyServer();
        state.ResumeTiming();
        admin::copyDatabase(g_file, g_url);
    }
}

// One value of the file as COPY text: escapes for the few characters COPY gives a meaning.
void appendCopyText(std::string &out, sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_NULL) {
        out += "\\N";
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    const int size = sqlite3_column_bytes(row, column);
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += text[i];
        }
    }
}

void Copy_FileToServer_Bare(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyServer();
        QStringList tables;
        {
            // The same tables, empty, with their indexes: made by the schema, not timed.
            auto made = store::Database::open(g_url);
            store::Migrator(*made).migrate();
            tables = made->tableNames();
        }
        PGconn *conn = bench::connectBarePostgres(g_url);
        for (const QString &table : tables)
            exec(conn, ("truncate table \"" + table.toStdString() + "\"").c_str());
        sqlite3 *file = bench::openBareSqlite(g_file, true);
        state.ResumeTiming();

        exec(conn, "begin");
        for (const QString &table : tables) {
            const std::string name = table.toStdString();
            sqlite3_stmt *read = nullptr;
            bench::sqliteCheck(file, sqlite3_prepare_v2(file, ("select * from \"" + name + "\"").c_str(), -1, &read,
                                                        nullptr));
            std::string columns;
            for (int i = 0; i < sqlite3_column_count(read); ++i)
                columns += (i ? ",\"" : "\"") + QString::fromUtf8(sqlite3_column_name(read, i)).toLower().toStdString() + '"';
            PGresult *started = PQexec(conn, ("copy \"" + name + "\" (" + columns + ") from stdin").c_str());
            if (PQresultStatus(started) != PGRES_COPY_IN)
                throw std::runtime_error(PQerrorMessage(conn));
            PQclear(started);
            std::string chunk;
            int rc;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(read); ++i) {
                    if (i)
                        chunk += '\t';
                    appendCopyText(chunk, read, i);
                }
                chunk += '\n';
                if (chunk.size() >= (1 << 20)) {
                    PQputCopyData(conn, chunk.data(), int(chunk.size()));
                    chunk.clear();
                }
            }
            bench::sqliteCheck(file, rc);
            sqlite3_finalize(read);
            PQputCopyData(conn, chunk.data(), int(chunk.size()));
            PQputCopyEnd(conn, nullptr);
            bench::postgresCheck(conn, PQgetResult(conn));
        }
        exec(conn, "commit");

        state.PauseTiming();
        sqlite3_close(file);
        PQfinish(conn);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    const auto postgres = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing);
    if (!postgres) {
        std::fprintf(stderr, "bench_copy needs a PostgreSQL server: set VEDRINA_BENCH_PG or run under scripts/with-postgres\n");
        return 1;
    }
    g_file = bench::reference::sqliteFile();
    g_url = postgres->url();
    benchmark::RegisterBenchmark("Copy_FileToServer", Copy_FileToServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("Copy_FileToServer_Bare", Copy_FileToServer_Bare)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    return program.run({{"Copy_FileToServer", "Copy_FileToServer_Bare"}});
}
