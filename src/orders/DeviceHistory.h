#pragma once

#include "orders/OrderRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace core { class Clock; }
namespace store {
class Database;
enum class Engine;
class Query;
class SettingsStore;
} // namespace store

namespace orders {

// The numbers of the orders of the devices with any of these serials: by the serial the
// order was received with, or one a repair took out or put in. A select of `idPor` for an
// "idPor in (…)", each branch a look-up in an index of folded serials, with the values
// of its placeholders (`:serial0`, `:oldSerial0`, `:newSerial0`, …).
struct SerialOrders
{
    QString sql;
    QList<std::pair<QString, QString>> values; // placeholder, serial
};
SerialOrders ordersOfSerials(store::Engine engine, const QStringList &serials);

// One earlier repair of a device: the order as stored, its work and parts, the serial
// it replaced, and how long the service's warranty on the repair runs.
struct DeviceRepair
{
    OrderRow order;
    QStringList work;   // the work lines (Trud)
    QStringList parts;  // "pieces x designation"
    QString replaced;   // "old -> new" when this repair replaced the device's serial
    QDate warrantyUntil; // null: the repair gives no warranty (yet)
};

// An earlier repair that still covers the device.
struct WarrantyCoverage
{
    qint64 order = 0;
    QDate until;
    QString text() const; // "В гаранция от поръчка № N до дата"
};

// The earlier orders of one device, found by its serial or IMEI as received, or as an
// order's repair replaced it (old or new): the count beside the serial field and the
// whole history behind it.
class DeviceHistory
{
public:
    // The months a repair stays under the service's warranty when the settings name none
    // ("Repair warranty", in months).
    static constexpr int kDefaultWarrantyMonths = 3;

    DeviceHistory(store::Database &db, const core::Clock &clock, store::SettingsStore &settings);

    // The orders of the device; 0 for a blank serial.
    qint64 count(const QString &serial);
    // Its orders, oldest first.
    QList<DeviceRepair> repairs(const QString &serial);
    // The repair of the list whose warranty covers the day, the one that runs longest;
    // empty when none does.
    static std::optional<WarrantyCoverage> coverage(const QList<DeviceRepair> &repairs, const QDate &day);
    std::optional<WarrantyCoverage> coverage(const QString &serial);

    // The last day a repair is under warranty: `months` after the day the device was
    // handed back repaired (state 3 or 4). Null for a repair refused, beyond repair,
    // annulled, not finished or not handed back yet.
    static QDate warrantyUntil(const OrderRow &order, int months);
    int warrantyMonths() const;

private:
    // The serials the device is known by: the one given, and those a repair replaced it
    // with or took it from.
    QStringList serialsOf(const QString &serial);
    // head + the numbers of the orders of the serials + tail, its values bound.
    std::unique_ptr<store::Query> ordersQuery(const QString &head, const QString &tail, const QStringList &serials);

    store::Database &m_db;
    const core::Clock &m_clock;
    store::SettingsStore &m_settings;
};

} // namespace orders
