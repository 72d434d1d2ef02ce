#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "admin/Archive.h"
#include "admin/Restore.h"
#include "store/Database.h"
#include "store/Location.h"
#include "store/WorkstationSettings.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// The archive of the reference data set (1,000,000 orders, some 3,000,000 ledger rows):
// a snapshot taken while the database stays open, compressed, read back and proven,
// next to the bare engine making the same copy and checking it. Then the restore of that
// archive, which must stay within a minute.
namespace {

QString g_folder;      // the run's folder: archives, settings, templates
QString g_sqlitePath;  // the run's copy of the reference file
QString g_pgUrl;

// An archive of the database at the location into the run's folder, proven as it is
// written. The archive is kept for the restore.
struct Archiving
{
    explicit Archiving(const QString &location)
        : db(store::Database::open(location))
        , settings(QDir(g_folder).filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat)
        , workstation(settings, QString())
        , archive(*db, workstation, QDir(g_folder).filePath(QStringLiteral("templates")), g_folder)
    {
    }

    void write(const QString &target)
    {
        const auto written = archive.write(target);
        if (!written)
            throw std::runtime_error(written.error().text.toStdString());
    }

    std::unique_ptr<store::Database> db;
    QSettings settings;
    store::WorkstationSettings workstation;
    admin::Archive archive;
};

QString archivePath(const char *engine) { return QDir(g_folder).filePath(QString::fromLatin1(engine) + QStringLiteral(".srz")); }

void Store_Archive(benchmark::State &state, const QString &location, const char *engine)
{
    Archiving archiving(location);
    for (auto _ : state)
        archiving.write(archivePath(engine));
}

// SQLite by hand: the snapshot by VACUUM INTO, then the copy's integrity check.
void Sqlite_Archive_Bare(benchmark::State &state)
{
    const std::string copy = QDir(g_folder).filePath(QStringLiteral("bare.sv")).toStdString();
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    for (auto _ : state) {
        std::remove(copy.c_str());
        bench::sqliteExec(db, ("vacuum into '" + copy + "'").c_str());
        sqlite3 *check = bench::openBareSqlite(QString::fromStdString(copy), true);
        bench::sqliteExec(check, "pragma integrity_check");
        sqlite3_close(check);
    }
    sqlite3_close(db);
    std::remove(copy.c_str());
}

// PostgreSQL by hand: every table copied out in one repeatable-read transaction.
void Postgres_Archive_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    PGresult *tables = PQexec(conn, "select tablename from pg_tables where schemaname = current_schema()");
    std::vector<std::string> names;
    for (int row = 0; row < PQntuples(tables); ++row)
        names.emplace_back(PQgetvalue(tables, row, 0));
    PQclear(tables);
    for (auto _ : state) {
        bench::postgresCheck(conn, PQexec(conn, "begin isolation level repeatable read read only"));
        for (const std::string &name : names) {
            PGresult *started = PQexec(conn, ("copy \"" + name + "\" to stdout").c_str());
            PQclear(started);
            char *buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0) {
                benchmark::DoNotOptimize(buffer);
                PQfreemem(buffer);
            }
            PQclear(PQgetResult(conn));
        }
        bench::postgresCheck(conn, PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

// The archive written above, proven and put in place of a database file; timed once,
// with its figure against the minute it must stay within.
void restoreOnce(const char *engine, const store::Location &target, const QString &databaseFolder)
{
    admin::Restore restore(databaseFolder, QDir(g_folder).filePath(QStringLiteral("templates")));
    QElapsedTimer timer;
    timer.start();
    const auto done = restore.run(archivePath(engine), target);
    if (!done)
        throw std::runtime_error(done.error().text.toStdString());
    std::printf("%-44s %.1f s (at most 60 s)\n", (std::string("restore of the archive, ") + engine).c_str(),
                double(timer.elapsed()) / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_folder = QFileInfo(program.file("archive")).absolutePath();
    QDir(g_folder).mkpath(QStringLiteral("templates"));
    // The archive reads the file while it stays open: a copy keeps the reference clean
    // of the run's settings rows.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    const auto archiveOnce = [](benchmark::internal::Benchmark *b) {
        b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    };
    archiveOnce(benchmark::RegisterBenchmark("Sqlite_Archive", Store_Archive, g_sqlitePath, "sqlite"));
    archiveOnce(benchmark::RegisterBenchmark("Sqlite_Archive_Bare", Sqlite_Archive_Bare));
    bench::Pairs pairs{{"Sqlite_Archive", "Sqlite_Archive_Bare"}};
    if (postgres) {
        g_pgUrl = postgres->url();
        // The copy's own mark of a complete data set is no table of the program's.
        PGconn *conn = bench::connectBarePostgres(g_pgUrl);
        bench::postgresCheck(conn, PQexec(conn, "drop table if exists bench_reference_complete"));
        PQfinish(conn);
        archiveOnce(benchmark::RegisterBenchmark("Postgres_Archive", Store_Archive, g_pgUrl, "postgres"));
        archiveOnce(benchmark::RegisterBenchmark("Postgres_Archive_Bare", Postgres_Archive_Bare));
        pairs.emplace_back("Postgres_Archive", "Postgres_Archive_Bare");
    }
    const int status = program.run(pairs);

    std::printf("\n");
    store::Location file;
    file.filePath = program.file("restored.sv");
    restoreOnce("sqlite", file, g_folder);
    if (postgres)
        restoreOnce("postgres", *store::Location::parse(g_pgUrl), QString());
    return status;
}
