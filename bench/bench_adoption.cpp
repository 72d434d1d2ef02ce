/*
 * Builds, once per data version, a copy of the reference data set shaped like an older release's
 * file, then times two ways of bringing a fresh copy of it up to the released tables. olderFile()
 * makes the older file from the store's first migrations, cut back by DDL, and fills it from the
 * attached reference file. Each timed iteration first restores g_runFile from that file with
 * freshCopy(). Sqlite_Adopt then runs the store's adoption in one transaction. Sqlite_Adopt_Bare
 * runs, in one transaction, the statements bareStatements() derived from the copy's own tables.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "staff/OlderDatabase.h"
#include "store/Adoption.h"
#include "store/Database.h"
#include "store/Ddl.h"
#include "store/Migrator.h"
#include "store/Schema.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>
#include <string>

// Adopting the file an older release left behind, at the scale of ten years of data: the
// reference data set in the older release's tables (no schema version, the tables and
// columns the upgrade adds missing, the cash book's amounts in doubles and unkeyed),
// next to the bare engine running the DDL and updates that make the same tables.
namespace {

// Set in main() before any benchmark runs; every iteration overwrites this file, so the older file
// itself is never changed.
QString g_runFile;

// Columns of a table (lower case) as a schema of the connection holds them.
QStringList sqliteColumns(sqlite3 *db, const char *schema, const QString &table)
{
    QStringList columns;
    // The first parameter is the table and the second the schema name ("main" or an attached one).
    // The names come back in lower case, so callers compare lower-case names.
    const std::string sql = std::string("select lower(name) from pragma_table_info(?1, ?2)");
    sqlite3_stmt *read = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &read, nullptr));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(read, 1, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(read, 2, schema, -1, SQLITE_STATIC);
    while (sqlite3_step(read) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
    sqlite3_finalize(read);
    return columns;
}

// Excludes every name beginning with "sqlite", which keeps the engine's internal tables out of the
// copies.
QStringList sqliteTables(sqlite3 *db)
{
    QStringList tables;
    sqlite3_stmt *read = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' "
                                                  "and name not like 'sqlite%'",
                                              -1, &read, nullptr));
    while (sqlite3_step(read) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
    sqlite3_finalize(read);
    return tables;
}

void exec(sqlite3 *db, const QString &sql) { bench::sqliteExec(db, sql.toUtf8().constData()); }

// Amounts the older file keeps as floating point: the cash book's in doubles, the quick
// services' prices in singles.
struct Floating
{
    const char *table;
    const char *column;
    int decimals;
};
// Column names must be in lower case, as sqliteColumns() returns them. The decimals are the places
// each amount is rounded to when it goes back to integers.
const Floating kFloating[] = {{"kasa", "suma", 4}, {"short_service", "pr1", 2}, {"short_service", "pr2", 2}};

// The table is matched without regard to case, the column exactly; yields null for every column
// kept as an integer.
const Floating *floating(const QString &table, const QString &column)
{
    for (const Floating &f : kFloating)
        if (table.compare(QLatin1String(f.table), Qt::CaseInsensitive) == 0 && column == QLatin1String(f.column))
            return &f;
    return nullptr;
}

// The reference data set as an older release kept it, made once beside the reference.
QString olderFile()
{
    // The file name carries kDataVersion, so a new reference data set leads to a new older file
    // rather than reuse of a stale one.
    const QString reference = bench::reference::sqliteFile();
    const QString path = QFileInfo(reference).absolutePath()
        + QStringLiteral("/older_d%1.sv").arg(bench::reference::kDataVersion);
    if (QFileInfo::exists(path))
        return path;
    // Built under a temporary name and renamed only when complete. An interrupted build then
    // leaves no file that the exists() check above would take as finished; a leftover partial is
    // removed first.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        auto db = store::Database::open(partial, store::Database::IfMissing::Create);
        std::vector<store::Migration> steps = store::schemaMigrations();
        // Keeps only the first two of the schema's migrations. The DDL after them removes what the
        // older release did not have and remakes kasa and short_service with floating-point amount
        // columns.
        steps.resize(2);
        store::Migrator(*db, std::move(steps)).migrate();
        store::Migrator::runDdl(
            *db, {QStringLiteral("drop table schema_version"), QStringLiteral("drop table Protocols"),
                  QStringLiteral("drop table partMarka"), QStringLiteral("drop table OtherServices"),
                  QStringLiteral("alter table porychka drop column newSN"),
                  QStringLiteral("alter table clerks drop column preferences"),
                  QStringLiteral("alter table FactData drop column Deleted"),
                  QStringLiteral("alter table FactData drop column sumBank"),
                  QStringLiteral("alter table FactData drop column sumBroy"),
                  QStringLiteral("alter table parts drop column idMarka"), QStringLiteral("drop table kasa"),
                  QStringLiteral("drop table short_service"),
                  QStringLiteral("create table kasa (id {int}, Data {date}, Chas {time}, Suma DOUBLE, idVal {int}, "
                                 "Notes {text}, UserID {int}, Checked {text})"),
                  QStringLiteral("create table short_service (Service {text}, id {int}, pr1 SINGLE, pr2 SINGLE)")});
    }
    sqlite3 *db = bench::openBareSqlite(partial);
    // A single build whose loss costs only a rebuild, so journaling and syncing are switched off
    // for speed.
    bench::sqliteExec(db, "pragma journal_mode = off; pragma synchronous = off; pragma cache_size = -1000000");
    exec(db, QStringLiteral("attach database '%1' as reference").arg(reference));
    bench::sqliteExec(db, "begin");
    // Only columns present in both files are copied. For a floating column the reference's
    // ten-thousandths are divided back: 123456 becomes 12.3456.
    for (const QString &table : sqliteTables(db)) {
        const QStringList theirs = sqliteColumns(db, "reference", table);
        QStringList targets;
        QStringList sources;
        for (const QString &column : sqliteColumns(db, "main", table)) {
            if (!theirs.contains(column))
                continue;
            targets << column;
            const Floating *f = floating(table, column);
            sources << (f ? QStringLiteral("%1 / 10000.0").arg(column) : column);
        }
        if (targets.isEmpty())
            continue;
        // The rows a new database starts with give way to the reference's.
        exec(db, QStringLiteral("delete from main.%1").arg(table));
        exec(db, QStringLiteral("insert into main.%1 (%2) select %3 from reference.%1")
                         .arg(table, targets.join(u','), sources.join(u',')));
    }
    // WAL is set back on before closing, so every copy starts in the journal mode the store uses.
    bench::sqliteExec(db, "commit; pragma journal_mode = wal");
    sqlite3_close(db);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot keep the older data set at " + path.toStdString());
    return path;
}

void freshCopy(const QString &from)
{
    // Removing the -wal and -shm files keeps a previous iteration's log from being applied to the
    // new copy. Removing the main file first is needed because copy_file fails when the target
    // exists.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(g_runFile + QLatin1String(suffix));
    std::filesystem::copy_file(from.toStdString(), g_runFile.toStdString());
}

// What a bare engine runs to make the released tables of the older ones: each table made
// anew, its rows copied over (floating amounts rounded by the engine's own round()), the
// old one dropped, the new one renamed and indexed, the missing tables made, and the
// columns added filled.
QStringList bareStatements(sqlite3 *db)
{
    QStringList statements;
    const QStringList present = sqliteTables(db);
    // A table the older file lacks is only created and indexed. An existing table is rebuilt under
    // a "__bare" name, filled, and swapped in.
    for (const store::TableDefinition &table : store::releasedTables()) {
        auto ddl = [](const QString &sql) { return store::ddl(store::Engine::SQLite, sql); };
        const bool there = std::any_of(present.begin(), present.end(), [&](const QString &name) {
            return name.compare(table.name, Qt::CaseInsensitive) == 0;
        });
        if (!there) {
            statements << ddl(table.create);
            for (const QString &index : table.indexes)
                statements << ddl(index);
            continue;
        }
        const QString building = table.name + QStringLiteral("__bare");
        QString create = table.create;
        // The rename needs the definition to contain exactly "create table <name> (".
        create.replace(QStringLiteral("create table ") + table.name + QStringLiteral(" ("), QStringLiteral("create table ") + building + QStringLiteral(" ("));
        statements << ddl(create);
        const QStringList older = sqliteColumns(db, "main", table.name);
        QStringList targets;
        QStringList sources;
        for (const store::ColumnDefinition &column : table.columns) {
            const QString name = column.name.toLower();
            if (!older.contains(name))
                continue;
            targets << name;
            const Floating *f = floating(table.name, name);
            // The result is always ten-thousandths. A double 12.3456 gives round(123456.0) * 1 =
            // 123456. A single price read back as 19.9899998 gives round(1998.99998) * 100 =
            // 199900, so rounding at the amount's own decimals hides the single's error.
            sources << (f ? QStringLiteral("cast(round(%1 * 1e%2) as integer) * %3")
                                .arg(name)
                                .arg(f->decimals)
                                .arg(f->decimals == 4 ? 1 : 100)
                          : name);
        }
        statements << QStringLiteral("insert into %1 (%2) select %3 from %4")
                          .arg(building, targets.join(u','), sources.join(u','), table.name);
        statements << QStringLiteral("drop table ") + table.name
                   << QStringLiteral("alter table %1 rename to %2").arg(building, table.name);
        for (const QString &index : table.indexes)
            statements << ddl(index);
    }
    // The insert above copied only the columns the older file had, so the added columns get their
    // values here.
    statements << QStringLiteral("update FactData set sumBank = 0, sumBroy = EndSum")
               << QStringLiteral("update clerks set preferences = '1'");
    return statements;
}

void Sqlite_Adopt(benchmark::State &state, const QString &older)
{
    // The rules are built once, outside the measured loop.
    const store::StaffRules rules = staff::olderDatabaseRules();
    for (auto _ : state) {
        // The copy and the open are kept out of the figure; only the adoption and its commit are
        // measured.
        state.PauseTiming();
        freshCopy(older);
        auto db = store::Database::open(g_runFile);
        state.ResumeTiming();
        store::Transaction t(*db);
        benchmark::DoNotOptimize(store::adoptOlderDatabase(*db, rules));
        t.commit();
    }
}

void Sqlite_Adopt_Bare(benchmark::State &state, const QString &older)
{
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(older);
        sqlite3 *db = bench::openBareSqlite(g_runFile);
        // The statements depend only on the copy's table list, so they are prepared before timing
        // resumes and each iteration runs the same list.
        const QStringList statements = bareStatements(db);
        state.ResumeTiming();
        bench::sqliteExec(db, "begin immediate");
        for (const QString &statement : statements)
            exec(db, statement);
        bench::sqliteExec(db, "commit");
        // Closing is paused as well, so both benchmarks measure the same span: work plus commit.
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_runFile = program.file("adopted.sv");
    const QString older = olderFile();
    // Each iteration consumes a fresh copy, so there is one iteration per run, repeated three
    // times for a spread.
    benchmark::RegisterBenchmark("Sqlite_Adopt", Sqlite_Adopt, older)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Sqlite_Adopt_Bare", Sqlite_Adopt_Bare, older)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kSecond);
    return program.run({{"Sqlite_Adopt", "Sqlite_Adopt_Bare"}});
}
