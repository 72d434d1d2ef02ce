#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "orders/OrderState.h"
#include "store/Postings.h"

#include <QString>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store {
class Database;
class SettingsStore;
} // namespace store

namespace orders {

// What the user typed on the order screen. Parts, labour and the technician's pay come
// from the order's own lines; the total follows from them, the fee, the outside work
// and the discount (nothing for a warranty order).
struct ClosingFigures
{
    core::Money fee;
    core::Money outside;
    core::Money discount;
};

struct ReportForm
{
    qint64 number = 0;
    qint64 technicianId = 0; // 0: the outside workshop
    OrderState outcome = OrderState::Repaired;
    QString repairCode;      // `codeRep`, `codeWar`: the brand's code lists
    QString warrantyCode;
    ClosingFigures figures;
};

struct PaymentForm
{
    qint64 number = 0;
    ClosingFigures figures;
    bool onAccount = false; // a registered firm's order put on its account
    store::DayRates rates;  // needed where a part was bought in USD or EUR
};

// The two steps that close a repair order: the report ("ready"), which fixes what was
// done and credits the technician and the guarantor's claim, and the payment, which
// takes the money and books the profit. Each is one transaction; an order reported or
// paid meanwhile (also at another workstation) is refused with nothing written.
class OrderClosing
{
public:
    OrderClosing(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                 const staff::Session &session);

    // The questions the user answers before the event (their confirm keys).
    static QString zeroTotalKey();
    static QString otherFeeKey();
    static QString unpaidWorkKey();

    core::Result<void> report(const ReportForm &form, const core::Answers &answers = {});
    core::Result<void> pay(const PaymentForm &form, const core::Answers &answers = {});

    static core::DomainError alreadyReported(qint64 number);
    static core::DomainError alreadyPaid(qint64 number);
    static core::DomainError notReady(qint64 number);
    static core::DomainError guarantorUnknown(const QString &name);

private:
    struct Order;
    std::optional<Order> order(qint64 number);
    core::Result<void> checked(const Order &order, core::Money total, const ClosingFigures &figures, bool reporting,
                               const core::Answers &answers);
    core::DomainError refusalOf(qint64 number, bool reporting);

    store::Database &m_db;
    const core::Clock &m_clock;
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
};

} // namespace orders
