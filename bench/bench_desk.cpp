/*
 * Benchmarks the front-desk services beside hand-written SQLite or PostgreSQL work on the same
 * data: outside repairs, the visit schedule and contract instalments, refusal and hand-over
 * protocol searches, batch reception, warranty settlements and quick services. main copies the
 * reference SQLite file and adds visits and a contract to it, and to PostgreSQL when a named
 * server is found. It then registers the cases through the add, addContracts, addDesk and
 * addCounter lambdas, the last two seeding their own rows first. Ours cases drive the real
 * services and models with a fixed clock and session. Bare cases share sqliteRead and
 * postgresRead, or write their own transactions. Pay, Instalment and Settle each use up one
 * prepared row per iteration and run a fixed count, paired with a bare two-row commit.
 */
#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "core/Clock.h"
#include "desk/Contracts.h"
#include "desk/OutsideRepairModel.h"
#include "desk/OutsideRepairs.h"
#include "desk/VisitSchedule.h"
#include "desk/VisitScheduleModel.h"
#include "desk/BatchReception.h"
#include "desk/HandOverProtocols.h"
#include "desk/RefusalProtocols.h"
#include "desk/QuickServiceModel.h"
#include "desk/QuickServices.h"
#include "desk/WarrantySettlements.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderRow.h"
#include "orders/Reception.h"
#include "store/SettingsStore.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

// The register of outside repairs on the reference data set (100,000 sendings): the
// first page of each of its lists and of one order's sendings, as the screen reads them,
// next to the same statement through the bare engine; and the payment of a workshop
// (the sending marked paid, a cash row and an expense in one transaction) next to a
// bare commit of two rows.
namespace {

using bench::reference::kOutsideSendings;
using bench::reference::outsideSendingOrder;

// A fixed clock whose today() is the reference's last day, so Store and bare cases compute the
// same month, week and due dates on every run.
const core::FixedClock kClock(QDateTime(bench::reference::lastDay(), QTime(10, 0)));
// One session for all services. Its clerk id 2 matches the UserID that the bare cash row writes.
const staff::Session kSession{.clerkId = 2, .clerkName = QStringLiteral("Касиер"), .rights = QString(42, u'1')};
// kPays sets the iteration count of the pay, instalment, settle and quick-sale cases and their
// bare commits. It also caps the unpaid sendings Store_Pay reads and the claims seeded. The
// contract gets kPays + 51 instalments, so payNext does not run out first.
constexpr int kPays = 300;
// The bare page queries use the model's own page size, so both sides read the same number of rows.
constexpr int kPage = desk::OutsideRepairModel::kPageSize;
QString g_sqlitePath;
QString g_pgUrl;

// The five outside-repair lists measured. query() maps each to a service query, and bareCase() to
// a hand-written clause.
enum class Case { NotBack, RepairedUnpaid, SentLastMonth, ReturnedAll, OneOrder };

// The order of the sending in the middle of the reference set's sendings.
qint64 oneOrder() { return outsideSendingOrder(kOutsideSendings / 2); }
QDate monthAgo() { return kClock.today().addMonths(-1); }

// Maps each case to the service's query. bareCase builds the hand-written where clause for the
// same case.
desk::OutsideQuery query(desk::OutsideRepairs &repairs, Case c)
{
    switch (c) {
    case Case::NotBack: return repairs.query({desk::OutsideReport::NotBack});
    case Case::RepairedUnpaid: return repairs.query({desk::OutsideReport::RepairedUnpaid});
    case Case::SentLastMonth: return repairs.query({desk::OutsideReport::Sent, monthAgo(), kClock.today()});
    case Case::ReturnedAll: return repairs.query({desk::OutsideReport::Returned});
    case Case::OneOrder: return repairs.ofOrder(oneOrder());
    }
    // Reached only for a value outside the enum.
    return repairs.ofOrder(0);
}

// What the screen does: the list's first page into its model.
void Store_List(benchmark::State &state, const QString *location, Case c)
{
    auto db = store::Database::open(*location);
    desk::OutsideRepairs repairs(*db, kClock, kSession);
    desk::OutsideRepairModel list(repairs);
    const desk::OutsideQuery q = query(repairs, c);
    for (auto _ : state) {
        list.run(q);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// A repaired return not paid yet, one an iteration, paid in leva.
void Store_Pay(benchmark::State &state, const QString *location)
{
    // Before timing, up to kPays successful, unpaid sendings are read in id order. Each iteration
    // pays the next one, 25 in leva. Once they run out, the run is marked with an error and the
    // loop stops.
    auto db = store::Database::open(*location);
    desk::OutsideRepairs repairs(*db, kClock, kSession);
    std::vector<qint64> unpaid;
    store::Query q(*db, QStringLiteral("select id from externals where success = true and payed = false order by id "
                                       "limit :n"));
    q.bind(QStringLiteral(":n"), kPays).exec();
    while (q.next())
        unpaid.push_back(q.integer(0));
    size_t next = 0;
    for (auto _ : state) {
        if (next == unpaid.size()) {
            state.SkipWithError("no sending left to pay");
            break;
        }
        const desk::OutsidePayment payment{unpaid[next++], core::Money::fromWhole(25), store::Currency::Leva};
        if (!repairs.pay(payment, std::nullopt).ok())
            state.SkipWithError("not paid");
    }
}

// ---- the bare engines: the same statements by hand ----------------------------------

const char *kHead = "select e.id, e.idPor, e.DateSend, e.DateBack, e.back, e.success, e.payed, e.Price, e.idVal, "
                    "e.Contragent, e.Adres, p.Marka, p.Model, p.Serial, p.clientNames, p.clientPhones, "
                    "p.Defect, p.porState from externals e left join porychka p on p.idPor = e.idPor";

// A bare where clause plus the text values bound to its placeholders, in placeholder order. Cases
// whose clause holds only literals carry no values.
struct BareCase
{
    std::string where; // with ?1, ?2 (SQLite) or $1, $2 (PostgreSQL)
    std::vector<std::string> values;
};

BareCase bareCase(Case c, bool sqlite)
{
    // p(1) is "?1" for SQLite and "$1" for PostgreSQL, so one switch serves both engines.
    const auto p = [sqlite](int n) { return (sqlite ? "?" : "$") + std::to_string(n); };
    switch (c) {
    case Case::NotBack: return {" where e.back = false", {}};
    case Case::RepairedUnpaid: return {" where e.payed = false and e.success = true", {}};
    case Case::SentLastMonth:
        // The only outside-repair list with dates: from a month ago to today, both ends included,
        // bound as ISO text.
        return {" where e.DateSend >= " + p(1) + " and e.DateSend <= " + p(2),
                {monthAgo().toString(Qt::ISODate).toStdString(), kClock.today().toString(Qt::ISODate).toStdString()}};
    case Case::ReturnedAll: return {" where e.back = true", {}};
    case Case::OneOrder: return {" where e.idPor = " + p(1), {std::to_string(oneOrder())}};
    }
    return {};
}

// The where text starts with a space because kHead ends without one. NotBack, for example, gives
// kHead + " where e.back = false order by e.id limit " + kPage.
std::string pageSql(const BareCase &bare)
{
    return kHead + bare.where + " order by e.id limit " + std::to_string(kPage);
}

// A statement with its values through the bare engine, every cell of every row read.
void sqliteRead(benchmark::State &state, const std::string &sql, const std::vector<std::string> &values)
{
    // The statement is prepared once, outside timing. Its column count is read from the statement
    // itself, so one helper serves every select.
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    sqlite3_stmt *q = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr));
    const int columns = sqlite3_column_count(q);
    // Each iteration binds the values as text with SQLITE_STATIC, reads every column of every row,
    // then resets. values belongs to the caller's BareCase, which outlives the loop.
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(q, int(i + 1), values[i].c_str(), -1, SQLITE_STATIC);
        while (sqlite3_step(q) == SQLITE_ROW)
            for (int col = 0; col < columns; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(q, col));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Prepared once as "page" with n parameters and no declared types. Each benchmark opens its own
// connection, so the name never collides.
void postgresRead(benchmark::State &state, const std::string &sql, const std::vector<std::string> &texts)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const int n = int(texts.size());
    PQclear(PQprepare(conn, "page", sql.c_str(), n, nullptr));
    // The pointer array points into texts, which must stay alive and unchanged while the loop
    // runs.
    std::vector<const char *> values;
    for (const std::string &v : texts)
        values.push_back(v.c_str());
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(conn, "page", n, values.data(), nullptr, nullptr, 0);
        // SkipWithError marks the run as failed. The current iteration still reads the empty error
        // result and clears it, and the benchmark loop ends at its next check.
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                benchmark::DoNotOptimize(PQgetvalue(r, row, col));
        PQclear(r);
    }
    PQfinish(conn);
}

void Sqlite_List_Bare(benchmark::State &state, Case c)
{
    const BareCase bare = bareCase(c, true);
    sqliteRead(state, pageSql(bare), bare.values);
}

void Postgres_List_Bare(benchmark::State &state, Case c)
{
    const BareCase bare = bareCase(c, false);
    postgresRead(state, pageSql(bare), bare.values);
}

// A commit of two rows: the cash row and the expense of a payment.
void Sqlite_TwoRowCommit_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    sqlite3_stmt *rows[2] = {};
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) values "
                                                  "('2027-01-10', '10:00:00', -250000, 1, 'Изплащане', 2)",
                                              -1, &rows[0], nullptr));
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, "insert into expenses (Data, TypeID, Suma, notes) "
                                                  "values ('2027-01-10', 1, 250000, 'Сервиз')",
                                              -1, &rows[1], nullptr));
    for (auto _ : state) {
        bench::sqliteExec(db, "begin immediate");
        for (sqlite3_stmt *st : rows) {
            bench::sqliteCheck(db, sqlite3_step(st));
            // Reset after each step so the same statement can run again on the next iteration.
            sqlite3_reset(st);
        }
        bench::sqliteExec(db, "commit");
    }
    for (sqlite3_stmt *st : rows)
        sqlite3_finalize(st);
    sqlite3_close(db);
}

// Unlike the SQLite baseline, nothing is prepared here: each insert is sent as plain text and
// parsed on every iteration.
void Postgres_TwoRowCommit_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    for (auto _ : state) {
        bench::postgresCheck(conn, PQexec(conn, "begin"));
        bench::postgresCheck(conn, PQexec(conn, "insert into kasa (Data, Chas, Suma, idVal, Notes, UserID) values "
                                                "('2027-01-10', '10:00:00', -250000, 1, 'Изплащане', 2)"));
        bench::postgresCheck(conn, PQexec(conn, "insert into expenses (Data, TypeID, Suma, notes) "
                                                "values ('2027-01-10', 1, 250000, 'Сервиз')"));
        bench::postgresCheck(conn, PQexec(conn, "commit"));
    }
    PQfinish(conn);
}

// ---- the visit schedule and the contracts' instalments --------------------------------
//
// The reference data set has no visits: each run adds 200,000 to its copy (ten years of
// contract and air-conditioner visits, a third of them done) and a contract with an
// instalment for each payment measured. The first page of each of the schedule's lists,
// as the screen reads it, next to the same statement through the bare engine; an instalment
// (the payment marked paid, income, cash, profit and the payment not invoiced, after the
// question) next to a bare commit of two rows.

constexpr int kVisits = 200'000;
// The contract number written to contracts and payDog and paid through Store_Instalment. It is set
// here, not read from the reference data.
constexpr qint64 kContract = 900'001;

std::string visitRowsSql(bool sqlite)
{
    // Each visit falls i % 3700 days after the day 3650 days before the last day. Dates therefore
    // run from ten years back to 49 days past the last day: i = 3699 gives −3650 + 3699 = 49.
    const std::string day = sqlite ? "date('" + bench::reference::lastDay().addDays(-3650).toString(Qt::ISODate).toStdString()
                                         + "', '+' || (i % 3700) || ' days')"
                                   : "date '" + bench::reference::lastDay().addDays(-3650).toString(Qt::ISODate).toStdString()
                                         + "' + (i % 3700)";
    // SQLite numbers the rows with a recursive CTE, and PostgreSQL with generate_series; both
    // count i from 1 to kVisits.
    const std::string numbers = sqlite ? "with recursive n(i) as (select 1 union all select i + 1 from n where i < "
                                             + std::to_string(kVisits) + ") "
                                       : "";
    const std::string from = sqlite ? " from n" : " from generate_series(1, " + std::to_string(kVisits) + ") as n(i)";
    // For each row i: the contract is 0 when i % 4 = 0, otherwise 1 to 700. When i % 3 = 0 the
    // visit is done, with clerk 2 and field2 set. When i % 4 = 0, field1 is i as text. For i = 12
    // all three hold: contract 0, done by clerk 2, field1 "12".
    return numbers + "insert into HomeVisit (DateVisit, Notes, ClientName, ClientAdres, idContract, visited, idClerk, "
                     "field1, field2) select " + day + ", 'Профилактика', 'Фирма ' || (i % 900), 'Адрес', "
                     "case when i % 4 = 0 then 0 else i % 700 + 1 end, (i % 3 = 0), case when i % 3 = 0 then 2 end, "
                     "case when i % 4 = 0 then cast(i as text) end, case when i % 3 = 0 then '01.01.2020' end" + from;
}

// Instalments for kContract: i runs from 0 to kPays + 50 inclusive, which is 351 rows when kPays
// is 300. They fall one a month from the start date, each 1200000 and unpaid.
std::string contractSql(bool sqlite)
{
    const std::string numbers = sqlite ? "with recursive n(i) as (select 0 union all select i + 1 from n where i < "
                                             + std::to_string(kPays + 50) + ") "
                                       : "";
    const std::string from = sqlite ? " from n" : " from generate_series(0, " + std::to_string(kPays + 50) + ") as n(i)";
    const std::string day = sqlite ? "date('2020-01-05', '+' || i || ' months')" : "date '2020-01-05' + i * interval '1 month'";
    return numbers + "insert into payDog (DogNo, data, suma, payed) select " + std::to_string(kContract) + ", " + day
        + ", 1200000, false" + from;
}

// All visit, contract and instalment rows go in one immediate transaction. The analyze afterwards
// gives the planner statistics that include the new rows.
void addVisitsSqlite(const QString &path)
{
    sqlite3 *db = bench::openBareSqlite(path);
    bench::sqliteExec(db, "begin immediate");
    bench::sqliteExec(db, visitRowsSql(true).c_str());
    // The contract's Taksa equals the sum of each of its instalments.
    bench::sqliteExec(db, ("insert into contracts (DogNo, DateDog, idClient, FreqVisit, endDate, Taksa) values ("
                           + std::to_string(kContract) + ", '2020-01-01', 1, 1, '2050-01-01', 1200000)").c_str());
    bench::sqliteExec(db, contractSql(true).c_str());
    bench::sqliteExec(db, "commit");
    bench::sqliteExec(db, "analyze");
    sqlite3_close(db);
}

// The PostgreSQL twin of addVisitsSqlite. It analyzes only HomeVisit.
void addVisitsPostgres(const QString &url)
{
    PGconn *conn = bench::connectBarePostgres(url);
    bench::postgresCheck(conn, PQexec(conn, "begin"));
    bench::postgresCheck(conn, PQexec(conn, visitRowsSql(false).c_str()));
    bench::postgresCheck(conn, PQexec(conn, ("insert into contracts (DogNo, DateDog, idClient, FreqVisit, endDate, Taksa) "
                                             "values (" + std::to_string(kContract)
                                             + ", '2020-01-01', 1, 1, '2050-01-01', 1200000)").c_str()));
    bench::postgresCheck(conn, PQexec(conn, contractSql(false).c_str()));
    bench::postgresCheck(conn, PQexec(conn, "commit"));
    bench::postgresCheck(conn, PQexec(conn, "analyze HomeVisit"));
    PQfinish(conn);
}

// The three schedule lists measured. scheduleQuery and bareSchedule give each its service query
// and its bare clause.
enum class Visits { NextWeek, ThisMonthNotDone, DueToday };

// NotDone spans the current month from its first day to its last. DueBy takes today as its bound.
desk::ScheduleQuery scheduleQuery(Visits v)
{
    const QDate today = kClock.today();
    switch (v) {
    case Visits::NextWeek: return {desk::ScheduleList::NextWeek};
    case Visits::ThisMonthNotDone:
        return {desk::ScheduleList::NotDone, {}, QDate(today.year(), today.month(), 1),
                QDate(today.year(), today.month(), today.daysInMonth())};
    case Visits::DueToday: return {desk::ScheduleList::DueBy, today};
    }
    return {};
}

// VisitSchedule takes the air-conditioner service, so both are built, together with the model,
// before timing.
void Store_Schedule(benchmark::State &state, const QString *location, Visits v)
{
    auto db = store::Database::open(*location);
    desk::AirConditioners conditioners(*db, kClock, kSession);
    desk::VisitSchedule schedule(*db, kClock, kSession, conditioners);
    desk::VisitScheduleModel list(schedule);
    const desk::ScheduleQuery q = scheduleQuery(v);
    for (auto _ : state) {
        list.run(q);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

// coalesce turns nulls into '' or 0. The text ends with a space so that the where clause can
// follow it.
const char *kVisitHead = "select v.id, v.DateVisit, coalesce(v.Notes, ''), coalesce(v.ClientName, ''), "
                         "coalesce(v.ClientAdres, ''), v.idContract, v.visited, coalesce(v.idClerk, 0), "
                         "coalesce(k.Name, ''), coalesce(v.field1, ''), coalesce(v.field2, '') "
                         "from HomeVisit v left join clerks k on k.id = v.idClerk ";

BareCase bareSchedule(Visits v, bool sqlite)
{
    const auto p = [sqlite](int n) { return (sqlite ? "?" : "$") + std::to_string(n); };
    const auto iso = [](const QDate &d) { return d.toString(Qt::ISODate).toStdString(); };
    const QDate today = kClock.today();
    // dayOfWeek counts Monday as 1 and Sunday as 7, so today + (8 − dayOfWeek) is always the
    // coming Monday, never today. On a Wednesday (3) it adds 5; on a Monday it adds 7.
    const QDate monday = today.addDays(8 - today.dayOfWeek());
    switch (v) {
    case Visits::NextWeek:
        return {"where v.DateVisit >= " + p(1) + " and v.DateVisit <= " + p(2), {iso(monday), iso(monday.addDays(6))}};
    case Visits::ThisMonthNotDone:
        return {"where v.DateVisit >= " + p(1) + " and v.DateVisit <= " + p(2) + " and v.visited = false",
                {iso(QDate(today.year(), today.month(), 1)), iso(QDate(today.year(), today.month(), today.daysInMonth()))}};
    // Every unvisited visit dated today or earlier, however old.
    case Visits::DueToday: return {"where v.DateVisit <= " + p(1) + " and v.visited = false", {iso(today)}};
    }
    return {};
}

// Ordered by date then id, with the model's page size as the limit, so the same rows come back
// every time.
std::string schedulePageSql(const BareCase &bare)
{
    return kVisitHead + bare.where + " order by v.DateVisit, v.id limit "
        + std::to_string(desk::VisitScheduleModel::kPageSize);
}

void Sqlite_Schedule_Bare(benchmark::State &state, Visits v)
{
    const BareCase bare = bareSchedule(v, true);
    sqliteRead(state, schedulePageSql(bare), bare.values);
}

void Postgres_Schedule_Bare(benchmark::State &state, Visits v)
{
    const BareCase bare = bareSchedule(v, false);
    postgresRead(state, schedulePageSql(bare), bare.values);
}

// The next instalment, one an iteration, as the desk pays it: the question, then the event.
void Store_Instalment(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::Contracts contracts(*db, kClock, kSession);
    for (auto _ : state) {
        // The first payNext must fail with a question to confirm. Success without asking, or a
        // failure without a question, means nothing is left to pay and stops the run. The second
        // call answers with that question's text.
        const auto asked = contracts.payNext(kContract);
        if (asked.ok() || asked.error().confirm.isEmpty()) {
            state.SkipWithError("no instalment left to pay");
            break;
        }
        if (!contracts.payNext(kContract, {asked.error().confirm}).ok())
            state.SkipWithError("not paid");
    }
}

// Name parts of the schedule benchmarks, in registration order.
const std::vector<std::pair<const char *, Visits>> kScheduleCases{{"NextWeek", Visits::NextWeek},
                                                                  {"ThisMonthNotDone", Visits::ThisMonthNotDone},
                                                                  {"DueToday", Visits::DueToday}};

// Name parts of the outside-repair benchmarks, in registration order.
const std::vector<std::pair<const char *, Case>> kCases{{"NotBack", Case::NotBack},
                                                        {"RepairedUnpaid", Case::RepairedUnpaid},
                                                        {"SentLastMonth", Case::SentLastMonth},
                                                        {"ReturnedAll", Case::ReturnedAll},
                                                        {"OneOrder", Case::OneOrder}};

// ---- refused warranties and batch reception ------------------------------------------
//
// Every order refused its warranty has its protocol (reject_war is seeded from them):
// the register searched by a fragment of the client's name, as the screen asks it, next
// to the same statement through the bare engine; and a batch of 100 devices recorded,
// each its own order, next to 100 bare numbered inserts.

const QString kRefusalFragment = QStringLiteral("желев");
// Devices per recorded batch, and numbered inserts per bare iteration.
constexpr int kBatch = 100;

// Rebuilds reject_war on each engine before its benchmarks are registered. The table is cleared,
// then gets one row for each order with porState 8, all with the same reason.
void seedRefusals(const QString &location)
{
    auto db = store::Database::open(location);
    store::Query(*db, QStringLiteral("delete from reject_war")).exec();
    store::Query(*db, QStringLiteral("insert into reject_war (idPor, Reasons) select idPor, 'Следи от удар' from porychka "
                                     "where porState = 8"))
        .exec();
}

void Store_RefusalSearch(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::RefusalProtocols refusals(*db, kClock, kSession);
    // A search by client name for the fragment, built once outside timing.
    const desk::RefusalRequest request{desk::RefusalCriterion::Client, kRefusalFragment};
    for (auto _ : state) {
        const auto found = refusals.search(request);
        if (!found.ok() || found->rows.isEmpty())
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(found->rows.size());
    }
}

// SQLite folds both sides of the like with vedrina_fold, and PostgreSQL with lower. The selected
// columns are the order row's plus NoProt and TypeWarr. The C++ '\\' is a single backslash, the
// escape character for like.
std::string refusalSql(bool sqlite)
{
    const std::string fold = sqlite ? "vedrina_fold" : "lower";
    return orders::selectOrderRows(QStringLiteral("p.NoProt, p.TypeWarr")).toStdString()
        + " where p.idPor in (select idPor from reject_war) and " + fold + "(p.clientNames) like " + fold
        + (sqlite ? "(?1)" : "($1)") + " escape '\\' order by p.idPor";
}

// Wrapped in % so the fragment can match anywhere in the client's names.
const std::string kRefusalPattern = "%" + kRefusalFragment.toStdString() + "%";

void Sqlite_RefusalSearch_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    const std::string sql = refusalSql(true);
    sqlite3_stmt *q = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr));
    for (auto _ : state) {
        // Rebound on every iteration, because the loop resets the statement at its end.
        sqlite3_bind_text(q, 1, kRefusalPattern.c_str(), -1, SQLITE_STATIC);
        // kOrderRowColumns + 2 counts the order-row columns plus the two that refusalSql adds.
        while (sqlite3_step(q) == SQLITE_ROW)
            for (int col = 0; col < orders::kOrderRowColumns + 2; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(q, col));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void Postgres_RefusalSearch_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const std::string sql = refusalSql(false);
    PQclear(PQprepare(conn, "refusals", sql.c_str(), 1, nullptr));
    const char *values[1] = {kRefusalPattern.c_str()};
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(conn, "refusals", 1, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                benchmark::DoNotOptimize(PQgetvalue(r, row, col));
        PQclear(r);
    }
    PQfinish(conn);
}

// An iteration records a batch of 100 devices of one firm.
void Store_RecordBatch(benchmark::State &state, const QString *location)
{
    // Setup happens outside timing. The article and model are added to the catalogue if missing,
    // then 100 devices for one client are built, each add seeing the devices before it.
    auto db = store::Database::open(*location);
    store::SettingsStore settings(*db, kClock);
    orders::Reception reception(*db, kClock, settings, kSession);
    orders::DeviceCatalogue catalogue(*db);
    if (!catalogue.hasArticle(QStringLiteral("GSM")))
        catalogue.addArticle(QStringLiteral("GSM"));
    if (!catalogue.hasModel(QStringLiteral("NOKIA"), QStringLiteral("3310")))
        catalogue.addModel(QStringLiteral("NOKIA"), QStringLiteral("3310"));
    desk::BatchReception batch(reception, kSession);
    const desk::BatchClient client{QStringLiteral("Луна ООД"), QStringLiteral("София"), QStringLiteral("02 123")};
    QList<desk::BatchDevice> devices;
    for (int i = 0; i < kBatch; ++i) {
        orders::ReceptionForm form;
        form.brand = QStringLiteral("NOKIA");
        form.model = QStringLiteral("3310");
        // Width 4, base 10, padded with '0': i = 7 ends the serial in 0007.
        form.serial = QStringLiteral("35123456789%1").arg(i, 4, 10, QLatin1Char('0'));
        form.symptomLines = {QStringLiteral("Не включва;")};
        form.promised = kClock.today().addDays(2);
        const auto added = batch.add(client, form, devices);
        if (!added.ok()) {
            state.SkipWithError("a device not added");
            // Returning before the loop runs no iteration, so the error is reported instead of a
            // timing.
            return;
        }
        devices.append(*added);
    }
    for (auto _ : state) {
        // Each iteration hands record a fresh copy, so every iteration starts from the same 100
        // devices whatever record does to its argument.
        QList<desk::BatchDevice> inventory = devices;
        if (!batch.record(client, inventory).ok())
            state.SkipWithError("not recorded");
    }
}

// %1 is replaced through QString::arg with the engine's placeholder, ?1 or $1. Every other value
// is a literal, the same for each device.
const char *kBareOrder = "insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, Aks, Defect, ready, payed, "
                         "Fiscal, idClerk, clientNames, clientAdres, clientPhones, TypeWarr, EndDate, porState, "
                         "Priority, idPriel) values (%1, '2026-12-13', 'GSM', 'NOKIA', '3310', '351234567890123', "
                         "'Батерия; ', 'Не включва;', false, false, '', 0, 'Луна ООД', 'София', '02 123', 0, "
                         "'2026-12-15', 1, 0, 2)";

// One transaction per device, since each device is its own order. begin immediate takes the write
// lock before max(idPor) is read, so no other writer can take the same number before the insert.
// Both statements are prepared anew each time.
void Sqlite_RecordBatch_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath);
    const std::string insertSql = QString::fromUtf8(kBareOrder).arg(QStringLiteral("?1")).toStdString();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            bench::sqliteExec(db, "begin immediate");
            sqlite3_stmt *max = nullptr;
            sqlite3_prepare_v2(db, "select max(idPor) from porychka", -1, &max, nullptr);
            bench::sqliteCheck(db, sqlite3_step(max));
            // On an empty table max is NULL, which sqlite3_column_int64 reads as 0, so the first
            // number is 1.
            const sqlite3_int64 next = sqlite3_column_int64(max, 0) + 1;
            sqlite3_finalize(max);
            sqlite3_stmt *insert = nullptr;
            sqlite3_prepare_v2(db, insertSql.c_str(), -1, &insert, nullptr);
            sqlite3_bind_int64(insert, 1, next);
            bench::sqliteCheck(db, sqlite3_step(insert));
            sqlite3_finalize(insert);
            bench::sqliteExec(db, "commit");
        }
    }
    sqlite3_close(db);
}

// The same shape on PostgreSQL: the insert is prepared once, and the max is read back as text and
// parsed with stoll.
void Postgres_RecordBatch_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const std::string insertSql = QString::fromUtf8(kBareOrder).arg(QStringLiteral("$1")).toStdString();
    PQclear(PQprepare(conn, "order", insertSql.c_str(), 1, nullptr));
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            bench::postgresCheck(conn, PQexec(conn, "begin"));
            PGresult *max = PQexec(conn, "select max(idPor) from porychka");
            const std::string next = std::to_string(std::stoll(PQgetvalue(max, 0, 0)) + 1);
            PQclear(max);
            const char *values[1] = {next.c_str()};
            bench::postgresCheck(conn, PQexecPrepared(conn, "order", 1, values, nullptr, nullptr, 0));
            bench::postgresCheck(conn, PQexec(conn, "commit"));
        }
    }
    PQfinish(conn);
}

// ---- hand-over protocols ----------------------------------------------------------------
//
// Every twentieth paid order stands in the protocol register for one of the firms, a
// third of them still unnumbered: a firm's unnumbered rows, as the register gathers them,
// next to the same statement through the bare engine.

constexpr qint64 kProtocolClient = 17;

// Every twentieth paid order (idPor % 20 = 0) gets a row, for client 1 + (idPor / 20) % 500. When
// idPor % 3 = 0 the row is unnumbered, with ProtNo 0 and no date; otherwise ProtNo is idPor / 60.
// Order 10320 therefore falls to client 17, unnumbered.
void seedProtocols(const QString &location)
{
    auto db = store::Database::open(location);
    store::Query(*db, QStringLiteral("delete from Protocols")).exec();
    store::Query(*db, QStringLiteral(
                          "insert into Protocols (ProtNo, protDate, idPor, idClient, Ured, oldSN, newSN, porDate, readyDate, "
                          "payDate, porState, suma, warName) select case when idPor % 3 = 0 then 0 else idPor / 60 end, "
                          "case when idPor % 3 = 0 then null else payDate end, idPor, 1 + (idPor / 20) % 500, "
                          "Art || ' ' || Marka || ' ' || Model, Serial, newSN, PorDate, readyDate, payDate, porState, sumAll, "
                          "WarName from porychka where payed = :yes and idPor % 20 = 0"))
        .bind(QStringLiteral(":yes"), true)
        .exec();
}

void Store_ProtocolSearch(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::HandOverProtocols protocols(*db, kClock);
    // Only unnumbered rows of kProtocolClient, with no protocol number sought.
    const desk::ProtocolRequest request{.number = std::nullopt, .unnumberedOnly = true, .clientId = kProtocolClient};
    for (auto _ : state) {
        const auto rows = protocols.search(request);
        if (rows.isEmpty())
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(rows.size());
    }
}

std::string protocolSql(bool sqlite)
{
    // ProtNo = 0 selects the unnumbered rows, as seedProtocols writes them. The select has 15
    // columns, which the SQLite case reads by count.
    return std::string("select r.id, r.ProtNo, r.protDate, r.idPor, r.idClient, f.Name, r.Ured, r.oldSN, r.newSN, "
                       "r.porDate, r.readyDate, r.payDate, r.porState, r.suma, r.warName "
                       "from Protocols r left join firms f on f.ID = r.idClient where r.ProtNo = 0 and r.idClient = ")
        + (sqlite ? "?1" : "$1") + " order by r.idClient, r.ProtNo, r.idPor, r.id";
}

void Sqlite_ProtocolSearch_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_sqlitePath, true);
    const std::string sql = protocolSql(true);
    sqlite3_stmt *q = nullptr;
    bench::sqliteCheck(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr));
    for (auto _ : state) {
        // Rebound on every iteration after the reset at the loop's end.
        sqlite3_bind_int64(q, 1, kProtocolClient);
        while (sqlite3_step(q) == SQLITE_ROW)
            for (int col = 0; col < 15; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(q, col));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void Postgres_ProtocolSearch_Bare(benchmark::State &state)
{
    PGconn *conn = bench::connectBarePostgres(g_pgUrl);
    const std::string sql = protocolSql(false);
    PQclear(PQprepare(conn, "protocols", sql.c_str(), 1, nullptr));
    // The client id is sent as text, like every libpq value in these cases.
    const std::string client = std::to_string(kProtocolClient);
    const char *values[1] = {client.c_str()};
    for (auto _ : state) {
        PGresult *r = PQexecPrepared(conn, "protocols", 1, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            state.SkipWithError(PQresultErrorMessage(r));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int col = 0; col < PQnfields(r); ++col)
                benchmark::DoNotOptimize(PQgetvalue(r, row, col));
        PQclear(r);
    }
    PQfinish(conn);
}

// ---- warranty settlements and quick services -----------------------------------------
//
// A guarantor's claim settled, one an iteration, and a sale of two quick services, each
// next to a bare commit of two rows; and the quick-service log of a month (500,000 rows
// over the ten years) as its list reads its first page, next to the same statement by
// hand.

constexpr int kQuickLogRows = 500'000;
// The clerk id of every seeded log row and of both quick-sale lines.
constexpr qint64 kTechnician = 2;

void seedClaimsAndLog(const QString &location)
{
    auto db = store::Database::open(location);
    // The engine decides the quick-log dialect: a recursive CTE and date() for SQLite,
    // generate_series and date arithmetic for PostgreSQL.
    const bool sqlite = db->engine() == store::Engine::SQLite;
    store::Query(*db, QStringLiteral("delete from otchet_warranties")).exec();
    // One unready claim for each order with idPor up to kPays, so Store_Settle finds at most kPays
    // claims.
    store::Query(*db, QStringLiteral("insert into otchet_warranties (idDost, sumParts, sumTrud, ready, idPor) "
                                     "select 1, 200000, 150000, false, idPor from porychka where idPor <= :n"))
        .bind(QStringLiteral(":n"), kPays)
        .exec();
    store::Query(*db, QStringLiteral("delete from spr_shorts")).exec();
    // k runs from 0 to kQuickLogRows − 1, and each row is dated today minus k % 3652 days: k = 30
    // gives 30 days back, and k = 3652 gives today again.
    store::Query(*db, sqlite ? QStringLiteral("with recursive n(k) as (select 0 union all select k + 1 from n where k < :last) "
                                              "insert into spr_shorts (Service, idClerk, servDate) "
                                              "select 'Смяна на стъкло', :clerk, date(:day, '-' || (k % 3652) || ' days') from n")
                             : QStringLiteral("insert into spr_shorts (Service, idClerk, servDate) "
                                              "select 'Смяна на стъкло', :clerk, cast(:day as date) - (k % 3652) "
                                              "from generate_series(0, :last) k"))
        .bind(QStringLiteral(":last"), kQuickLogRows - 1)
        .bind(QStringLiteral(":clerk"), kTechnician)
        .bind(QStringLiteral(":day"), kClock.today())
        .exec();
}

void Store_Settle(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::WarrantySettlements settlements(*db, kClock, kSession);
    std::vector<qint64> claims;
    // Unready claims are read in id order before timing starts.
    store::Query q(*db, QStringLiteral("select id from otchet_warranties where ready = false order by id"));
    q.exec();
    while (q.next())
        claims.push_back(q.integer(0));
    size_t next = 0;
    for (auto _ : state) {
        if (next == claims.size()) {
            state.SkipWithError("no claim left to settle");
            break;
        }
        // Each iteration settles the next claim with 20 and 15 as its two amounts. The run stops
        // with an error once none is left.
        const desk::Settlement settlement{claims[next++], core::Money::fromWhole(20), core::Money::fromWhole(15)};
        if (!settlements.settle(settlement).ok())
            state.SkipWithError("not settled");
    }
}

void Store_QuickSale(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::QuickServices quick(*db, kClock, kSession);
    const desk::QuickLine glass{kTechnician, QStringLiteral("Техник"), QStringLiteral("Смяна на стъкло"),
                                core::Money::fromWhole(30), core::Money::fromWhole(10)};
    const desk::QuickLine cleaning{kTechnician, QStringLiteral("Техник"), QStringLiteral("Почистване"),
                                   core::Money::fromWhole(15), core::Money()};
    // The sale's total of 45 is the sum of the two lines' first amounts, 30 and 15.
    const desk::QuickSale sale{{glass, cleaning}, core::Money::fromWhole(45)};
    for (auto _ : state)
        if (!quick.record(sale).ok())
            state.SkipWithError("not recorded");
}

// Shared by the Store and bare month cases, so both use the same range, ending today.
QDate quickMonthStart() { return kClock.today().addMonths(-1); }

void Store_QuickMonth(benchmark::State &state, const QString *location)
{
    auto db = store::Database::open(*location);
    desk::QuickServices quick(*db, kClock, kSession);
    desk::QuickServiceModel list(quick);
    for (auto _ : state) {
        list.run(quickMonthStart(), kClock.today());
        benchmark::DoNotOptimize(list.rowCount());
    }
}

BareCase bareQuickMonth(bool sqlite)
{
    return {sqlite ? " where s.servDate >= ?1 and s.servDate <= ?2" : " where s.servDate >= $1 and s.servDate <= $2",
            {quickMonthStart().toString(Qt::ISODate).toStdString(), kClock.today().toString(Qt::ISODate).toStdString()}};
}

std::string quickMonthSql(const BareCase &bare)
{
    // Ordered by date then id and limited to the model's page size, so the same rows come back
    // every time.
    return "select s.id, s.Service, s.servDate, c.Name from spr_shorts s left join clerks c on c.id = s.idClerk"
        + bare.where + " order by s.servDate, s.id limit " + std::to_string(desk::QuickServiceModel::kPageSize);
}

void Sqlite_QuickMonth_Bare(benchmark::State &state)
{
    const BareCase bare = bareQuickMonth(true);
    sqliteRead(state, quickMonthSql(bare), bare.values);
}

void Postgres_QuickMonth_Bare(benchmark::State &state)
{
    const BareCase bare = bareQuickMonth(false);
    postgresRead(state, quickMonthSql(bare), bare.values);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // The payments write: a copy of the reference file.
    g_sqlitePath = bench::reference::sqliteCopy(program.file("reference.sv"));
    const auto postgres = bench::PostgresDatabase::onNamedServer();
    // Visits and the contract go in on both engines before anything is registered, since the
    // schedule and instalment cases read them.
    addVisitsSqlite(g_sqlitePath);
    if (postgres) {
        g_pgUrl = postgres->url();
        addVisitsPostgres(g_pgUrl);
    }

    bench::Pairs pairs;
    // For one engine, registers an Ours/Bare pair for each outside-repair case, such as
    // Sqlite_NotBack_Ours beside Sqlite_NotBack_Bare. It then registers Pay beside the engine's
    // two-row commit. location points to the global string and is dereferenced when each benchmark
    // runs.
    const auto add = [&](const std::string &e, const QString *location, void (*listBare)(benchmark::State &, Case),
                         void (*commitBare)(benchmark::State &)) {
        for (const auto &[name, c] : kCases) {
            const std::string n = e + "_" + name;
            benchmark::RegisterBenchmark((n + "_Ours").c_str(), Store_List, location, c);
            benchmark::RegisterBenchmark((n + "_Bare").c_str(), listBare, c);
            pairs.push_back({n + "_Ours", n + "_Bare"});
        }
        // Both run exactly kPays iterations, the most unpaid sendings Store_Pay reads.
        benchmark::RegisterBenchmark((e + "_Pay_Ours").c_str(), Store_Pay, location)->Iterations(kPays);
        benchmark::RegisterBenchmark((e + "_TwoRowCommit_Bare").c_str(), commitBare)->Iterations(kPays);
        pairs.push_back({e + "_Pay_Ours", e + "_TwoRowCommit_Bare"});
    };
    // Registers no commit of its own: the instalment is paired by name with the TwoRowCommit_Bare
    // that add registered for the same engine.
    const auto addContracts = [&](const std::string &e, const QString *location,
                                  void (*scheduleBare)(benchmark::State &, Visits)) {
        for (const auto &[name, v] : kScheduleCases) {
            const std::string n = e + "_Schedule_" + name;
            benchmark::RegisterBenchmark((n + "_Ours").c_str(), Store_Schedule, location, v);
            benchmark::RegisterBenchmark((n + "_Bare").c_str(), scheduleBare, v);
            pairs.push_back({n + "_Ours", n + "_Bare"});
        }
        // kPays iterations against the kPays + 51 instalments seeded by contractSql.
        benchmark::RegisterBenchmark((e + "_Instalment_Ours").c_str(), Store_Instalment, location)->Iterations(kPays);
        pairs.push_back({e + "_Instalment_Ours", e + "_TwoRowCommit_Bare"});
    };
    add("Sqlite", &g_sqlitePath, Sqlite_List_Bare, Sqlite_TwoRowCommit_Bare);
    addContracts("Sqlite", &g_sqlitePath, Sqlite_Schedule_Bare);
    if (postgres) {
        add("Postgres", &g_pgUrl, Postgres_List_Bare, Postgres_TwoRowCommit_Bare);
        addContracts("Postgres", &g_pgUrl, Postgres_Schedule_Bare);
    }

    // Refused warranties, hand-over protocols and batch reception.
    const auto addDesk = [&](const std::string &e, const QString *location, void (*searchBare)(benchmark::State &),
                             void (*batchBare)(benchmark::State &), void (*protocolBare)(benchmark::State &)) {
        // Seeding runs at once in main, before any benchmark, and rebuilds both registers from the
        // engine's orders.
        seedRefusals(*location);
        seedProtocols(*location);
        benchmark::RegisterBenchmark((e + "_ProtocolSearch_Ours").c_str(), Store_ProtocolSearch, location);
        benchmark::RegisterBenchmark((e + "_ProtocolSearch_Bare").c_str(), protocolBare);
        pairs.push_back({e + "_ProtocolSearch_Ours", e + "_ProtocolSearch_Bare"});
        benchmark::RegisterBenchmark((e + "_RefusalSearch_Ours").c_str(), Store_RefusalSearch, location);
        benchmark::RegisterBenchmark((e + "_RefusalSearch_Bare").c_str(), searchBare);
        pairs.push_back({e + "_RefusalSearch_Ours", e + "_RefusalSearch_Bare"});
        // Three iterations each, so either side writes 300 orders.
        benchmark::RegisterBenchmark((e + "_RecordBatch_Ours").c_str(), Store_RecordBatch, location)->Iterations(3);
        benchmark::RegisterBenchmark((e + "_RecordBatch_Bare").c_str(), batchBare)->Iterations(3);
        pairs.push_back({e + "_RecordBatch_Ours", e + "_RecordBatch_Bare"});
    };
    addDesk("Sqlite", &g_sqlitePath, Sqlite_RefusalSearch_Bare, Sqlite_RecordBatch_Bare, Sqlite_ProtocolSearch_Bare);
    if (postgres)
        addDesk("Postgres", &g_pgUrl, Postgres_RefusalSearch_Bare, Postgres_RecordBatch_Bare, Postgres_ProtocolSearch_Bare);

    // Warranty settlements and quick services.
    const auto addCounter = [&](const std::string &e, const QString *location, void (*commitBare)(benchmark::State &),
                                void (*monthBare)(benchmark::State &)) {
        // Seeds the claims and the quick log now. Settle and quick sale are then paired with the
        // same two-row commit as payment.
        seedClaimsAndLog(*location);
        benchmark::RegisterBenchmark((e + "_Settle_Ours").c_str(), Store_Settle, location)->Iterations(kPays);
        pairs.push_back({e + "_Settle_Ours", e + "_TwoRowCommit_Bare"});
        benchmark::RegisterBenchmark((e + "_QuickSale_Ours").c_str(), Store_QuickSale, location)->Iterations(kPays);
        pairs.push_back({e + "_QuickSale_Ours", e + "_TwoRowCommit_Bare"});
        benchmark::RegisterBenchmark((e + "_QuickMonth_Ours").c_str(), Store_QuickMonth, location);
        benchmark::RegisterBenchmark((e + "_QuickMonth_Bare").c_str(), monthBare);
        pairs.push_back({e + "_QuickMonth_Ours", e + "_QuickMonth_Bare"});
    };
    addCounter("Sqlite", &g_sqlitePath, Sqlite_TwoRowCommit_Bare, Sqlite_QuickMonth_Bare);
    if (postgres)
        addCounter("Postgres", &g_pgUrl, Postgres_TwoRowCommit_Bare, Postgres_QuickMonth_Bare);
    return program.run(pairs);
}
