#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "core/Prompt.h"
#include "shell/DatabaseStartup.h"
#include "staff/Login.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <stdexcept>
#include <string>

// The start of the program up to its login window on the reference data set: the
// database found and identified, its schema version checked, its free pages counted,
// its settings loaded (all of DatabaseStartup::open), then whether the administrator
// still needs a password (the login's first question). Beside it the bare engine
// opening the database and reading the version and the settings. Then the start once on
// a copy of which more than a quarter is free pages, so that it compacts.
namespace {

QString g_folder;
QString g_sqlitePath;
QString g_pgUrl;

const char *const kVersionRead = "select max(version) from schema_version";
const char *const kSettingsRead = "select Special from connect where id = 1";

// Start-up on the reference data set asks nothing: a question would be a failure here.
class RefusingPrompt final : public core::Prompt
{
public:
    void message(core::PromptIcon, const QString &caption, const QString &text) override
    {
        throw std::runtime_error(QString(caption + QStringLiteral(": ") + text).toStdString());
    }
    bool ask(core::PromptIcon icon, const QString &caption, const QString &text, Buttons,
             core::DefaultAnswer) override
    {
        message(icon, caption, text);
        return false;
    }
};

void startOnce(const QString &location)
{
    RefusingPrompt prompt;
    core::SystemClock clock;
    QSettings settings(QDir(g_folder).filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat);
    store::WorkstationSettings workstation(settings, QString());
    shell::DatabaseStartup startup(prompt, workstation, clock, [] { return QString(); });
    auto opened = startup.open(location, location);
    if (!opened)
        throw std::runtime_error("the start-up stopped");
    staff::Login login(*opened->db);
    benchmark::DoNotOptimize(login.administratorNeedsPassword());
}

void Store_Startup(benchmark::State &state, const QString &location)
{
    for (auto _ : state)
        startOnce(location);
}

void Sqlite_Startup_Bare(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
        for (const char *sql : {kVersionRead, kSettingsRead}) {
            sqlite3_stmt *read = nullptr;
            bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql, -1, &read, nullptr));
            while (sqlite3_step(read) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_text(read, 0));
            sqlite3_finalize(read);
        }
        sqlite3_close(db);
    }
}

void Postgres_Startup_Bare(benchmark::State &state)
{
    for (auto _ : state) {
        PGconn *conn = bench::connectBarePostgres(g_pgUrl);
        for (const char *sql : {kVersionRead, kSettingsRead}) {
            PGresult *read = PQexec(conn, sql);
            for (int row = 0; row < PQntuples(read); ++row)
                benchmark::DoNotOptimize(PQgetvalue(read, row, 0));
            PQclear(read);
        }
        PQfinish(conn);
    }
}

// A copy of the reference file with a third of its pages free (a table of blobs made and
// dropped), started once: the start-up compacts it.
void startWithFreePages(const QString &path)
{
    const QString copy = bench::reference::sqliteCopy(path);
    sqlite3 *db = bench::openBareSqlite(copy);
    sqlite3_stmt *count = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, "pragma page_count", -1, &count, nullptr));
    sqlite3_step(count);
    const qint64 pages = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    const qint64 blobs = pages * 4096 / 2 / 1000000 + 1; // free pages half the old file's: a third of the new
    bench::sqliteExec(db, ("create table bench_free (b); "
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                           + std::to_string(blobs) + ") insert into bench_free select zeroblob(1000000) from n; "
                           "drop table bench_free")
                              .c_str());
    sqlite3_close(db);
    const qint64 before = QFileInfo(copy).size();
    QElapsedTimer timer;
    timer.start();
    startOnce(copy);
    std::printf("%-44s %.2f s (file %lld MB, %lld MB after)\n", "start-up that compacts, sqlite",
                double(timer.elapsed()) / 1000.0, before / 1000000, QFileInfo(copy).size() / 1000000);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_folder = QFileInfo(program.file("startup")).absolutePath();
    // The start writes (the settings of a first start, the write-ahead log): a copy keeps
    // the reference clean.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    benchmark::RegisterBenchmark("Sqlite_Startup", Store_Startup, g_sqlitePath)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Sqlite_Startup_Bare", Sqlite_Startup_Bare)->Unit(benchmark::kMillisecond);
    bench::Pairs pairs{{"Sqlite_Startup", "Sqlite_Startup_Bare"}};
    if (postgres) {
        g_pgUrl = postgres->url();
        benchmark::RegisterBenchmark("Postgres_Startup", Store_Startup, g_pgUrl)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Postgres_Startup_Bare", Postgres_Startup_Bare)->Unit(benchmark::kMillisecond);
        pairs.emplace_back("Postgres_Startup", "Postgres_Startup_Bare");
    }
    const int status = program.run(pairs);
    startWithFreePages(program.file("free.sv"));
    return status;
}
