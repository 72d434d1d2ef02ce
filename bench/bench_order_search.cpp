#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "desk/OrderListModel.h"
#include "desk/OrderSearch.h"
#include "orders/OrderRow.h"
#include "store/Database.h"
#include "store/Query.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The order list on the reference data set (a million orders): what the screen reads for
// a search (the first page and the totals), by number, by serial, by a fragment of the
// client's name and of a phone, and the first page of two ready-made lists; each next to
// the same statements through the bare engine on the same data. Each figure also carries
// its 95th percentile (p95_ms).
namespace {

const core::FixedClock kClock(QDateTime(bench::reference::lastDay(), QTime(10, 0)));
QString g_sqlitePath;
QString g_pgUrl;

// What a clerk types, taken from orders the data set holds.
struct Typed
{
    qint64 number = 0;
    QString serial;      // a device's whole IMEI
    QString replaced;    // a serial that replaced a device's own
    QString nameFragment; // two of the client's names, in lower case
    QString phoneFragment; // the last six digits of the client's phone
} g_typed;

Typed typedValues(const QString &location)
{
    auto db = store::Database::open(location);
    Typed t;
    t.number = 612345;
    store::Query order(*db, QStringLiteral("select Serial, clientNames, clientPhones from porychka where idPor = :n"));
    order.bind(QStringLiteral(":n"), t.number).exec();
    order.next();
    t.serial = order.text(0);
    const QStringList names = order.text(1).split(u' ');
    t.nameFragment = names.mid(1).join(u' ').toLower();
    t.phoneFragment = order.text(2).right(6);
    store::Query replaced(*db, QStringLiteral("select newSN from porychka where idPor > 500000 and newSN is not null "
                                              "order by idPor limit 1"));
    replaced.exec();
    replaced.next();
    t.replaced = replaced.text(0);
    return t;
}

enum class Case { Number, Serial, Replaced, NameFragment, PhoneFragment, Unreported, ReceivedLastMonth };

desk::OrderQuery query(desk::OrderSearch &search, Case c)
{
    desk::SearchCriteria criteria;
    switch (c) {
    case Case::Number: criteria.orderNumber = QString::number(g_typed.number); break;
    case Case::Serial: criteria.serial = g_typed.serial; break;
    case Case::Replaced: criteria.serial = g_typed.replaced; break;
    case Case::NameFragment: criteria.clientName = g_typed.nameFragment; break;
    case Case::PhoneFragment: criteria.phone = g_typed.phoneFragment; break;
    case Case::Unreported: return *search.byPreset({desk::Preset::Unreported});
    case Case::ReceivedLastMonth:
        return *search.byPreset({desk::Preset::Received, kClock.today().addMonths(-1), kClock.today()});
    }
    return *search.byCriteria(criteria);
}

// What the screen does: the search's first page and its totals into the list.
void Store_Search(benchmark::State &state, const QString &location, Case c)
{
    auto db = store::Database::open(location);
    desk::OrderSearch search(*db, kClock);
    desk::OrderListModel list(search, true);
    bench::timed(state, [&] {
        list.run(query(search, c));
        benchmark::DoNotOptimize(list.rowCount());
    });
}

// ---- the bare engines: the same statements by hand ----------------------------------

// The page's select list, as the list reads it.
std::string pageHead()
{
    return orders::selectOrderRows(
               QStringLiteral("p.ready, p.payed, p.idClerk, p.por_note, p.Trud, p.Pech, p.newSN, handed.Name"),
               QStringLiteral("porychka p left join clerks handed on handed.id = p.idIzdal"))
        .toStdString();
}
constexpr int kPage = desk::OrderListModel::kPageSize;
const char *kTotalsHead = "select count(*), coalesce(sum(p.taksa), 0), coalesce(sum(p.sumTrud), 0), "
                          "coalesce(sum(p.sumParts), 0), coalesce(sum(p.sumAll), 0), coalesce(sum(p.Pech), 0) "
                          "from porychka p";

struct BareCase
{
    std::string where;                // with ?1, ?2 (SQLite) or $1, $2 (PostgreSQL)
    std::string order;                // after "order by"
    std::vector<std::string> values;  // bound in order
};

std::string contains(const QString &typed) { return QString(u'%' + typed + u'%').toStdString(); }
// As the search narrows by it: a run of digits by its last six.
std::string phrase(const char *columns, const QString &typed)
{
    bool digits = true;
    for (const QChar c : typed)
        digits = digits && c >= u'0' && c <= u'9';
    return std::string("{") + columns + "} : \"" + (digits ? typed.right(6) : typed).toStdString() + "\"";
}

BareCase bareCase(Case c, bool sqlite)
{
    const std::string fold = sqlite ? "vedrina_fold" : "lower";
    const auto like = [&](const char *column, int n) {
        return fold + "(p." + column + ") like " + fold + (sqlite ? "(?" : "($") + std::to_string(n) + ") escape '\\'";
    };
    const std::string fts = "p.idPor in (select rowid from porychka_text where porychka_text match ?1) and ";
    const std::string today = kClock.today().toString(Qt::ISODate).toStdString();
    const std::string monthAgo = kClock.today().addMonths(-1).toString(Qt::ISODate).toStdString();
    switch (c) {
    case Case::Number:
        return {sqlite ? "p.idPor = ?1" : "p.idPor = $1", "p.idPor", {std::to_string(g_typed.number)}};
    case Case::Serial:
    case Case::Replaced: {
        const QString serial = c == Case::Serial ? g_typed.serial : g_typed.replaced;
        if (sqlite)
            return {fts + "(" + like("Serial", 2) + " or " + like("newSN", 3) + ")", "p.idPor",
                    {phrase("Serial newSN", serial), contains(serial), contains(serial)}};
        return {std::string("(").append(like("Serial", 1)) + " or " + like("newSN", 2) + ")", "p.idPor + 0",
                {contains(serial), contains(serial)}};
    }
    case Case::NameFragment:
        if (sqlite)
            return {fts + like("clientNames", 2), "p.idPor",
                    {phrase("clientNames", g_typed.nameFragment), contains(g_typed.nameFragment)}};
        return {like("clientNames", 1), "p.idPor + 0", {contains(g_typed.nameFragment)}};
    case Case::PhoneFragment:
        if (sqlite)
            return {fts + like("clientPhones", 2), "p.idPor",
                    {phrase("clientPhones", g_typed.phoneFragment), contains(g_typed.phoneFragment)}};
        return {like("clientPhones", 1), "p.idPor + 0", {contains(g_typed.phoneFragment)}};
    case Case::Unreported:
        return {"p.ready = false", "p.idPor", {}};
    case Case::ReceivedLastMonth:
        return {sqlite ? "p.PorDate >= ?1 and p.PorDate <= ?2" : "p.PorDate >= $1 and p.PorDate <= $2",
                "p.PorDate, p.idPor", {monthAgo, today}};
    }
    return {};
}

void Sqlite_Search_Bare(benchmark::State &state, Case c)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    const BareCase bare = bareCase(c, true);
    const std::string page = pageHead() + " where " + bare.where + " order by " + bare.order + " limit " + std::to_string(kPage);
    const std::string totals = std::string(kTotalsHead) + " where " + bare.where;
    const auto run = [&](const std::string &sql, int columns) {
        sqlite3_stmt *q = nullptr;
        bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr));
        for (size_t i = 0; i < bare.values.size(); ++i)
            sqlite3_bind_text(q, int(i + 1), bare.values[i].c_str(), -1, SQLITE_STATIC);
        int rows = 0;
        for (; sqlite3_step(q) == SQLITE_ROW; ++rows)
            for (int col = 0; col < columns; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(q, col));
        sqlite3_finalize(q);
        return rows;
    };
    // As the list: a first page that is not full holds the totals itself.
    bench::timed(state, [&] {
        if (run(page, 37) == kPage)
            run(totals, 6);
    });
    sqlite3_close(db);
}

void Postgres_Search_Bare(benchmark::State &state, Case c)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const BareCase bare = bareCase(c, false);
    const std::string page = pageHead() + " where " + bare.where + " order by " + bare.order + " limit " + std::to_string(kPage);
    const std::string totals = std::string(kTotalsHead) + " where " + bare.where;
    const int n = int(bare.values.size());
    PQclear(PQprepare(conn, "page", page.c_str(), n, nullptr));
    PQclear(PQprepare(conn, "totals", totals.c_str(), n, nullptr));
    std::vector<const char *> values;
    for (const std::string &v : bare.values)
        values.push_back(v.c_str());
    bench::timed(state, [&] {
        for (const char *statement : {"page", "totals"}) {
            PGresult *r = PQexecPrepared(conn, statement, n, values.data(), nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                state.SkipWithError(PQresultErrorMessage(r));
            const int rows = PQntuples(r);
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < PQnfields(r); ++col)
                    benchmark::DoNotOptimize(PQgetvalue(r, row, col));
            PQclear(r);
            if (rows < kPage)
                break; // as the list: a first page that is not full holds the totals itself
        }
    });
    PQfinish(conn);
}

const std::vector<std::pair<const char *, Case>> kCases{
    {"ByNumber", Case::Number},           {"BySerial", Case::Serial},
    {"ByReplacedSerial", Case::Replaced}, {"ByNameFragment", Case::NameFragment},
    {"ByPhoneFragment", Case::PhoneFragment}, {"Unreported", Case::Unreported},
    {"ReceivedLastMonth", Case::ReceivedLastMonth}};

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Searches only read: the cached file itself.
    g_sqlitePath = bench::reference::sqliteFile();
    g_typed = typedValues(g_sqlitePath);
    std::fprintf(stderr, "typed: number %lld, serial %s, replaced %s, name \"%s\", phone \"%s\"\n",
                 g_typed.number, qPrintable(g_typed.serial), qPrintable(g_typed.replaced),
                 qPrintable(g_typed.nameFragment), qPrintable(g_typed.phoneFragment));
    const auto postgres = bench::PostgresDatabase::onNamedServer();
    if (postgres)
        g_pgUrl = postgres->url();

    bench::Pairs pairs;
    for (const auto &[name, c] : kCases) {
        const std::string n(name);
        benchmark::RegisterBenchmark(("Sqlite_" + n + "_Store").c_str(), Store_Search, g_sqlitePath, c);
        benchmark::RegisterBenchmark(("Sqlite_" + n + "_Bare").c_str(), Sqlite_Search_Bare, c);
        pairs.push_back({"Sqlite_" + n + "_Store", "Sqlite_" + n + "_Bare"});
        if (postgres) {
            benchmark::RegisterBenchmark(("Postgres_" + n + "_Store").c_str(), Store_Search, g_pgUrl, c);
            benchmark::RegisterBenchmark(("Postgres_" + n + "_Bare").c_str(), Postgres_Search_Bare, c);
            pairs.push_back({"Postgres_" + n + "_Store", "Postgres_" + n + "_Bare"});
        }
    }
    return program.run(pairs);
}
