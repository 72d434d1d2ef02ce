#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "orders/OrderRow.h"
#include "orders/WarrantyType.h"
#include "store/Location.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

namespace core { class Clock; }
namespace store {
class Database;
class Query;
} // namespace store

namespace desk {

// What the clerk typed and chose in the search panel, as typed. A text criterion counts
// from four characters on; a pick list's "no choice" is empty; a date not given is null.
struct SearchCriteria
{
    // Overrides every other criterion: one order number, or a list of order numbers and
    // IMEIs separated by commas or spaces.
    QString orderNumber;
    QString clientName;
    QString address;
    QString phone;
    QString article;
    QString brand;
    QString model;
    QString serial; // also finds the serial that replaced the device's own
    std::optional<qint64> technicianId;
    std::optional<orders::WarrantyType> warranty;
    QString external; // the client's own number of the order (`Fiscal`)
    QDate receivedFrom;
    QDate receivedUntil;
};

// The ready-made lists.
enum class Preset {
    Unreported,         // not reported yet
    Overdue,            // not reported, promised for today or earlier
    ReadyNotHandedBack, // reported, not paid
    Received,           // received in the period
    Repaired,           // reported in the period
    Paid,               // paid in the period
    WaitingForParts,    // not reported, waiting for parts
};

struct PresetRequest
{
    Preset preset = Preset::Unreported;
    QDate from = {}; // the period of the last three; either end may be left out
    QDate until = {};
};

// A search ready to run: its caption, and how it reads the orders.
class OrderQuery
{
public:
    const QString &caption() const { return m_caption; }
    // The full-text terms that narrow the orders first.
    const QStringList &fragments() const { return m_fragments; }

private:
    friend class OrderSearch;
    void bindTo(store::Query &q) const;

    QString m_caption;
    QStringList m_conditions;                   // fixed texts with placeholders, all must hold
    QList<std::pair<QString, QVariant>> m_values; // bound to the placeholders
    QStringList m_fragments;
    bool m_few = false;                         // the conditions name few orders, sorted once found
    QString m_dayColumn;                        // the list runs by this day, then by number; empty: by number
};

// An order as the list shows it.
struct FoundOrder
{
    orders::OrderRow order;
    bool ready = false;
    bool paid = false;
    qint64 technicianId = 0;
    QString note;        // por_note
    QString work;        // Trud: the work done outside
    core::Money profit;  // Pech
    QString newSerial;   // newSN
    QString handedOutBy; // the clerk of idIzdal

    qint64 number() const { return order.number; }
    // Installation and maintenance of air conditioners have their own card and are never sent out.
    bool airConditioner() const;
};

// The sums under the list, over every order found (not only those read so far).
struct SearchTotals
{
    qint64 count = 0;
    core::Money fee, labour, parts, total, profit;
};

// A technician of the search's list: the id is what the search takes.
struct TechnicianChoice
{
    qint64 id = 0;
    QString text; // the name, and " - напуснал" after one who has left
};

// The details of an order: its parts, its work lines, its sendings to outside workshops.
struct PartLine
{
    qint64 pieces = 0;
    QString part;
    QString type;
};
struct WorkLine
{
    QString work;
    core::Money price;      // Pr1
    core::Money technician; // Pr2
};
struct Sending
{
    QDate sent;
    QDate back;
    bool returned = false;
    bool repaired = false;
    core::Money price;
    QString workshop;
    QString address;
};

// Finding orders: by the search panel's criteria or by a ready-made list, read a page at
// a time in a fixed order, with their totals. Every value is bound; fragments of text
// match their own "%", "_" and "\" literally, "*" being the user's wildcard, without
// regard to case in any script. Refusals name the fields by SearchCriteria's members.
class OrderSearch
{
public:
    OrderSearch(store::Database &db, const core::Clock &clock);

    // Refused when nothing counts as a criterion, or the order number cannot be one.
    core::Result<OrderQuery> byCriteria(const SearchCriteria &criteria) const;
    // A period list without either end asks first (key allOrdersKey()): it lists every order.
    core::Result<OrderQuery> byPreset(const PresetRequest &request, const core::Answers &answers = {}) const;
    static QString allOrdersKey();
    // The items of a typed list of order numbers and IMEIs, each once, in typed order.
    static QStringList batchItems(const QString &typed);
    // Whether an item of such a list is a device's number (too long for an order's).
    static bool isDeviceNumber(const QString &item);

    // The orders after `after` (from the first when none), at most `size` of them.
    QList<FoundOrder> page(const OrderQuery &query, const FoundOrder *after, int size);
    SearchTotals totals(const OrderQuery &query);
    // The totals of these orders.
    static SearchTotals totalsOf(const QList<FoundOrder> &orders);
    // How the engine reads the first page, as its planner says it: the checks that no
    // search reads every order look at it.
    QStringList plan(const OrderQuery &query);

    // One order as the list shows it, read again; empty when there is none.
    std::optional<FoundOrder> order(qint64 number);

    // The period fields: a start later than the end moves to the end; an end in the
    // future comes back to today, and one before the start moves up to it.
    static QDate startAfterChange(const QDate &start, const QDate &end);
    static QDate endAfterChange(const QDate &start, const QDate &end, const QDate &today);

    // What the pick lists offer, "no choice" aside.
    QStringList articles();
    QStringList brands();
    QList<TechnicianChoice> technicians();
    QStringList firms();

    QList<PartLine> partLines(qint64 number);
    QList<WorkLine> workLines(qint64 number);
    QList<Sending> sendings(qint64 number);

private:
    core::Result<OrderQuery> byBatch(const QStringList &items, store::Engine engine) const;
    QString statement(const OrderQuery &query, const QString &head, const QString &tail) const;
    // The page after `after` (from the first when none): its statement, with its values bound.
    std::unique_ptr<store::Query> pageQuery(const OrderQuery &query, const FoundOrder *after, int size,
                                            const QString &prefix = {});

    store::Database &m_db;
    const core::Clock &m_clock;
};

} // namespace desk
