#pragma once

#include <QDate>
#include <QString>

// The reference data set every benchmark that grows with the data runs on: what a
// service centre holds after ten years. Generated from a fixed seed, alike on both
// engines, and made only once: kept on disk (SQLite) or on the server (PostgreSQL)
// under the schema version and kDataVersion, so a schema change makes it anew.
namespace bench::reference {

// Raise it whenever the generated rows change, so that no run meets a stale copy.
inline constexpr int kDataVersion = 4;

inline constexpr int kDays = 3652;             // ten years, up to lastDay()
inline constexpr int kOrders = 1'000'000;      // `porychka`, numbered 1.. in date order
inline constexpr int kDevices = 580'000;       // a device comes back about twice
inline constexpr int kClients = 200'000;       // `clients`, the firms first
inline constexpr int kFirms = 10'000;          // `firms`, with accounts in `payClient`
inline constexpr int kSuppliers = 150;         // `delivers`, the first kGuarantors vouch for warranties
inline constexpr int kGuarantors = 6;
inline constexpr int kCashRows = 2'380'000;    // `kasa`
inline constexpr int kSupplierRows = 200'000;  // `payments`
inline constexpr int kClientRows = 380'000;    // `payClient`
inline constexpr int kExpenseRows = 12'000;    // `expenses`
inline constexpr int kIncomeRows = 8'000;      // `prihodi`
// ... and about 19,000 daily profit rows (`pech`): some 3,000,000 ledger rows in all.
inline constexpr int kParts = 50'000;          // `parts`
inline constexpr int kOutsideSendings = 100'000; // `externals`, one to every tenth order
inline constexpr qint64 outsideSendingOrder(int k) { return 1 + qint64(k) * (kOrders / kOutsideSendings); }

// The operation catalogue: brands, nine groups in each, ten subgroups in each group,
// kOperationsPerNode operations in every node (20,000 in all).
inline constexpr int kOperationBrands = 20;
inline constexpr int kOperationGroups = 9;
inline constexpr int kOperationSubgroups = 10;
inline constexpr int kOperationsPerNode = 10;

// The last day of the ten years: the benchmarks' clock shows it.
QDate lastDay();

// A device that has come back several times, as reception's look-up meets it.
struct Device
{
    QString article;
    QString brand;
    QString model;
    QString serial;
    int orders = 0;
};
Device returningDevice();

// A node's path as `Operations.Classification` holds it ("brand\group\sub\"); a group or
// subgroup of -1 stops the path above it.
QString operationNodePath(int brand, int group = -1, int subgroup = -1);

// The SQLite file, made on first use and kept under the cache folder
// ($XDG_CACHE_HOME/vedrina-bench, else ~/.cache/vedrina-bench). Only read it: a
// benchmark that writes works on sqliteCopy().
QString sqliteFile();
// A copy of the file at the path, for one run to write into.
QString sqliteCopy(const QString &path);

// Makes the database `name` on the PostgreSQL server (a postgresql:// URL) a copy of the
// data set, which is kept on the server as a database of its own, made there when missing
// or incomplete.
void copyToPostgres(const QString &server, const QString &name);

} // namespace bench::reference
