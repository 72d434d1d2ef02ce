#pragma once

#include "core/Money.h"
#include "staff/EarningOrigin.h"

#include <QString>
#include <optional>

namespace core { class Clock; }
namespace store { class Database; }

namespace staff {

// One amount a clerk earned or received, as the event that causes it knows it.
struct Earning
{
    EarningOrigin origin;
    qint64 clerkId = 0;
    // As earned or typed, positive; the row takes the sign its origin gives it (an
    // advance or a deduction is paid out, so it is stored below zero). A warranty
    // correction may be either way and is stored as given.
    core::Money amount;
    std::optional<qint64> order = {}; // the repair order it comes from
    QString reason = {};              // the reason typed, for deductions and bonuses
};

// The clerks' earnings rows (`paymClerks`), written one way by every event that makes
// them: the order report, quick services, an annulled order, warranty settlements and
// the payroll entries. Each write joins the transaction of its event.
class Earnings
{
public:
    Earnings(store::Database &db, const core::Clock &clock);

    // One row dated today, in today's month, not yet paid.
    void post(const Earning &earning);

    // An annulled order takes back what its rows gave (their total, when above zero),
    // from the clerk it names: the amount taken back, none when there was nothing to take.
    std::optional<core::Money> reverseOrder(qint64 orderNumber, qint64 clerkId);

    // The total of the rows of one order.
    core::Money ofOrder(qint64 orderNumber);

private:
    store::Database &m_db;
    const core::Clock &m_clock;
};

} // namespace staff
