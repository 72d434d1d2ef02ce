#include "BenchMain.h"
#include "BenchSupport.h"
#include "ReferenceData.h"

#include "orders/OperationCatalogue.h"
#include "orders/OperationListModel.h"
#include "orders/OperationTreeModel.h"
#include "store/Database.h"

#include <QRandomGenerator>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The work-operation catalogue of the reference data set: 20 brands, 9 groups in each,
// 10 subgroups in each group (2,000 nodes) and 20,000 operations, ten in every node. The
// screen switches nodes: the list of a node (and all below it) is read afresh.
namespace {

QString g_path;
std::vector<QString> g_switches; // node paths in the order the benchmark visits them

// A user's clicks: subgroups mostly, now and then a group or a whole brand.
void chooseSwitches()
{
    using namespace bench::reference;
    QRandomGenerator random(20261213);
    for (int i = 0; i < 64; ++i) {
        const int brand = random.bounded(kOperationBrands);
        const int group = random.bounded(kOperationGroups);
        const int pick = random.bounded(10);
        g_switches.push_back(pick == 0  ? operationNodePath(brand)
                             : pick < 3 ? operationNodePath(brand, group)
                                        : operationNodePath(brand, group, random.bounded(kOperationSubgroups)));
    }
}

void Sqlite_NodeSwitch_Model(benchmark::State &state)
{
    auto db = store::Database::open(g_path);
    orders::OperationCatalogue catalogue(*db);
    orders::OperationListModel model(catalogue);
    size_t next = 0;
    for (auto _ : state) {
        model.show(orders::OperationFilter::node(g_switches[next++ % g_switches.size()]));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The same page through the bare engine: the statement prepared once, the first page's
// rows stepped and every column read.
void Sqlite_NodeSwitch_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_path, true);
    const char *sql =
        "select id, Classification, Code, Operation, clientPrice, warrantyPrice, workerPrice, fromGarant, idMarka, level "
        "from Operations where substr(Classification, 1, ?1) = ?2 "
        "and (coalesce(Classification, '') > ?3 or (coalesce(Classification, '') = ?4 and id > ?5)) "
        "order by coalesce(Classification, ''), id limit ?6";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    size_t next = 0;
    for (auto _ : state) {
        const QString &path = g_switches[next++ % g_switches.size()];
        const std::string utf8 = path.toStdString();
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, path.toUcs4().size());
        sqlite3_bind_text(st, 2, utf8.c_str(), int(utf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "", 0, SQLITE_STATIC);
        sqlite3_bind_int64(st, 5, 0);
        sqlite3_bind_int64(st, 6, orders::OperationListModel::kFirstPage);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (const int c : {0, 4, 5, 6, 7, 8, 9})
                benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            for (const int c : {1, 2, 3})
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Opening the screen reads the whole tree.
void Sqlite_TreeLoad_Model(benchmark::State &state)
{
    auto db = store::Database::open(g_path);
    orders::OperationCatalogue catalogue(*db);
    orders::OperationTreeModel model(catalogue);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void Sqlite_TreeLoad_Bare(benchmark::State &state)
{
    sqlite3 *db = bench::openBareSqlite(g_path, true);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select id, Parent, Classification from opTree order by id", -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    // Switching nodes only reads: the data set's own file serves.
    g_path = bench::reference::sqliteFile();
    chooseSwitches();

    benchmark::RegisterBenchmark("Sqlite_NodeSwitch_Model", Sqlite_NodeSwitch_Model);
    benchmark::RegisterBenchmark("Sqlite_NodeSwitch_Bare", Sqlite_NodeSwitch_Bare);
    benchmark::RegisterBenchmark("Sqlite_TreeLoad_Model", Sqlite_TreeLoad_Model);
    benchmark::RegisterBenchmark("Sqlite_TreeLoad_Bare", Sqlite_TreeLoad_Bare);
    return program.run({{"Sqlite_NodeSwitch_Model", "Sqlite_NodeSwitch_Bare"}, {"Sqlite_TreeLoad_Model", "Sqlite_TreeLoad_Bare"}});
}
