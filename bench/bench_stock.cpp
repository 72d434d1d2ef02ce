/*
 * Benchmarks the parts catalogue on the reference data set, pairing each store path with the same
 * SQL run directly through SQLite or libpq. The cases are the list's first page, a barcode
 * look-up, searches by a designation's start and by a fragment, taking and returning a piece, a
 * month of part moves, and three-character searches among replaced serials and serials in stock.
 * main copies the reference file, and chooseArticles then reads barcodes, search texts, an article
 * in stock, serial fragments and the last whole month from that copy into file-level globals. The
 * bare SQLite serial searches narrow by a match table before the LIKE, and the bare PostgreSQL
 * statements fold with lower() where SQLite uses vedrina_fold. Benchmarks that cycle through a
 * list take the next entry on each iteration and wrap around with a modulo.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "orders/ReplacedSerials.h"
#include "stock/PartListModel.h"
#include "stock/PartMoves.h"
#include "stock/SerialSearch.h"
#include "stock/Services.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/WorkstationSettings.h"

#include <QSettings>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The parts catalogue of the reference data set (50,000 articles): the screen's first
// page, a barcode look-up, a search by the start of a designation and by a fragment
// inside it, and taking a piece from stock; a month's part moves (of 2,000,000) and a
// search by three characters of a serial among the replaced serials (200,000) and the
// serials in stock (100,000); each next to the same statements through the bare engine
// on the same data.
namespace {

// Set by main before any benchmark runs.
QString g_sqlitePath;
QString g_pgUrl;
QString g_settingsPath;
std::vector<QString> g_barcodes; // of articles spread over the catalogue
QString g_prefix;                // "<type> <brand>*"
QString g_fragment;              // "*<model>*"
qint64 g_article = 0;            // one with pieces in stock

std::vector<QString> g_replacedFragments; // three characters of replaced serials
std::vector<QString> g_stockFragments;    // and of serials in stock
QDate g_monthFrom, g_monthTo;             // the last whole month of the data set

// The size of the store's first page, used as the limit of the bare list, so that both sides ask
// for the same number of rows.
constexpr int kPage = stock::PartListModel::kFirstPage;
constexpr int kListPage = 200; // as the paged lists read

// Eleven columns. The case column is null when the move has no matching order, and otherwise gives
// the order's TypeWarr with null read as 0. The trailing space lets a where clause follow.
const char *const kMovesStatement =
    "select m.id, m.data, m.chas, c.Name, p.Part, b.Marka, t.Type, m.idPor, "
    "case when o.idPor is null then null else coalesce(o.TypeWarr, 0) end, m.amnt, m.serial from part_moves m "
    "left join clerks c on c.id = m.idClerk left join parts p on p.id = m.idPart "
    "left join partMarka b on b.id = p.idMarka left join typeparts t on t.id = p.TypeID "
    "left join porychka o on o.idPor = m.idPor ";

// The serial searches' statements on either engine: `narrowing` is SQLite's trigram
// condition (or nothing), then the fold, the placeholders.
std::string replacedStatement(const std::string &narrowing, const char *fold, const char *a, const char *b,
                              const char *limit)
{
    // With no narrowing, fold lower and $1, $2, $3, this gives "... where (lower(oldSN) like
    // lower($1) escape '\' or lower(newSN) like lower($2) escape '\') order by id limit $3". A
    // non-empty narrowing is joined straight before the parenthesis, so it must end in "and ".
    return "select id, idPor, oldSN, newSN, part from replaceSN where " + narrowing + "(" + fold + "(oldSN) like "
        + fold + "(" + a + ") escape '\\' or " + fold + "(newSN) like " + fold + "(" + b
        + ") escape '\\') order by id limit " + limit;
}

std::string stockSerialStatement(const std::string &narrowing, const char *fold, const char *a, const char *limit)
{
    // Same shape with one LIKE on s.SN. For example, no narrowing, lower, $1 and $2 give "...
    // where lower(s.SN) like lower($1) escape '\' order by s.id limit $2".
    return "select s.id, s.idPart, s.SN, s.SN2, t.Type, p.Part, p.Opis from PartSN s "
           "left join parts p on p.id = s.idPart left join typeparts t on t.id = p.TypeID where "
        + narrowing + fold + "(s.SN) like " + fold + "(" + a + ") escape '\\' order by s.id limit " + limit;
}

// What the list reads, on either engine, with the engine's fold and placeholders.
std::string listStatement(const char *fold, const char *condition, const char *limit)
{
    // The condition follows where, then the rows are ordered by the folded designation with id
    // breaking ties. For example, lower, "1 = 1" and "$1" end the statement with "where 1 = 1
    // order by lower(p.Part), p.id limit $1".
    std::string sql = "select p.id, p.Part, p.TypeID, p.idMarka, t.Type, m.Marka, p.PartNo, p.Opis, p.barcode, "
                      "p.catalogs, p.amnt, p.inPrice, p.ipVal, p.outPrice, p.salePrice, p.opVal "
                      "from parts p left join typeparts t on t.id = p.TypeID "
                      "left join partMarka m on m.id = p.idMarka where ";
    sql += condition;
    sql += std::string(" order by ") + fold + "(p.Part), p.id limit " + limit;
    return sql;
}

// The store's side: the services as the screen uses them.
struct Stock
{
    // Members initialise in declaration order. db is opened first, registry is read from
    // g_settingsPath, workstation is built over registry, and services binds to *db and
    // workstation.
    explicit Stock(const QString &location)
        : db(store::Database::open(location))
    {
    }
    std::unique_ptr<store::Database> db;
    QSettings registry{g_settingsPath, QSettings::IniFormat};
    store::WorkstationSettings workstation{registry, QString()};
    stock::Services services{*db, workstation};
};

// Each iteration shows the unfiltered list again on the same model. rowCount after show gives the
// number of rows loaded.
void Store_FirstPage(benchmark::State &state, const QString &location)
{
    Stock s(location);
    stock::PartListModel model(s.services.search);
    for (auto _ : state) {
        model.show(stock::PartFilter::all());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Takes one barcode per iteration, wrapping with the modulo: with 50 codes, the 51st iteration
// reads the first again. g_barcodes must not be empty, since the modulo divides by its size.
void Store_Barcode(benchmark::State &state, const QString &location)
{
    Stock s(location);
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.services.search.byBarcode(g_barcodes[next++ % g_barcodes.size()]));
}

// Builds the filter once, from the prefix or fragment text, with the flag set passed as given.
// filter's result is dereferenced, so it must yield a filter for these texts.
void Store_Search(benchmark::State &state, const QString &location, const QString &text)
{
    Stock s(location);
    stock::PartListModel model(s.services.search);
    const stock::PartFilter filter = *s.services.search.filter(text, {true, false, false, false});
    for (auto _ : state) {
        model.show(filter);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// One event that takes a piece and puts it back: two row changes and a commit.
void Store_TakePiece(benchmark::State &state, const QString &location)
{
    Stock s(location);
    for (auto _ : state) {
        // Both changes commit together. After each iteration the stock count is back where it
        // started, as long as take succeeds.
        store::Transaction tx(*s.db);
        benchmark::DoNotOptimize(s.services.levels.take(g_article, 1).ok());
        benchmark::DoNotOptimize(s.services.levels.putBack(g_article, 1).ok());
        tx.commit();
    }
}

// show receives the first and last day of the month chosen by chooseArticles.
void Store_PartMovesMonth(benchmark::State &state, const QString &location)
{
    Stock s(location);
    stock::PartMovesModel model(s.services.partMoves);
    for (auto _ : state) {
        model.show({g_monthFrom, g_monthTo});
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Each iteration converts the next fragment with serialSearchText, then reads one page through
// orders::ReplacedSerials with kListPage as its size.
void Store_ReplacedFragment(benchmark::State &state, const QString &location)
{
    Stock s(location);
    orders::ReplacedSerials serials(*s.db);
    size_t next = 0;
    for (auto _ : state) {
        const auto text = stock::serialSearchText(g_replacedFragments[next++ % g_replacedFragments.size()]);
        benchmark::DoNotOptimize(serials.page(text, nullptr, kListPage).size());
    }
}

// The same steps as the replaced search, through the stock serials service.
void Store_StockSerialFragment(benchmark::State &state, const QString &location)
{
    Stock s(location);
    size_t next = 0;
    for (auto _ : state) {
        const auto text = stock::serialSearchText(g_stockFragments[next++ % g_stockFragments.size()]);
        benchmark::DoNotOptimize(s.services.serials.page(text, nullptr, kListPage).size());
    }
}

// ---- SQLite by hand -------------------------------------------------------------------

// Every row, every column read as what it holds, as the store reads them.
void stepAll(sqlite3_stmt *st)
{
    int rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Integer columns are read as int64 and everything else as text, so integers are not
            // converted to strings.
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        ++rows;
    }
    benchmark::DoNotOptimize(rows);
}

sqlite3_stmt *prepare(sqlite3 *db, const std::string &sql)
{
    // A length of -1 reads sql up to its terminating NUL. A failed prepare throws with SQLite's
    // message.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

void Sqlite_FirstPage_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // The condition "1 = 1" keeps the where clause valid when there is no filter. The limit is
    // bound to kPage on each iteration.
    sqlite3_stmt *st = prepare(db, listStatement("vedrina_fold", "1 = 1", "?1"));
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, kPage);
        stepAll(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_Barcode_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // The barcode <> '' term keeps an empty code from matching every article that has no barcode.
    sqlite3_stmt *st = prepare(db, "select id from parts where barcode = ?1 and barcode <> ''");
    size_t next = 0;
    for (auto _ : state) {
        const std::string code = g_barcodes[next++ % g_barcodes.size()].toStdString();
        sqlite3_reset(st);
        // SQLITE_TRANSIENT makes SQLite copy the text, because code is destroyed at the end of
        // each iteration.
        sqlite3_bind_text(st, 1, code.c_str(), int(code.size()), SQLITE_TRANSIENT);
        stepAll(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_Search_Bare(benchmark::State &state, const QString &text)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st = prepare(
        db, listStatement("vedrina_fold", "(vedrina_fold(p.Part) like vedrina_fold(?1) escape '\\')", "?2"));
    // Turns the store's * wildcard into LIKE's %: a prefix "A B*" becomes "A B%", and a fragment
    // "*C*" becomes "%C%".
    const std::string pattern = QString(text).replace(u'*', u'%').toStdString();
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, kPage);
        stepAll(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_PartMovesMonth_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    // Days are compared as ISO text. Moves are ordered by day and then id, and capped at kListPage
    // rows.
    sqlite3_stmt *st = prepare(db, std::string(kMovesStatement) + "where m.data >= ?1 and m.data <= ?2 "
                                                                   "order by m.data, m.id limit ?3");
    const std::string from = g_monthFrom.toString(Qt::ISODate).toStdString(),
                      to = g_monthTo.toString(Qt::ISODate).toStdString();
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, kListPage);
        stepAll(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A fragment's search: the trigram term and the LIKE pattern bound as the store binds them.
void Sqlite_Fragment_Bare(benchmark::State &state, const std::string &sql, const std::vector<QString> &fragments,
                          const QStringList &columns, int likes)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *st = prepare(db, sql);
    size_t next = 0;
    for (auto _ : state) {
        const QString &f = fragments[next++ % fragments.size()];
        // The term limits the match to the given columns and quotes the fragment. Columns oldSN
        // and newSN with fragment abc give {oldSN newSN} : "abc", and the LIKE pattern becomes
        // %abc%.
        const std::string term = QStringLiteral("{%1} : \"%2\"").arg(columns.join(u' '), f).toStdString();
        const std::string pattern = '%' + f.toStdString() + '%';
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, term.c_str(), -1, SQLITE_TRANSIENT);
        // The pattern is bound once per LIKE, from index 2, and the limit follows them. With likes
        // at 2, ?2 and ?3 take the pattern and ?4 takes the limit, matching the replaced
        // statement.
        for (int i = 0; i < likes; ++i)
            sqlite3_bind_text(st, 2 + i, pattern.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2 + likes, kListPage);
        stepAll(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Sqlite_TakePiece_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    // take subtracts only when at least ?3 pieces are in stock, so the count never drops below
    // zero through it; sqlite3_changes reports 0 when it did not apply. back adds in every case,
    // treating a null amnt as 0.
    sqlite3_stmt *take = prepare(db, "update parts set amnt = amnt - ?1 where id = ?2 and amnt >= ?3");
    sqlite3_stmt *back = prepare(db, "update parts set amnt = coalesce(amnt, 0) + ?1 where id = ?2");
    for (auto _ : state) {
        // begin immediate takes the write lock before the first update.
        bench::sqliteExec(db, "begin immediate");
        sqlite3_reset(take);
        sqlite3_bind_int64(take, 1, 1);
        sqlite3_bind_int64(take, 2, g_article);
        sqlite3_bind_int64(take, 3, 1);
        bench::sqliteCheck(db, sqlite3_step(take));
        benchmark::DoNotOptimize(sqlite3_changes(db));
        sqlite3_reset(back);
        sqlite3_bind_int64(back, 1, 1);
        sqlite3_bind_int64(back, 2, g_article);
        bench::sqliteCheck(db, sqlite3_step(back));
        bench::sqliteExec(db, "commit");
    }
    sqlite3_finalize(take);
    sqlite3_finalize(back);
    sqlite3_close(db);
}

// ---- PostgreSQL by hand ---------------------------------------------------------------

void readAll(PGresult *r)
{
    // Touches every cell as text and then frees the result. Callers pass a fresh result straight
    // in and do not use it afterwards.
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c)
            benchmark::DoNotOptimize(PQgetvalue(r, row, c));
    PQclear(r);
}

// A list statement with its values (the page size last).
void Postgres_List_Bare(benchmark::State &state, const std::string &sql, const std::vector<std::string> &values)
{
    // Prepares sql once as "list". raw holds pointers into values, which outlives the loop, and
    // each iteration sends them all as text parameters, in order.
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    PQclear(PQprepare(conn, "list", sql.c_str(), 0, nullptr));
    std::vector<const char *> raw;
    for (const std::string &v : values)
        raw.push_back(v.c_str());
    for (auto _ : state)
        readAll(PQexecPrepared(conn, "list", int(raw.size()), raw.data(), nullptr, nullptr, 0));
    PQfinish(conn);
}

void Postgres_FirstPage_Bare(benchmark::State &state)
{
    // kPage goes as text, like every parameter sent here.
    Postgres_List_Bare(state, listStatement("lower", "1 = 1", "$1"), {std::to_string(kPage)});
}

void Postgres_Search_Bare(benchmark::State &state, const QString &text)
{
    // The same * to % conversion as the SQLite search, with the pattern at $1 and the limit at $2.
    Postgres_List_Bare(state, listStatement("lower", "(lower(p.Part) like lower($1) escape '\\')", "$2"),
                       {QString(text).replace(u'*', u'%').toStdString(), std::to_string(kPage)});
}

void Postgres_PartMovesMonth_Bare(benchmark::State &state)
{
    // The two ISO days and the page size, in placeholder order.
    Postgres_List_Bare(state, std::string(kMovesStatement) + "where m.data >= $1 and m.data <= $2 "
                                                             "order by m.data, m.id limit $3",
                       {g_monthFrom.toString(Qt::ISODate).toStdString(), g_monthTo.toString(Qt::ISODate).toStdString(),
                        std::to_string(kListPage)});
}

// No narrowing on PostgreSQL, so only the patterns and the limit are bound. values holds likes
// copies of %fragment% and then the limit; with likes at 2, $1 and $2 take the pattern and $3 the
// limit.
void Postgres_Fragment_Bare(benchmark::State &state, const std::string &sql, const std::vector<QString> &fragments,
                            int likes)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    PQclear(PQprepare(conn, "fragment", sql.c_str(), 0, nullptr));
    const std::string limit = std::to_string(kListPage);
    size_t next = 0;
    for (auto _ : state) {
        const std::string pattern = '%' + fragments[next++ % fragments.size()].toStdString() + '%';
        std::vector<const char *> values(size_t(likes), pattern.c_str());
        values.push_back(limit.c_str());
        readAll(PQexecPrepared(conn, "fragment", int(values.size()), values.data(), nullptr, nullptr, 0));
    }
    PQfinish(conn);
}

void Postgres_Barcode_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // The barcode <> '' term keeps an empty code from matching articles that have no barcode.
    PQclear(PQprepare(conn, "code", "select id from parts where barcode = $1 and barcode <> ''", 0, nullptr));
    size_t next = 0;
    for (auto _ : state) {
        const std::string code = g_barcodes[next++ % g_barcodes.size()].toStdString();
        const char *values[1] = {code.c_str()};
        readAll(PQexecPrepared(conn, "code", 1, values, nullptr, nullptr, 0));
    }
    PQfinish(conn);
}

void Postgres_TakePiece_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    // Parameters go as text. take removes 1 piece from the article only if at least 1 is in stock;
    // back returns 1 piece, reading a null count as 0.
    PQclear(PQprepare(conn, "take", "update parts set amnt = amnt - $1 where id = $2 and amnt >= $3", 0, nullptr));
    PQclear(PQprepare(conn, "back", "update parts set amnt = coalesce(amnt, 0) + $1 where id = $2", 0, nullptr));
    const std::string id = std::to_string(g_article);
    const char *take[3] = {"1", id.c_str(), "1"};
    const char *back[2] = {"1", id.c_str()};
    for (auto _ : state) {
        PQclear(PQexec(conn, "begin"));
        bench::postgresCheck(conn, PQexecPrepared(conn, "take", 3, take, nullptr, nullptr, 0));
        bench::postgresCheck(conn, PQexecPrepared(conn, "back", 2, back, nullptr, nullptr, 0));
        PQclear(PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

// Barcodes, a designation's start and a model name taken from the data set itself.
void chooseArticles()
{
    // Every value below is read from the SQLite copy, and the PostgreSQL benchmarks use the same
    // values.
    auto db = store::Database::open(g_sqlitePath);
    // Every article with a barcode whose id is a multiple of 997.
    store::Query codes(*db, QStringLiteral("select barcode from parts where barcode <> '' and id % 997 = 0"));
    codes.exec();
    while (codes.next())
        g_barcodes.push_back(codes.text(0));
    store::Query middle(*db, QStringLiteral("select Part from parts where id = 25000"));
    middle.exec();
    middle.next();
    // For article 25000, the prefix is every word but the last followed by *, and the fragment is
    // the last word between stars. A designation of words A B C gives "A B*" and "*C*"; a single
    // word gives the prefix "*".
    const QStringList words = middle.text(0).split(u' ');
    g_prefix = words.mid(0, words.size() - 1).join(u' ') + u'*';
    g_fragment = u'*' + words.last() + u'*';
    store::Query stocked(*db, QStringLiteral("select id from parts where amnt > 0 order by id limit 1"));
    stocked.exec();
    stocked.next();
    // The lowest id that has pieces in stock.
    g_article = stocked.integer(0);

    // Three characters from the middle of serials spread over the tables.
    store::Query replaced(*db, QStringLiteral("select newSN from replaceSN where id % 20011 = 0 order by id"));
    replaced.exec();
    while (replaced.next())
        g_replacedFragments.push_back(replaced.text(0).mid(7, 3));
    store::Query shelf(*db, QStringLiteral("select SN from PartSN where id % 10007 = 0 order by id"));
    shelf.exec();
    while (shelf.next())
        g_stockFragments.push_back(shelf.text(0).right(4).left(3));
    store::Query last(*db, QStringLiteral("select max(data) from part_moves"));
    last.exec();
    last.next();
    const QDate day = last.date(0);
    // The first day of the month before the latest move's month. A latest move on the 10th of
    // month M gives a range in month M-1.
    g_monthFrom = QDate(day.year(), day.month(), 1).addMonths(-1);
    // Adding a month and then subtracting a day lands on the month's last day whatever its length.
    // The 1st of a 30-day month gives the 30th.
    g_monthTo = g_monthFrom.addMonths(1).addDays(-1);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Taking pieces writes: the run works on a copy of its own.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    g_settingsPath = program.file("workstation.ini");
    // Must run before the registrations below, which copy g_prefix, g_fragment and the fragment
    // lists as arguments at that point.
    chooseArticles();
    // Shows the chosen search texts and the number of barcodes before the runs start.
    std::printf("prefix %s, fragment %s, %zu barcodes\n", qPrintable(g_prefix), qPrintable(g_fragment), g_barcodes.size());
    // Empty when no named server is available, and then only the SQLite benchmarks are registered.
    const auto postgres = bench::PostgresDatabase::onNamedServer();

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Sqlite_FirstPage_Store", Store_FirstPage, g_sqlitePath);
    RegisterBenchmark("Sqlite_FirstPage_Bare", Sqlite_FirstPage_Bare);
    RegisterBenchmark("Sqlite_Barcode_Store", Store_Barcode, g_sqlitePath);
    RegisterBenchmark("Sqlite_Barcode_Bare", Sqlite_Barcode_Bare);
    RegisterBenchmark("Sqlite_Prefix_Store", Store_Search, g_sqlitePath, g_prefix);
    RegisterBenchmark("Sqlite_Prefix_Bare", Sqlite_Search_Bare, g_prefix);
    RegisterBenchmark("Sqlite_Fragment_Store", Store_Search, g_sqlitePath, g_fragment);
    RegisterBenchmark("Sqlite_Fragment_Bare", Sqlite_Search_Bare, g_fragment);
    RegisterBenchmark("Sqlite_TakePiece_Store", Store_TakePiece, g_sqlitePath);
    RegisterBenchmark("Sqlite_TakePiece_Bare", Sqlite_TakePiece_Bare);
    RegisterBenchmark("Sqlite_PartMovesMonth_Store", Store_PartMovesMonth, g_sqlitePath);
    RegisterBenchmark("Sqlite_PartMovesMonth_Bare", Sqlite_PartMovesMonth_Bare);
    RegisterBenchmark("Sqlite_ReplacedFragment_Store", Store_ReplacedFragment, g_sqlitePath);
    // Narrows to the rowids in replacesn_text that match the term at ?1, then checks both LIKEs at
    // ?2 and ?3 and limits at ?4. The columns oldSN and newSN make up the term.
    RegisterBenchmark("Sqlite_ReplacedFragment_Bare", Sqlite_Fragment_Bare,
                      replacedStatement("id in (select rowid from replacesn_text where replacesn_text match ?1) and ",
                                        "vedrina_fold", "?2", "?3", "?4"),
                      g_replacedFragments, QStringList{QStringLiteral("oldSN"), QStringLiteral("newSN")}, 2);
    RegisterBenchmark("Sqlite_StockSerialFragment_Store", Store_StockSerialFragment, g_sqlitePath);
    // Narrows to the rowids in partsn_text that match at ?1, then applies one LIKE at ?2 and the
    // limit at ?3, with SN as the term's column.
    RegisterBenchmark("Sqlite_StockSerialFragment_Bare", Sqlite_Fragment_Bare,
                      stockSerialStatement("s.id in (select rowid from partsn_text where partsn_text match ?1) and ",
                                           "vedrina_fold", "?2", "?3"),
                      g_stockFragments, QStringList{QStringLiteral("SN")}, 1);
    if (postgres) {
        g_pgUrl = postgres->url();
        RegisterBenchmark("Postgres_FirstPage_Store", Store_FirstPage, g_pgUrl);
        RegisterBenchmark("Postgres_FirstPage_Bare", Postgres_FirstPage_Bare);
        RegisterBenchmark("Postgres_Barcode_Store", Store_Barcode, g_pgUrl);
        RegisterBenchmark("Postgres_Barcode_Bare", Postgres_Barcode_Bare);
        RegisterBenchmark("Postgres_Prefix_Store", Store_Search, g_pgUrl, g_prefix);
        RegisterBenchmark("Postgres_Prefix_Bare", Postgres_Search_Bare, g_prefix);
        RegisterBenchmark("Postgres_Fragment_Store", Store_Search, g_pgUrl, g_fragment);
        RegisterBenchmark("Postgres_Fragment_Bare", Postgres_Search_Bare, g_fragment);
        RegisterBenchmark("Postgres_TakePiece_Store", Store_TakePiece, g_pgUrl);
        RegisterBenchmark("Postgres_TakePiece_Bare", Postgres_TakePiece_Bare);
        RegisterBenchmark("Postgres_PartMovesMonth_Store", Store_PartMovesMonth, g_pgUrl);
        RegisterBenchmark("Postgres_PartMovesMonth_Bare", Postgres_PartMovesMonth_Bare);
        RegisterBenchmark("Postgres_ReplacedFragment_Store", Store_ReplacedFragment, g_pgUrl);
        // No narrowing here, so the placeholders start at $1 with the two patterns and end with
        // the limit at $3.
        RegisterBenchmark("Postgres_ReplacedFragment_Bare", Postgres_Fragment_Bare,
                          replacedStatement("", "lower", "$1", "$2", "$3"), g_replacedFragments, 2);
        RegisterBenchmark("Postgres_StockSerialFragment_Store", Store_StockSerialFragment, g_pgUrl);
        RegisterBenchmark("Postgres_StockSerialFragment_Bare", Postgres_Fragment_Bare,
                          stockSerialStatement("", "lower", "$1", "$2"), g_stockFragments, 1);
    }
    // Pairs are listed for both engines, including PostgreSQL when it was not registered.
    bench::Pairs pairs;
    for (const char *engine : {"Sqlite", "Postgres"})
        for (const char *what : {"FirstPage", "Barcode", "Prefix", "Fragment", "TakePiece", "PartMovesMonth",
                                 "ReplacedFragment", "StockSerialFragment"})
            pairs.push_back({std::string(engine) + '_' + what + "_Store", std::string(engine) + '_' + what + "_Bare"});
    return program.run(pairs);
}
