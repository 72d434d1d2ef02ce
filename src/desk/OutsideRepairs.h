#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "store/Currency.h"
#include "store/Postings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store {
class Database;
class Query;
} // namespace store

namespace desk {

// The lists of the register of sendings.
enum class OutsideReport {
    NotBack,        // still at the workshop
    RepairedUnpaid, // back repaired, the workshop not paid yet
    Sent,           // sent in the period
    Returned,       // back in the period
};

struct OutsideRequest
{
    OutsideReport report = OutsideReport::NotBack;
    QDate from = {}; // the period of the last two; either end may be left out
    QDate until = {};
};

// A list of the register ready to run: its caption and its conditions.
class OutsideQuery
{
public:
    const QString &caption() const { return m_caption; }

private:
    friend class OutsideRepairs;

    QString m_caption;
    QStringList m_conditions;                     // fixed texts with placeholders, all must hold
    QList<std::pair<QString, QVariant>> m_values; // bound to the placeholders
};

// One sending of a device to an outside workshop, with the order it belongs to.
struct OutsideRepair
{
    qint64 id = 0;
    qint64 order = 0;
    QDate sent;
    QDate back;      // null while out
    bool returned = false;
    bool repaired = false;
    bool paid = false; // or nothing is owed
    core::Money price;
    std::optional<store::Currency> currency; // none for an unrepaired return
    QString workshop;
    QString address;
    // The order, as the register shows it beside the sending.
    QString device; // brand and model
    QString serial;
    QString client;
    QString phones;
    QString defect;
    int orderState = 0;

    bool mayReturn() const { return !returned; }
    bool mayPay() const { return returned && repaired && !paid; }
};

// How a device came back, as the clerk records it.
struct ReturnForm
{
    qint64 id = 0;
    bool repaired = true;
    QDate day;
    std::optional<core::Money> price; // of a repaired one; empty when nothing readable was typed
    store::Currency currency = store::Currency::Leva;
};

// A payment to the workshop of a repaired return.
struct OutsidePayment
{
    qint64 id = 0;
    std::optional<core::Money> amount;
    store::Currency currency = store::Currency::Leva;
};

// The register of devices sent to outside workshops: its lists, read a page at a time
// by sending, the return of a device and the payment of the workshop. Every value is
// bound. Each event is one transaction whose conditional update must find the sending
// as the clerk saw it, else it is refused and nothing is written. Refusals name the
// fields "dateBack", "price" and "amount".
class OutsideRepairs
{
public:
    OutsideRepairs(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // Only a clerk who may use outside services opens the register.
    bool allowed() const;

    OutsideQuery query(const OutsideRequest &request) const;
    // The sendings of one order.
    OutsideQuery ofOrder(qint64 order) const;
    // The caption of a list, as its choice reads.
    static QString caption(OutsideReport report);

    // The sendings after `after` (from the first when none), at most `size`, by sending.
    QList<OutsideRepair> page(const OutsideQuery &query, const OutsideRepair *after, int size);
    // One sending read again; empty when there is none.
    std::optional<OutsideRepair> sending(qint64 id);

    // Records the return; an order still marked as sent out is back in the workshop's
    // hands (state 1), one that changed meanwhile (annulled) keeps its state. A zero
    // price asks first (zeroPriceKey()).
    core::Result<void> recordReturn(const ReturnForm &form, const core::Answers &answers = {});
    static QString zeroPriceKey();

    // The checks and the question of a payment (zeroAmountKey()), before anything else.
    core::Result<void> checkPayment(const OutsidePayment &payment, const core::Answers &answers = {}) const;
    static QString zeroAmountKey();
    // Whether the payment needs the day's exchange rates: an amount in a foreign currency.
    static bool needsRates(const OutsidePayment &payment);
    // Pays the workshop: the sending is marked paid with the amount, and for an amount
    // above zero the cash goes out in its currency and the expense "Външни сервизи" is
    // booked in leva at the day's rate. A zero payment only marks it paid.
    core::Result<void> pay(const OutsidePayment &payment, const std::optional<store::DayRates> &rates,
                           const core::Answers &answers = {});

private:
    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
