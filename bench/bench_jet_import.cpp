/*
 * Builds an in-memory Jet source with one table per released schema table and fills only the
 * orders table and its ledger with generated rows. It times admin::importJet on that source
 * against the bare engines creating the same tables and loading the same rows in one transaction.
 * Each column's type word drives the data: jetType gives its Jet type, valueFor its value for a
 * row number, and rowsOf each table's row count, so the import and the bare loaders receive
 * identical rows. Each benchmark runs one iteration, timed in seconds.
 */
#include "BenchMain.h"
#include "BenchSupport.h"

#include "admin/JetImport.h"
#include "store/JetSource.h"
#include "store/Schema.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFile>

#include <stdexcept>
#include <string>

// A shop's Jet file imported (read through the in-memory reader, so that only the import
// is measured) next to the bare engine inserting the same rows into the same tables in
// one transaction (on a server: the same rows streamed with COPY into the same tables).
// The file holds the orders and three ledger rows an order; every
// other table of the program is there, empty. VEDRINA_BENCH_ORDERS sets how many orders
// (1,000,000 when not set).
namespace {

namespace jet = store::jet;

// main may replace it from the environment before any benchmark builds its data.
qint64 g_orders = 1000000;
QString g_folder;
QString g_pgUrl;

// Any word not named here maps to Long.
jet::Type jetType(const QString &word)
{
    if (word == u"{money}" || word == u"{rate}" || word == u"{real}")
        return jet::Type::Double;
    if (word == u"{bool}")
        return jet::Type::Boolean;
    if (word == u"{date}" || word == u"{time}")
        return jet::Type::DateTime;
    if (word == u"{text}")
        return jet::Type::Text;
    return jet::Type::Long;
}

// Values depend only on the word and the row, so the import and the bare loaders agree. Row 5
// gives money 17.345, date 2015-01-06, time 00:00:05 on 1899-12-30, false, text ending in 5, and 6
// for any other word.
QVariant valueFor(const QString &word, qint64 row)
{
    if (word == u"{money}")
        return 12.345 + double(row % 1000);
    if (word == u"{rate}")
        return 1.95583;
    if (word == u"{real}")
        return 0.5;
    if (word == u"{bool}")
        return row % 2 == 0;
    if (word == u"{date}")
        return QDateTime(QDate(2015, 1, 1).addDays(row % 3650), QTime(0, 0), Qt::UTC);
    if (word == u"{time}")
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0).addSecs(int(row % 86400)), Qt::UTC);
    if (word == u"{text}")
        return QStringLiteral("Иван Петров %1").arg(row);
    return qlonglong(row + 1);
}

// Names arrive lower-cased. Only the orders and the ledger get rows, three ledger rows an order,
// and every other table stays empty.
qint64 rowsOf(const QString &table)
{
    if (table == u"porychka")
        return g_orders;
    if (table == u"kasa")
        return 3 * g_orders;
    return 0;
}

// words[i] belongs to table.columns[i], and the bare loaders rely on that index match.
struct Shape
{
    jet::Table table;
    QStringList words;
};

// Built from store::releasedTables(), so a schema change reaches the source and the bare loaders
// alike.
QList<Shape> shapes()
{
    QList<Shape> all;
    for (const store::TableDefinition &table : store::releasedTables()) {
        Shape shape{{table.name, {}}, {}};
        for (const store::ColumnDefinition &column : table.columns) {
            shape.table.columns.append({column.name, jetType(column.type), 0});
            shape.words << column.type;
        }
        all << shape;
    }
    return all;
}

// Each table gets its row count and a generator that builds a row on request. The generator
// captures its own copy of the words, not a reference into the temporary list shapes() returns.
jet::MemorySource shopFile()
{
    jet::MemorySource file;
    for (const Shape &shape : shapes()) {
        const QStringList words = shape.words;
        file.addTable(shape.table, rowsOf(shape.table.name.toLower()), [words](qint64 row) {
            jet::Row values;
            for (const QString &word : words)
                values << valueFor(word, row);
            return values;
        });
    }
    return file;
}

// Every stored password counts as a hash, a typed one is kept as typed, and each preset gets 42
// '1' characters, so no hashing enters the timing.
store::StaffRules rules()
{
    store::StaffRules r;
    r.isPasswordHash = [](const QString &) { return true; };
    r.hashPassword = [](const QString &typed) -> QString { return typed; };
    r.presetRights = [](qint64, const QVariant &) -> QString { return QString(42, u'1'); };
    return r;
}

// The source is built once outside the loop. The target is deleted first so each import starts
// with no file.
void Sqlite_ImportJet(benchmark::State &state)
{
    jet::MemorySource file = shopFile();
    for (auto _ : state) {
        const QString target = g_folder + QStringLiteral("/imported.sv");
        QFile::remove(target);
        admin::importJet(file, target, rules());
    }
}

// Column types follow the Jet type: Double as REAL, Long as INTEGER, and every other as TEXT. Each
// filled table gets one prepared insert, bound and stepped row by row.
void Sqlite_ImportJet_Bare(benchmark::State &state)
{
    const QList<Shape> all = shapes();
    for (auto _ : state) {
        const QString target = g_folder + QStringLiteral("/bare.sv");
        QFile::remove(target);
        sqlite3 *db = bench::openBareSqlite(target);
        bench::sqliteExec(db, "begin");
        for (const Shape &shape : all) {
            QStringList columns;
            for (int i = 0; i < shape.words.size(); ++i)
                columns << shape.table.columns[i].name + u' '
                        + (jetType(shape.words[i]) == jet::Type::Double ? QStringLiteral("REAL")
                           : jetType(shape.words[i]) == jet::Type::Long ? QStringLiteral("INTEGER")
                                                                        : QStringLiteral("TEXT"));
            bench::sqliteExec(db, ("create table " + shape.table.name + " (" + columns.join(u',') + ")").toUtf8().constData());
            const qint64 rows = rowsOf(shape.table.name.toLower());
            // Empty tables are created but get no insert.
            if (rows == 0)
                continue;
            const QString sql = "insert into " + shape.table.name + " values ("
                + QStringList(shape.words.size(), QStringLiteral("?")).join(u',') + ")";
            sqlite3_stmt *insert = nullptr;
            bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &insert, nullptr));
            for (qint64 row = 0; row < rows; ++row) {
                for (int i = 0; i < shape.words.size(); ++i) {
                    const QVariant value = valueFor(shape.words[i], row);
                    switch (jetType(shape.words[i])) {
                    case jet::Type::Double: sqlite3_bind_double(insert, i + 1, value.toDouble()); break;
                    case jet::Type::Long: sqlite3_bind_int64(insert, i + 1, value.toLongLong()); break;
                    case jet::Type::Boolean: sqlite3_bind_int(insert, i + 1, value.toBool()); break;
                    default: {
                        // Dates go in as ISO text, for a UTC value like 2015-01-01T00:00:00Z.
                        // SQLITE_TRANSIENT copies the buffer, which dies at the end of this block.
                        const QByteArray text = value.typeId() == QMetaType::QDateTime
                            ? value.toDateTime().toString(Qt::ISODate).toUtf8()
                            : value.toString().toUtf8();
                        sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    }
                    }
                }
                bench::sqliteCheck(db, sqlite3_step(insert));
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        bench::sqliteExec(db, "commit");
        sqlite3_close(db);
    }
}

// The server's database emptied to nothing, as the import wants it.
void emptyServer()
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Dropping public with cascade removes every table of the last iteration. The warning level
    // keeps cascade's notices off the output.
    bench::postgresCheck(conn, PQexec(conn, "set client_min_messages = warning; drop schema public cascade; create schema public"));
    PQfinish(conn);
}

// Emptying the server is paused out of the timing, as in the bare counterpart.
void Postgres_ImportJet(benchmark::State &state)
{
    jet::MemorySource file = shopFile();
    for (auto _ : state) {
        state.PauseTiming();
        emptyServer();
        state.ResumeTiming();
        admin::importJet(file, g_pgUrl, rules());
    }
}

void Postgres_ImportJet_Bare(benchmark::State &state)
{
    const QList<Shape> all = shapes();
    for (auto _ : state) {
        state.PauseTiming();
        emptyServer();
        state.ResumeTiming();
        PGconn *conn = bench::connectBarePostgres(g_pgUrl);
        bench::postgresCheck(conn, PQexec(conn, "begin"));
        for (const Shape &shape : all) {
            QStringList columns;
            for (int i = 0; i < shape.words.size(); ++i) {
                const jet::Type type = jetType(shape.words[i]);
                columns << u'"' + shape.table.columns[i].name + QStringLiteral("\" ")
                        + (type == jet::Type::Double    ? QStringLiteral("double precision")
                           : type == jet::Type::Long    ? QStringLiteral("bigint")
                           : type == jet::Type::Boolean ? QStringLiteral("boolean")
                           : type == jet::Type::DateTime ? QStringLiteral("timestamp")
                                                         : QStringLiteral("text"));
            }
            // Quoted so mixed-case names keep their case, since PostgreSQL folds unquoted names to
            // lower case.
            const std::string table = '"' + shape.table.name.toStdString() + '"';
            bench::postgresCheck(conn, PQexec(conn, ("create table " + table + " (" + columns.join(u',').toStdString() + ")").c_str()));
            const qint64 rows = rowsOf(shape.table.name.toLower());
            if (rows == 0)
                continue;
            // COPY's text format separates columns by tabs and rows by newlines. The generated
            // values hold no tab, newline or backslash, so nothing is escaped.
            PGresult *started = PQexec(conn, ("copy " + table + " from stdin").c_str());
            if (PQresultStatus(started) != PGRES_COPY_IN)
                throw std::runtime_error(PQerrorMessage(conn));
            PQclear(started);
            std::string chunk;
            for (qint64 row = 0; row < rows; ++row) {
                for (int i = 0; i < shape.words.size(); ++i) {
                    if (i)
                        chunk += '\t';
                    const QVariant value = valueFor(shape.words[i], row);
                    switch (jetType(shape.words[i])) {
                    // std::to_string writes six decimals, so 17.345 goes as 17.345000.
                    case jet::Type::Double: chunk += std::to_string(value.toDouble()); break;
                    case jet::Type::Long: chunk += std::to_string(value.toLongLong()); break;
                    // t and f are COPY's text forms of boolean.
                    case jet::Type::Boolean: chunk += value.toBool() ? 't' : 'f'; break;
                    case jet::Type::DateTime: chunk += value.toDateTime().toString(Qt::ISODate).toStdString(); break;
                    default: chunk += value.toString().toStdString();
                    }
                }
                chunk += '\n';
                // Flushes at 1 MiB (1,048,576 bytes), which bounds memory whatever the row count.
                if (chunk.size() >= (1 << 20)) {
                    PQputCopyData(conn, chunk.data(), int(chunk.size()));
                    chunk.clear();
                }
            }
            // After the last partial chunk and the end of COPY, PQgetResult returns the COPY's
            // outcome, which carries any error in the data.
            PQputCopyData(conn, chunk.data(), int(chunk.size()));
            PQputCopyEnd(conn, nullptr);
            bench::postgresCheck(conn, PQgetResult(conn));
        }
        bench::postgresCheck(conn, PQexec(conn, "commit"));
        PQfinish(conn);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Read before any data is built. A value that isn't a number parses as 0, which leaves every
    // table empty.
    if (const QByteArray orders = qgetenv("VEDRINA_BENCH_ORDERS"); !orders.isEmpty())
        g_orders = orders.toLongLong();
    // Only the folder of a run file is used, and both SQLite benchmarks write their databases
    // there.
    g_folder = QFileInfo(program.file("x")).absolutePath();
    benchmark::RegisterBenchmark("Sqlite_ImportJet", Sqlite_ImportJet)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::RegisterBenchmark("Sqlite_ImportJet_Bare", Sqlite_ImportJet_Bare)->Unit(benchmark::kSecond)->Iterations(1);
    bench::Pairs pairs{{"Sqlite_ImportJet", "Sqlite_ImportJet_Bare"}};
    const auto postgres = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing);
    if (postgres) {
        g_pgUrl = postgres->url();
        // Wall time, because the server works in its own process, which this process's CPU time
        // would miss.
        benchmark::RegisterBenchmark("Postgres_ImportJet", Postgres_ImportJet)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("Postgres_ImportJet_Bare", Postgres_ImportJet_Bare)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
        pairs.emplace_back("Postgres_ImportJet", "Postgres_ImportJet_Bare");
    }
    return program.run(pairs);
}
