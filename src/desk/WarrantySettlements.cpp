/*
 * Reads the guarantors and their warranty claims, and records the settlement of a claim. claims()
 * and claim() share one column list and readClaim(), so every claim is decoded the same way.
 * settle() first checks the right, the amounts and a total that differs from the claim. It then
 * runs one transaction under retryOnConflict: it reads the claim again, marks it settled, corrects
 * the technician's earnings and posts the cash. It also closes the guarantor's account for the
 * order and accrues the profit difference.
 */
#include "desk/WarrantySettlements.h"

#include "core/Clock.h"
#include "core/Rate.h"
#include "staff/Earnings.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Grounds.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace desk {

using core::Money;

namespace {

const QString kMessage = QStringLiteral("Съобщение");

// Each refusal here is a message with a warning icon; the field, when given, names the input it
// concerns.
core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, kMessage, field, core::PromptIcon::Warning};
}

// The left join still lists a claim whose order row is missing; client and device then read as
// null.
const QString kColumns = QStringLiteral(
    "select w.id, w.idPor, w.idDost, w.sumParts, w.sumTrud, w.ready, w.otchParts, w.otchTrud, w.otchDate, "
    "p.clientNames, p.Marka, p.Model from otchet_warranties w left join porychka p on p.idPor = w.idPor");

WarrantyClaim readClaim(const store::Query &q)
{
    WarrantyClaim c;
    c.id = q.integer(0);
    c.order = q.integer(1);
    c.guarantorId = q.integer(2);
    // Null amounts read as zero and a null date reads as an invalid QDate, which the fields'
    // zero-while-unsettled rule expects.
    c.claimedParts = q.isNull(3) ? Money() : q.money(3);
    c.claimedLabour = q.isNull(4) ? Money() : q.money(4);
    c.settled = q.boolean(5);
    c.settledParts = q.isNull(6) ? Money() : q.money(6);
    c.settledLabour = q.isNull(7) ? Money() : q.money(7);
    c.settledOn = q.isNull(8) ? QDate() : q.date(8);
    c.client = q.isNull(9) ? QString() : q.text(9);
    // Make and model are joined by one space and trimmed, so a missing half leaves no stray space,
    // and both missing give an empty string.
    c.device = QString((q.isNull(10) ? QString() : q.text(10)) + u' ' + (q.isNull(11) ? QString() : q.text(11))).trimmed();
    return c;
}

// The technician of the order, as the settlement corrects his share.
struct Technician
{
    qint64 id = 0;
    int percent = 0;
    bool active = false;
};

// Returns no value when the order is missing or has no matching clerk. A null percent reads as 0
// and a null active flag as false, and settle() makes no correction in either case.
std::optional<Technician> technicianOf(store::Database &db, qint64 order)
{
    store::Query q(db, QStringLiteral("select c.id, c.Percent, c.Active from porychka p "
                                      "join clerks c on c.id = p.idClerk where p.idPor = :n"));
    q.bind(QStringLiteral(":n"), order).exec();
    if (!q.next())
        return std::nullopt;
    return Technician{q.integer(0), q.isNull(1) ? 0 : int(q.integer(1)), !q.isNull(2) && q.boolean(2)};
}

} // namespace

std::optional<Money> WarrantyClaim::settledTotal() const
{
    // Empty while unsettled, so callers can tell an unsettled claim from one settled at zero.
    return settled ? std::optional(settledParts + settledLabour) : std::nullopt;
}

std::optional<Money> WarrantyClaim::difference() const
{
    // For example, a claim of 150.00 settled at 140.00 gives -10.00.
    return settled ? std::optional(settledParts + settledLabour - claimed()) : std::nullopt;
}

WarrantySettlements::WarrantySettlements(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

bool WarrantySettlements::allowed() const
{
    return m_session.allows(staff::Right::SupplierTransactions);
}

QList<Guarantor> WarrantySettlements::guarantors()
{
    store::Query q(m_db, QStringLiteral("select id, Name from delivers where Garant = :yes order by id"));
    q.bind(QStringLiteral(":yes"), true).exec();
    QList<Guarantor> out;
    while (q.next())
        out.append({q.integer(0), q.isNull(1) ? QString() : q.text(1)});
    return out;
}

QString WarrantySettlements::caption(ClaimList list)
{
    switch (list) {
    case ClaimList::Unsettled:
        return QStringLiteral("Неотчетени гаранции");
    case ClaimList::SettledInPeriod:
        return QStringLiteral("Отчетени гаранции за период");
    case ClaimList::All:
        break;
    }
    // All falls through to the general caption.
    return QStringLiteral("Всички гаранции");
}

QList<WarrantyClaim> WarrantySettlements::claims(const ClaimRequest &request)
{
    // Every list is limited to the guarantor; All adds no other filter.
    QString sql = kColumns + QStringLiteral(" where w.idDost = :g");
    const bool settledList = request.list == ClaimList::SettledInPeriod;
    if (request.list == ClaimList::Unsettled)
        sql += QStringLiteral(" and w.ready = :no");
    if (settledList) {
        sql += QStringLiteral(" and w.ready = :yes");
        if (request.from.isValid())
            sql += QStringLiteral(" and w.otchDate >= :from");
        // The upper end is always bound, so a SettledInPeriod request with no dates lists every
        // claim settled up to today.
        sql += QStringLiteral(" and w.otchDate <= :until");
    }
    store::Query q(m_db, sql + QStringLiteral(" order by w.id"));
    q.bind(QStringLiteral(":g"), request.guarantorId);
    if (request.list == ClaimList::Unsettled)
        q.bind(QStringLiteral(":no"), false);
    if (settledList) {
        q.bind(QStringLiteral(":yes"), true);
        if (request.from.isValid())
            q.bind(QStringLiteral(":from"), request.from);
        // Without an until date, today from the clock closes the period.
        q.bind(QStringLiteral(":until"), request.until.isValid() ? request.until : m_clock.today());
    }
    q.exec();
    QList<WarrantyClaim> out;
    while (q.next())
        out.append(readClaim(q));
    return out;
}

std::optional<WarrantyClaim> WarrantySettlements::claim(qint64 id)
{
    store::Query q(m_db, kColumns + QStringLiteral(" where w.id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readClaim(q);
}

// settle() looks for this key in the answers to know the user agreed to a total that differs from
// the claim.
QString WarrantySettlements::otherTotalKey()
{
    return QStringLiteral("otherTotal");
}

core::Result<void> WarrantySettlements::settle(const Settlement &form, const core::Answers &answers)
{
    if (!allowed())
        return warning(QStringLiteral("Нямате право на това действие!"));
    // The field names the input to focus: parts when parts is negative, labour otherwise.
    if (!form.acceptable())
        return warning(QStringLiteral("Не може да въвеждате отрицателна стойност!"),
                       form.parts.isNegative() ? QStringLiteral("parts") : QStringLiteral("labour"));
    // A first check outside the transaction, so the user is never asked about the total of a claim
    // that is already settled. The same check is repeated inside.
    const auto seen = claim(form.claimId);
    const auto settledElsewhere = [] {
        return warning(QStringLiteral("Тази гаранция вече е отчетена от друго работно място!"));
    };
    if (!seen || seen->settled)
        return settledElsewhere();
    // A total that differs from the claim returns a question, and the caller calls again with
    // otherTotalKey() among the answers. For example, a claim of 100 + 50 settled at 100 + 40
    // stops here the first time.
    if (form.total() != seen->claimed() && !answers.contains(otherTotalKey()))
        return core::DomainError{QStringLiteral("Сумата на отчета е различна от очакваната!\nЖелаете ли да продължите?"),
                                 kMessage, {}, core::PromptIcon::Question, otherTotalKey(), core::DefaultAnswer::Yes};

    // The event runs through retryOnConflict, and everything it depends on, the date and time
    // included, is read inside it.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        const QDate today = m_clock.today();
        const QTime now = m_clock.timeOfDay();
        // The claim as it is now: the amounts are read again inside the event.
        const auto c = claim(form.claimId);
        if (!c || c->settled)
            return settledElsewhere();
        store::Query settled(m_db, QStringLiteral("update otchet_warranties set otchParts = :parts, otchTrud = :labour, "
                                                  "otchDate = :day, ready = :yes where id = :id and ready = :no"));
        settled.bind(QStringLiteral(":parts"), form.parts)
            .bind(QStringLiteral(":labour"), form.labour)
            .bind(QStringLiteral(":day"), today)
            .bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":id"), form.claimId)
            .bind(QStringLiteral(":no"), false);
        // The ready = :no condition makes the update its own guard. If another workstation settled
        // the claim after the reread, no row changes and the method returns before any other row
        // is written or committed.
        if (settled.exec().rowsAffected() != 1)
            return settledElsewhere();

        // The technician's share follows the labour the guarantor accepted: S is his
        // percentage of it, E what his rows for the order already give him.
        Money correction;
        // Only a change in labour moves the technician's share; the parts amount never affects it.
        if (form.labour != c->claimedLabour) {
            const auto technician = technicianOf(m_db, c->order);
            if (technician && technician->active && technician->percent > 0) {
                store::Query e(m_db, QStringLiteral("select coalesce(sum(suma), 0) from paymClerks "
                                                    "where noPor = :n and idClerk = :clerk"));
                e.bind(QStringLiteral(":n"), c->order).bind(QStringLiteral(":clerk"), technician->id).exec();
                const Money earned = e.next() ? e.money(0) : Money();
                // For example, labour settled at 40.00 with a 30 percent technician gives a share
                // of 12.00. If his rows already give him 15.00, the correction is -3.00, and it is
                // posted as a WarrantyCorrection earning.
                const Money share = form.labour.percent(core::Rate::fromWhole(technician->percent), core::Rounding::ToCents);
                correction = share - earned;
                if (!correction.isZero())
                    staff::Earnings(m_db, m_clock)
                        .post({staff::EarningOrigin::WarrantyCorrection, technician->id, correction, c->order});
            }
        }

        // Rows of no amount are not written: a guarantor who accepted nothing brings no
        // cash, and his account only takes the correction.
        if (!form.total().isZero())
            store::postCashEntry(m_db, {.day = today,
                                        .time = now,
                                        .amount = form.total(),
                                        .currency = store::Currency::Leva,
                                        .ground = QStringLiteral("Отчет гаранционна поръчка №") + QString::number(c->order),
                                        .clerkId = m_session.clerkId});

        // What the order report charged the guarantor for this order: the two rows
        // written here bring it back to zero.
        store::Query b(m_db, QStringLiteral("select coalesce(sum(Suma), 0) from payments "
                                            "where idDost = :g and Notes = :ground and idVal = :leva"));
        b.bind(QStringLiteral(":g"), c->guarantorId)
            .bind(QStringLiteral(":ground"), store::grounds::fromOrder(c->order))
            .bind(QStringLiteral(":leva"), store::code(store::Currency::Leva))
            .exec();
        // The sum is negated to give what was charged: rows summing to -150.00 give 150.00.
        const Money charged = b.next() ? -b.money(0) : Money();
        const QString number = QString::number(c->order);
        // The repayment row equals the accepted total and is skipped when that total is zero.
        if (!form.total().isZero())
            store::postSupplierEntry(m_db, {.day = today,
                                            .time = now,
                                            .amount = form.total(),
                                            .currency = store::Currency::Leva,
                                            .ground = QStringLiteral("Погасяване задължение по поръчка №") + number,
                                            .supplierId = c->guarantorId});
        // Together the two rows add up to the amount charged. For example, with 150.00 charged and
        // 140.00 accepted, they are 140.00 and a correction of 10.00; with nothing accepted, only
        // the correction row of 150.00 is written.
        if (charged != form.total())
            store::postSupplierEntry(m_db, {.day = today,
                                            .time = now,
                                            .amount = charged - form.total(),
                                            .currency = store::Currency::Leva,
                                            .ground = QStringLiteral("Корекция задължение по поръчка №") + number,
                                            .supplierId = c->guarantorId});

        // The difference against the claim is profit; the share corrected now lowers it
        // only when the order is paid already (its payment counted the share as it was),
        // a later payment counts every row of the share, the correction included.
        store::Query paid(m_db, QStringLiteral("select payed from porychka where idPor = :n"));
        paid.bind(QStringLiteral(":n"), c->order).exec();
        // A null paid flag counts as unpaid.
        const bool orderPaid = paid.next() && !paid.isNull(0) && paid.boolean(0);
        // For example, a claim of 100 + 50 settled at 100 + 40, with a -3.00 correction on a paid
        // order, gives 0 + (-10) - (-3) = -7.00. On an unpaid order it gives -10.00.
        const Money profit = (form.parts - c->claimedParts) + (form.labour - c->claimedLabour)
            - (orderPaid ? correction : Money());
        if (!profit.isZero())
            store::accrueProfit(m_db, {today, store::ProfitSource::WarrantyOrders, store::Currency::Leva, profit});
        // Commits only after all rows are written; every early return above leaves the transaction
        // uncommitted.
        t.commit();
        return {};
    });
}

} // namespace desk
