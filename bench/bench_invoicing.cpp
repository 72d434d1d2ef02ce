/*
 * Seeds a database with ten years of invoices and times the program's invoice code against the
 * bare engine client doing the same work. It runs on SQLite and, when a named PostgreSQL server
 * exists, there too. Per engine, a month read through invoicing::Invoices is paired with the same
 * two queries prepared by hand, and one stored invoice is paired with a bare two-row commit. All
 * writes carry the fixed clock's day, far outside the month the reads select, so the reads see
 * only seeded rows whatever runs first.
 */
#include "BenchMain.h"
#include "BenchSupport.h"

#include "core/Clock.h"
#include "invoicing/Invoices.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QSettings>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <string>

// Ten years of invoices: 200,000 of them (some 1,700 a month), three lines each. The
// register reads a month with its lines; a store writes an invoice of two lines.
namespace {

// Seeded dates lie i * 3652 / kInvoices days past 2017-01-01. In PostgreSQL i is an int from
// generate_series, so the product stays under 2^31 only up to about 588,000 invoices.
constexpr int kInvoices = 200'000;
constexpr int kStores = 100;
const core::FixedClock kClock(QDateTime(QDate(2027, 1, 10), QTime(10, 0)));
// At about 54.8 invoices a day (200,000 over 3,652 days), this month holds some 1,640 invoices and
// three times as many lines.
const QDate kFrom(2023, 6, 1), kUntil(2023, 6, 30);

QString g_sqlitePath;
QString g_pgUrl;

// Fills both tables with two set-based inserts in one transaction. Both engines number invoices as
// i + 1 padded to ten digits (i = 41 gives 0000000042) and cycle client names over 500 values.
void seed(store::Database &db)
{
    const bool sqlite = db.engine() == store::Engine::SQLite;
    store::Transaction t(db);
    const QString invoices = sqlite
        ? QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < {last}) "
                         "insert into FactData (FactNo, ClientName, ClientAdres, ClientMOL, ClientNDR, ClientBul, data, "
                         "EndSum, sumBank, sumBroy, DDS) select printf('%010d', i + 1), 'Фирма ' || (i % 500), "
                         "'София', 'Иван Петров', '1234567890', '123456789', "
                         "date('2017-01-01', '+' || (i * 3652 / {count}) || ' days'), 1800000, 0, 1800000, 1 from n")
        : QStringLiteral("insert into FactData (FactNo, ClientName, ClientAdres, ClientMOL, ClientNDR, ClientBul, data, "
                         "EndSum, sumBank, sumBroy, DDS) select lpad((i + 1)::text, 10, '0'), 'Фирма ' || (i % 500), "
                         "'София', 'Иван Петров', '1234567890', '123456789', date '2017-01-01' + (i * 3652 / {count}), "
                         "1800000, 0, 1800000, 1 from generate_series(0, {last}) as n(i)");
    // {last} becomes 199,999 and {count} becomes 200,000. The last invoice gets 199,999 * 3652 /
    // 200,000 = 3651 days, so integer division keeps every date inside the decade.
    store::Query(db, QString(invoices)
                         .replace(QStringLiteral("{last}"), QString::number(kInvoices - 1))
                         .replace(QStringLiteral("{count}"), QString::number(kInvoices)))
        .exec();
    // Crossing with a three-row table gives each invoice three lines. Ordering by invoice id then
    // k makes line ids follow the invoices, which is the order kLinesSql reads in.
    store::Query(db, QStringLiteral("insert into opisFact (FactNo, Stooka, Amnt, EUPrice, Merka) "
                                    "select f.FactNo, 'Ремонт на апарат', 1000000, 500000, 'бр.' from FactData f, "
                                    "(select 1 as k union all select 2 union all select 3) three order by f.id, three.k"))
        .exec();
    t.commit();
    if (!sqlite)
        store::Query(db, QStringLiteral("analyze")).exec();
}

// What the register runs: the invoices of the period, then their lines.
const char *kInvoicesSql = "select f.id, f.FactNo, f.ClientName, f.ClientAdres, f.ClientMOL, f.ClientNDR, f.ClientBul, "
                           "f.data, f.EndSum, f.sumBank, f.Deleted, f.DDS from FactData f "
                           "where f.data >= %1 and f.data <= %2 order by f.data, f.FactNo";
// Joins FactData because a line carries only its invoice number, not the date.
const char *kLinesSql = "select l.FactNo, l.Stooka, l.Amnt, l.EUPrice, l.Merka from opisFact l "
                        "join FactData f on f.FactNo = l.FactNo where f.data >= %1 and f.data <= %2 order by l.id";

// Turns %1 and %2 into $1 and $2 for PostgreSQL or ?1 and ?2 for SQLite, so both engines run one
// text.
std::string sqlOf(const char *pattern, bool postgres)
{
    return QString::fromLatin1(pattern)
        .arg(postgres ? QStringLiteral("$1") : QStringLiteral("?1"), postgres ? QStringLiteral("$2") : QStringLiteral("?2"))
        .toStdString();
}

// ---- ours ----

struct Workstation
{
    // Members build in declaration order: the folder must exist before settings puts its ini file
    // in it, and settings must exist before the object that holds it.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("w.ini")), QSettings::IniFormat};
    store::WorkstationSettings workstation{settings, QString()};
};

// Opening the database and building Invoices stay outside the loop, so only period() is timed.
// Keeping its size stops the read from being optimized away.
void Month(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    Workstation w;
    invoicing::Invoices invoices(*db, w.workstation, kClock);
    for (auto _ : state)
        benchmark::DoNotOptimize(invoices.period(kFrom, kUntil).size());
}

// A failed store marks the run skipped with an error rather than throwing.
void Store(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    Workstation w;
    invoicing::Invoices invoices(*db, w.workstation, kClock);
    invoicing::InvoiceHeader header;
    header.date = header.receiptDate = kClock.today();
    header.clientName = QStringLiteral("Фирма");
    invoicing::InvoiceDraft draft(true, true, false);
    draft.append({QStringLiteral("Смяна на дисплей"), 1, core::Money::fromWhole(120), QStringLiteral("бр."), false});
    for (auto _ : state)
        if (!invoices.store(header, draft).ok())
            state.SkipWithError("not stored");
}

// ---- the bare engines ----

sqlite3_stmt *sqlitePrepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *st = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr));
    return st;
}

// Both statements are prepared once. Each iteration binds the month as ISO text, reads every
// column of every row as text, and resets so the next iteration can bind again.
void Sqlite_Month_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *invoices = sqlitePrepare(db, sqlOf(kInvoicesSql, false));
    sqlite3_stmt *lines = sqlitePrepare(db, sqlOf(kLinesSql, false));
    const std::string from = kFrom.toString(Qt::ISODate).toStdString(), until = kUntil.toString(Qt::ISODate).toStdString();
    for (auto _ : state) {
        for (sqlite3_stmt *st : {invoices, lines}) {
            sqlite3_bind_text(st, 1, from.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, until.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(invoices);
    sqlite3_finalize(lines);
    sqlite3_close(db);
}

// A commit of two rows: an invoice's header and its line.
void Sqlite_TwoRowCommit_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    sqlite3_stmt *header = sqlitePrepare(db, "insert into FactData (FactNo, ClientName, data, EndSum, sumBank, sumBroy) "
                                             "values ('9' || ?1, 'Фирма', '2027-01-10', 1200000, 0, 1200000)");
    sqlite3_stmt *line = sqlitePrepare(db, "insert into opisFact (FactNo, Stooka, Amnt, EUPrice, Merka) "
                                           "values ('9' || ?1, 'Смяна на дисплей', 1000000, 1000000, 'бр.')");
    // n keeps invoice numbers unique: the first iteration binds 100000000 and the SQL prefixes 9,
    // giving FactNo 9100000000, which no zero-padded seeded number can equal.
    int n = 0;
    for (auto _ : state) {
        const std::string number = std::to_string(100000000 + n++);
        // begin immediate takes the write lock at the start of the header-and-line transaction.
        bench::sqliteExec(db, "begin immediate");
        for (sqlite3_stmt *st : {header, line}) {
            sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
            bench::sqliteCheck(db, sqlite3_step(st));
            sqlite3_reset(st);
        }
        bench::sqliteExec(db, "commit");
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    sqlite3_close(db);
}

// Uses server-side prepared statements with two parameters whose types the server infers. Every
// field is read before the result is checked.
void Postgres_Month_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    bench::postgresCheck(conn, PQprepare(conn, "invoices", sqlOf(kInvoicesSql, true).c_str(), 2, nullptr));
    bench::postgresCheck(conn, PQprepare(conn, "lines", sqlOf(kLinesSql, true).c_str(), 2, nullptr));
    const std::string from = kFrom.toString(Qt::ISODate).toStdString(), until = kUntil.toString(Qt::ISODate).toStdString();
    const char *params[2] = {from.c_str(), until.c_str()};
    for (auto _ : state) {
        for (const char *name : {"invoices", "lines"}) {
            PGresult *r = PQexecPrepared(conn, name, 2, params, nullptr, nullptr, 0);
            for (int row = 0; row < PQntuples(r); ++row)
                for (int c = 0; c < PQnfields(r); ++c)
                    benchmark::DoNotOptimize(PQgetvalue(r, row, c));
            bench::postgresCheck(conn, r);
        }
    }
    PQfinish(conn);
}

// The 9 is prefixed here rather than in the SQL, so FactNo values match those of the SQLite bare
// run.
void Postgres_TwoRowCommit_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    int n = 0;
    for (auto _ : state) {
        const std::string number = "9" + std::to_string(100000000 + n++);
        const char *params[1] = {number.c_str()};
        bench::postgresCheck(conn, PQexec(conn, "begin"));
        bench::postgresCheck(conn, PQexecParams(conn, "insert into FactData (FactNo, ClientName, data, EndSum, sumBank, "
                                                      "sumBroy) values ($1, 'Фирма', '2027-01-10', 1200000, 0, 1200000)",
                                                1, nullptr, params, nullptr, nullptr, 0));
        bench::postgresCheck(conn, PQexecParams(conn, "insert into opisFact (FactNo, Stooka, Amnt, EUPrice, Merka) "
                                                      "values ($1, 'Смяна на дисплей', 1000000, 1000000, 'бр.')",
                                                1, nullptr, params, nullptr, nullptr, 0));
        bench::postgresCheck(conn, PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_sqlitePath = program.file("invoicing.sv");
    seed(*bench::openMigrated(g_sqlitePath));

    bench::Pairs pairs;
    // bare[0] is the engine's month read and bare[1] its two-row commit. Both writers are capped
    // at kStores (100) iterations, so each run adds 200 invoices to the database.
    const auto add = [&](const char *engine, const QString *location, auto bare[2]) {
        const std::string e(engine);
        benchmark::RegisterBenchmark((e + "_Month_Ours").c_str(), Month, location);
        benchmark::RegisterBenchmark((e + "_Month_Bare").c_str(), bare[0]);
        benchmark::RegisterBenchmark((e + "_Store_Ours").c_str(), Store, location)->Iterations(kStores);
        benchmark::RegisterBenchmark((e + "_TwoRowCommit_Bare").c_str(), bare[1])->Iterations(kStores);
        pairs.push_back({e + "_Month_Ours", e + "_Month_Bare"});
        pairs.push_back({e + "_Store_Ours", e + "_TwoRowCommit_Bare"});
    };
    void (*sqliteBare[2])(benchmark::State &) = {Sqlite_Month_Bare, Sqlite_TwoRowCommit_Bare};
    add("Sqlite", &g_sqlitePath, sqliteBare);

    const auto server = bench::PostgresDatabase::onNamedServer(bench::PostgresDatabase::Holds::Nothing);
    // Without a named server, only the SQLite pairs are registered.
    if (server) {
        g_pgUrl = server->url();
        seed(*bench::openMigrated(g_pgUrl));
        void (*pgBare[2])(benchmark::State &) = {Postgres_Month_Bare, Postgres_TwoRowCommit_Bare};
        add("Postgres", &g_pgUrl, pgBare);
    }
    return program.run(pairs);
}
