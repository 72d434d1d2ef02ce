#include "BenchMain.h"

#include "orders/OperationCatalogue.h"
#include "orders/OperationListModel.h"
#include "orders/OperationTreeModel.h"
#include "store/Database.h"
#include "store/Migrator.h"
#include "store/Query.h"
#include "store/Transaction.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The work-operation catalogue of a large service: 20 brands, 9 groups in each, 10
// subgroups in each group (2,000 nodes) and 20,000 operations, ten in every node. The
// screen switches nodes: the list of a node (and all below it) is read afresh.
namespace {

constexpr int kBrands = 20;
constexpr int kGroups = 9;
constexpr int kSubgroups = 10;
constexpr int kPerNode = 10;

QString g_path;
std::vector<QString> g_switches; // node paths in the order the benchmark visits them

void generate()
{
    auto db = store::Database::open(g_path, store::Database::IfMissing::Create);
    store::Migrator(*db).migrate();
    orders::OperationCatalogue catalogue(*db);
    QRandomGenerator random(20261213);
    const QStringList groups{QStringLiteral("Дисплей"), QStringLiteral("Захранване"), QStringLiteral("Клавиатура"),
                             QStringLiteral("Звук"), QStringLiteral("Камера"), QStringLiteral("Софтуер"),
                             QStringLiteral("Корпус"), QStringLiteral("Антена"), QStringLiteral("Платка")};
    std::vector<std::pair<qint64, QString>> nodes; // id, path
    store::Transaction tx(*db);
    for (int b = 0; b < kBrands; ++b) {
        const QString brand = QStringLiteral("МАРКА %1").arg(b);
        const qint64 top = catalogue.addNode(orders::OperationNode::kNoParent, brand)->id;
        nodes.emplace_back(top, brand + u'\\');
        for (int g = 0; g < kGroups; ++g) {
            const QString group = groups[g] + QStringLiteral(" %1").arg(b);
            const qint64 groupId = catalogue.addNode(top, group)->id;
            nodes.emplace_back(groupId, brand + u'\\' + group + u'\\');
            for (int s = 0; s < kSubgroups; ++s) {
                const QString sub = groups[g] + QStringLiteral(" %1.%2").arg(b).arg(s);
                nodes.emplace_back(catalogue.addNode(groupId, sub)->id, brand + u'\\' + group + u'\\' + sub + u'\\');
            }
        }
    }
    int code = 0;
    for (const auto &[id, path] : nodes) {
        for (int i = 0; i < kPerNode; ++i) {
            store::Query(*db, QStringLiteral("insert into Operations (Classification, Code, Operation, clientPrice, "
                                             "warrantyPrice, workerPrice, fromGarant, idMarka, level) values (:path, "
                                             ":code, :name, :client, :warranty, :worker, :garant, :node, :level)"))
                .bind(QStringLiteral(":path"), path)
                .bind(QStringLiteral(":code"), QStringLiteral("OP-%1").arg(++code))
                .bind(QStringLiteral(":name"), QStringLiteral("Смяна на модул %1").arg(random.bounded(1000)))
                .bind(QStringLiteral(":client"), core::Money::fromUnits(random.bounded(2000000)))
                .bind(QStringLiteral(":warranty"), core::Money::fromUnits(random.bounded(500000)))
                .bind(QStringLiteral(":worker"), core::Money::fromUnits(random.bounded(500000)))
                .bind(QStringLiteral(":garant"), core::Money::fromUnits(random.bounded(800000)))
                .bind(QStringLiteral(":node"), id)
                .bind(QStringLiteral(":level"), int(random.bounded(4)))
                .exec();
        }
    }
    tx.commit();
    // A user's clicks: subgroups mostly, now and then a group or a whole brand.
    for (int i = 0; i < 64; ++i) {
        const int brand = random.bounded(kBrands);
        const int group = random.bounded(kGroups);
        const int stride = 1 + kGroups * (1 + kSubgroups);
        const int groupAt = brand * stride + 1 + group * (1 + kSubgroups);
        const int pick = random.bounded(10);
        const int at = pick == 0 ? brand * stride : pick < 3 ? groupAt : groupAt + 1 + random.bounded(kSubgroups);
        g_switches.push_back(nodes[at].second);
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
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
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
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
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
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("operations.sv"));
    generate();

    benchmark::RegisterBenchmark("Sqlite_NodeSwitch_Model", Sqlite_NodeSwitch_Model);
    benchmark::RegisterBenchmark("Sqlite_NodeSwitch_Bare", Sqlite_NodeSwitch_Bare);
    benchmark::RegisterBenchmark("Sqlite_TreeLoad_Model", Sqlite_TreeLoad_Model);
    benchmark::RegisterBenchmark("Sqlite_TreeLoad_Bare", Sqlite_TreeLoad_Bare);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"Sqlite_NodeSwitch_Model", "Sqlite_NodeSwitch_Bare"},
                          {"Sqlite_TreeLoad_Model", "Sqlite_TreeLoad_Bare"}});
    benchmark::Shutdown();
    return 0;
}
