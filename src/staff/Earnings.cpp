/*
 * Writes and sums `paymClerks` rows. post turns an Earning into one row dated by the clock, with
 * the sign its origin needs. ofOrder totals an order's rows across all clerks. reverseOrder
 * combines the two inside its own transaction to cancel what an order paid out.
 */
#include "staff/Earnings.h"

#include "core/Clock.h"
#include "store/Query.h"
#include "store/Transaction.h"

namespace staff {

Earnings::Earnings(store::Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

void Earnings::post(const Earning &earning)
{
    // Advances and deductions are entered positive and stored negated; an advance of 50.00 is
    // written as -50.00.
    const bool paidOut = earning.origin == EarningOrigin::Advance || earning.origin == EarningOrigin::Deduction;
    const QDate today = m_clock.today();
    store::Query insert(m_db, QStringLiteral("insert into paymClerks (idClerk, data, mesec, godina, suma, noPor, payed, "
                                             "notes) values (:clerk, :day, :month, :year, :amount, :order, :paid, :notes)"));
    insert.bind(QStringLiteral(":clerk"), earning.clerkId)
        .bind(QStringLiteral(":day"), today)
        .bind(QStringLiteral(":month"), today.month())
        .bind(QStringLiteral(":year"), today.year())
        .bind(QStringLiteral(":amount"), paidOut ? -earning.amount : earning.amount)
        .bind(QStringLiteral(":paid"), false)
        .bind(QStringLiteral(":notes"), earningNote(earning.origin, earning.reason));
    // Rows with no order keep noPor null, so ofOrder never counts them.
    if (earning.order)
        insert.bind(QStringLiteral(":order"), *earning.order);
    else
        insert.bindNull(QStringLiteral(":order"));
    insert.exec();
}

core::Money Earnings::ofOrder(qint64 orderNumber)
{
    store::Query q(m_db, QStringLiteral("select coalesce(sum(suma), 0) from paymClerks where noPor = :order"));
    q.bind(QStringLiteral(":order"), orderNumber).exec();
    return q.next() ? q.money(0) : core::Money();
}

std::optional<core::Money> Earnings::reverseOrder(qint64 orderNumber, qint64 clerkId)
{
    store::Transaction t(m_db);
    // Rows of 40.00 and -10.00 give 30.00, so a row of -30.00 is posted and the order then sums to
    // 0; post keeps that sign, since OrderAnnulled is not negated.
    const core::Money earned = ofOrder(orderNumber);
    // A total of zero or below has nothing to take back, for example after an earlier reversal of
    // the same order.
    const bool takesBack = earned > core::Money();
    if (takesBack)
        post({EarningOrigin::OrderAnnulled, clerkId, -earned, orderNumber});
    t.commit(); // also when nothing was written: inside a caller's event, a part left open would undo it
    return takesBack ? std::optional(earned) : std::nullopt;
}

} // namespace staff
