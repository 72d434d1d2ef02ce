/*
 * Closes a repair order in two steps, each run as a transaction that is retried on conflict.
 * Report marks the order ready, stores its sums, pays the technician, charges a guarantor and
 * marks a home visit. Pay marks it paid, works out its profit and posts the money to the cash or
 * to a firm's account. Both steps read the order through `order` and screen it through `checked`,
 * then change it with a conditional update; `refusalOf` explains an update that changes nothing. A
 * question from `checked` carries a key, and the caller calls again with that key in the answers,
 * so each question is put once; pay refuses an order not yet reported.
 */
#include "orders/OrderClosing.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Decimal.h"
#include "orders/ClientMessages.h"
#include "orders/WarrantyType.h"
#include "staff/Earnings.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Grounds.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/SettingsStore.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <array>
#include <stdexcept>

namespace orders {

using core::Money;
using store::Query;

namespace {

// Title of every prompt built here.
const QString kMessage = QStringLiteral("Съобщение");

// Warnings point at the fee field unless the caller names another field or none.
core::DomainError warning(const QString &text, const QString &field = QStringLiteral("fee"))
{
    return {text, kMessage, field, core::PromptIcon::Warning};
}

// A question carries the key the caller adds to the answers once the user agrees; its default
// answer is No.
core::DomainError question(const QString &text, const QString &key)
{
    return {text, kMessage, QStringLiteral("fee"), core::PromptIcon::Question, key, core::DefaultAnswer::No};
}

// Warnings about an order's flags name no field.
core::DomainError aboutOrder(qint64 number, const QString &rest)
{
    return warning(QStringLiteral("Поръчка  №%1").arg(number) + rest, {});
}

// Built once and shared by every question.
const QString &continueLine()
{
    static const QString text = QStringLiteral("\nЖелаете ли да продължите?");
    return text;
}

} // namespace

// The order as the closing steps read it, with the registered firm of its client and
// what its technicians earned on it so far.
struct OrderClosing::Order
{
    qint64 number = 0;
    QString client, art, brand, model, serial;
    WarrantyType warranty = WarrantyType::NonWarranty;
    QString guarantor;
    bool ready = false;
    bool paid = false;
    // technicianPay is the sum of the work lines' Pr2; labour and parts depend on whether the
    // order is reported.
    Money parts, labour, technicianPay;
    bool hasWork = false;
    qint64 firmId = 0; // 0: not a registered firm
    Money earned;      // Σ `paymClerks` of the order
    Money fee, total;  // as stored before the event
    QDate received, readyDay;
    // Empty when porState is null.
    std::optional<qint64> state;

    // Every warranty type other than NonWarranty means the client pays nothing.
    bool underWarranty() const { return warranty != WarrantyType::NonWarranty; }
};

OrderClosing::OrderClosing(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                           const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_settings(settings)
    , m_session(session)
{
}

// Keys under which the answers hold the user's consent to each question in `checked`.
QString OrderClosing::zeroTotalKey() { return QStringLiteral("zeroTotal"); }
QString OrderClosing::otherFeeKey() { return QStringLiteral("otherFee"); }
QString OrderClosing::unpaidWorkKey() { return QStringLiteral("unpaidWork"); }

core::DomainError OrderClosing::alreadyReported(qint64 number) { return aboutOrder(number, QStringLiteral(" вече е отчетена!")); }
core::DomainError OrderClosing::alreadyPaid(qint64 number) { return aboutOrder(number, QStringLiteral(" вече е платена!")); }
core::DomainError OrderClosing::notReady(qint64 number) { return aboutOrder(number, QStringLiteral(" не е готова!")); }

core::DomainError OrderClosing::guarantorUnknown(const QString &name)
{
    return warning(QStringLiteral("Гарантът ") + name + QStringLiteral(" не е намерен в доставчиците!"), {});
}

// Reads one order with every figure both steps need in a single query; returns nullopt when the
// number is not stored.
std::optional<OrderClosing::Order> OrderClosing::order(qint64 number)
{
    // Columns 14 to 16 sum the part and work lines, and 17 counts the work lines. Column 18 finds
    // the lowest-id firm whose name equals the trimmed client name by the engine's text
    // comparison. Column 19 sums what staff were already paid on the order.
    Query q(m_db, QStringLiteral(
        "select o.clientNames, o.Art, o.Marka, o.Model, o.Serial, o.TypeWarr, o.WarName, o.ready, o.payed, "
        "o.sumParts, o.sumTrud, o.PorDate, o.readyDate, o.porState, "
        "cast((select coalesce(sum(l.priceLV * l.amnt), 0) from PartsInPor l where l.idPor = o.idPor) as bigint), "
        "cast((select coalesce(sum(j.Pr1), 0) from Jobs_In_Por j where j.idPor = o.idPor) as bigint), "
        "cast((select coalesce(sum(j.Pr2), 0) from Jobs_In_Por j where j.idPor = o.idPor) as bigint), "
        "(select count(*) from Jobs_In_Por j where j.idPor = o.idPor), "
        "(select f.ID from firms f where ")
        + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("f.Name"), QStringLiteral("trim(o.clientNames)"))
        + QStringLiteral(" order by f.ID limit 1), "
                         "cast((select coalesce(sum(p.suma), 0) from paymClerks p where p.noPor = o.idPor) as bigint), "
                         "o.taksa, o.sumAll "
                         "from porychka o where o.idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    Order o;
    o.number = number;
    o.client = q.text(0);
    o.art = q.text(1);
    o.brand = q.text(2);
    o.model = q.text(3);
    o.serial = q.text(4);
    // A code with no warranty type is read as NonWarranty.
    o.warranty = warrantyTypeFromCode(q.integer(5)).value_or(WarrantyType::NonWarranty);
    // Only a guarantor's warranty names anybody.
    o.guarantor = o.warranty == WarrantyType::Guarantor ? q.text(6).trimmed() : QString();
    o.ready = q.boolean(7);
    o.paid = q.boolean(8);
    // Until the report the lines say what the order costs; from then on its stored sums.
    o.parts = o.ready ? q.money(9) : q.money(14);
    o.labour = o.ready ? q.money(10) : q.money(15);
    // Technician pay always comes from the work lines, whether the order is reported or not.
    o.technicianPay = q.money(16);
    o.hasWork = q.integer(17) > 0;
    o.received = q.date(11);
    o.readyDay = q.date(12);
    if (!q.isNull(13))
        o.state = q.integer(13);
    // A blank client name is never taken for a firm, whatever the lookup returned.
    o.firmId = q.isNull(18) || o.client.trimmed().isEmpty() ? 0 : q.integer(18);
    o.earned = q.money(19);
    o.fee = q.money(20);
    o.total = q.money(21);
    return o;
}

// The checks both steps make, in their order; each question is asked once.
core::Result<void> OrderClosing::checked(const Order &order, Money total, const ClosingFigures &figures, bool reporting,
                                         const core::Answers &answers)
{
    // Only an order outside warranty is paid by the client, so only then do the zero-total and fee
    // questions apply.
    const bool clientPays = !order.underWarranty();
    // A negative total is refused outright, before any question, whatever the warranty.
    if (total < Money())
        return warning(QStringLiteral("Не може да отчетете поръчка с отрицателна цена!"));
    const bool zeroTotal = clientPays && total.isZero();
    if (zeroTotal && !answers.contains(zeroTotalKey()))
        return question(reporting ? QStringLiteral("Отчет на поръчка с нулева цена!\nТова вероятно означва отказан ремонт.")
                                        + continueLine()
                                  // The first letter is a Latin "O", as the users have always seen it.
                                  : QStringLiteral("Oбщата цена на поръчката е нулева!") + continueLine(),
                        zeroTotalKey());
    if (figures.fee < Money())
        return warning(QStringLiteral("не може да въвеждате отрицателна стойност за такса!"));
    // On payment a zero total just confirmed needs no word about the fee.
    const bool feeAsked = clientPays && !(zeroTotal && !reporting);
    // The fee is compared with the announced fee held in the settings under Taksa. For example, a
    // fee of 5 against a setting of 10 asks otherFee unless that key is already answered.
    if (feeAsked && figures.fee != m_settings.num(QStringLiteral("Taksa")) && !answers.contains(otherFeeKey()))
        // "Ta" in Latin letters, as the users have always seen it.
        return question(QStringLiteral("Ta") + QStringLiteral("ксата е различна от обявената!") + continueLine(),
                        otherFeeKey());
    // Payment stops here; the labour checks below guard only the report.
    if (!reporting)
        return {};
    if (order.labour < Money())
        return warning(QStringLiteral("Не може да въвеждате отрицателна стойност за цена на труда!"));
    // Work lines that pay the technician nothing raise the unpaidWork question once.
    if (order.hasWork && order.technicianPay.isZero() && !answers.contains(unpaidWorkKey()))
        return question(QStringLiteral("За ремонта е положен труд, а цената на труда е нулева") + continueLine(),
                        unpaidWorkKey());
    return {};
}

// Why the conditional update of the order found nothing to change.
core::DomainError OrderClosing::refusalOf(qint64 number, bool reporting)
{
    // Read apart from the update, to tell the caller why the update changed no row.
    Query q(m_db, QStringLiteral("select ready, payed from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return {QStringLiteral("Няма поръчка с номер %1!").arg(number), kMessage, {}, core::PromptIcon::Warning};
    // The report's update misses only an order already ready, so any row found here means it was
    // reported. On payment, payed tells a paid order from one not yet reported.
    if (reporting)
        return alreadyReported(number);
    return q.boolean(1) ? alreadyPaid(number) : notReady(number);
}

namespace {

Money totalOf(bool warranty, Money parts, Money labour, const ClosingFigures &f)
{
    // A warranty order costs the client nothing. Otherwise parts 30 + labour 20 + fee 5 + outside
    // 0 − discount 2 gives 53, rounded once at the end.
    return warranty ? Money() : (parts + labour + f.fee + f.outside - f.discount).rounded();
}

core::DomainError notAllowed()
{
    return warning(QStringLiteral("Нямате право на това действие!"), {});
}

} // namespace

core::Result<void> OrderClosing::report(const ReportForm &form, const core::Answers &answers)
{
    // The right is checked before any transaction is opened.
    if (!m_session.allows(staff::Right::ReportOrder))
        return notAllowed();
    // The whole lambda runs again on a conflict, so each attempt re-reads the order rather than
    // reusing an earlier read. A return before commit leaves the transaction uncommitted.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        const auto o = order(form.number);
        if (!o)
            return refusalOf(form.number, true);
        // An order read as ready is refused before any question is asked.
        if (o->ready)
            return alreadyReported(form.number);
        // Warranty orders ignore the form's fee, outside work and discount.
        const ClosingFigures figures = o->underWarranty() ? ClosingFigures{{}, {}, {}} : form.figures;
        const Money total = totalOf(o->underWarranty(), o->parts, o->labour, figures);
        if (auto refused = checked(*o, total, figures, true, answers); !refused.ok())
            return refused;
        // The guarantor is charged below: he must be known before anything is written.
        qint64 guarantorId = 0;
        if (!o->guarantor.isEmpty()) {
            // Takes the lowest-id supplier whose name equals the guarantor's, by the engine's text
            // comparison.
            Query g(m_db, QStringLiteral("select id from delivers where ")
                              + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"),
                                                                  QStringLiteral(":name"))
                              + QStringLiteral(" order by id"));
            g.bind(QStringLiteral(":name"), o->guarantor).exec();
            if (!g.next())
                return guarantorUnknown(o->guarantor);
            guarantorId = g.integer(0);
        }

        const QDate today = m_clock.today();
        // The condition ready = false makes the update a claim: if another session reported the
        // order since it was read, no row changes and refusalOf says why. The line sums stored
        // here are what `order` returns for the order once it is reported.
        Query ready(m_db, QStringLiteral("update porychka set ready = :yes, readyDate = :day, idClerk = :clerk, "
                                         "taksa = :fee, sumTrud = :labour, sumParts = :parts, sumAll = :total, "
                                         "codeRep = :rep, codeWar = :war, porState = :state "
                                         "where idPor = :n and ready = :no"));
        ready.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":day"), today)
            .bind(QStringLiteral(":clerk"), form.technicianId)
            .bind(QStringLiteral(":fee"), figures.fee)
            .bind(QStringLiteral(":labour"), o->labour)
            .bind(QStringLiteral(":parts"), o->parts)
            .bind(QStringLiteral(":total"), total)
            .bind(QStringLiteral(":rep"), form.repairCode)
            .bind(QStringLiteral(":war"), form.warrantyCode)
            .bind(QStringLiteral(":state"), code(form.outcome))
            .bind(QStringLiteral(":n"), form.number)
            .bind(QStringLiteral(":no"), false)
            .exec();
        if (ready.rowsAffected() != 1)
            return refusalOf(form.number, true);
        // The audit holds the old and new ready flag and state (null when there was none), the
        // technician, the fee and the total.
        store::recordAudit(m_db, store::AuditEvent::Report, form.number,
                           store::AuditChanges()
                               .set(QStringLiteral("ready"), false, true)
                               .set(QStringLiteral("porState"), o->state ? QJsonValue(*o->state) : QJsonValue(),
                                    code(form.outcome))
                               .added(QStringLiteral("idClerk"), form.technicianId)
                               .changed(QStringLiteral("taksa"), o->fee, figures.fee)
                               .changed(QStringLiteral("sumAll"), o->total, total));

        // The technician earns the work lines' pay only when it is positive and a technician is
        // named.
        if (o->technicianPay > Money() && form.technicianId > 0)
            staff::Earnings(m_db, m_clock)
                .post({staff::EarningOrigin::OrderReported, form.technicianId, o->technicianPay, form.number});

        if (guarantorId > 0) {
            // The guarantor owes the parts at cost and the technician's pay; the claim
            // asks him for the parts and the labour at his prices.
            const Money charged = o->parts + o->technicianPay;
            // For example, parts 40 and technician pay 15 post −55 to the guarantor; nothing is
            // posted when the sum is not positive.
            if (charged > Money())
                store::postSupplierEntry(m_db, {today, m_clock.timeOfDay(), -charged, store::Currency::Leva,
                                                store::grounds::fromOrder(form.number), guarantorId});
            // The claim row starts not ready and holds the parts and labour the order bears.
            Query(m_db, QStringLiteral("insert into otchet_warranties (idPor, idDost, sumParts, sumTrud, ready) "
                                       "values (:n, :guarantor, :parts, :labour, :no)"))
                .bind(QStringLiteral(":n"), form.number)
                .bind(QStringLiteral(":guarantor"), guarantorId)
                .bind(QStringLiteral(":parts"), o->parts)
                .bind(QStringLiteral(":labour"), o->labour)
                .bind(QStringLiteral(":no"), false)
                .exec();
        }

        // A home visit keyed by this order's number, stored as text, is marked visited with the
        // date as text; when there is none, nothing changes.
        Query(m_db, QStringLiteral("update HomeVisit set visited = :yes, idClerk = :clerk, field2 = :day "
                                   "where field1 = :n"))
            .bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":clerk"), form.technicianId)
            .bind(QStringLiteral(":day"), core::dateText(today))
            .bind(QStringLiteral(":n"), QString::number(form.number))
            .exec();
        // The Ready message is queued within the same transaction as the report.
        ClientMessages(m_db, m_clock, m_settings).queue(form.number, MessageKind::Ready);
        tx.commit();
        return {};
    });
}

core::Result<void> OrderClosing::pay(const PaymentForm &form, const core::Answers &answers)
{
    if (!m_session.allows(staff::Right::PayOrder))
        return notAllowed();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        const auto o = order(form.number);
        if (!o)
            return refusalOf(form.number, false);
        // A paid order is refused first, then one not yet reported.
        if (o->paid)
            return alreadyPaid(form.number);
        if (!o->ready)
            return notReady(form.number);
        const bool warranty = o->underWarranty();
        // Warranty orders ignore the form's fee, outside work and discount, so their total is
        // zero.
        const ClosingFigures figures = warranty ? ClosingFigures{{}, {}, {}} : form.figures;
        const Money total = totalOf(warranty, o->parts, o->labour, figures);
        if (auto refused = checked(*o, total, figures, false, answers); !refused.ok())
            return refused;

        // The margin of the parts in each currency they were bought in: the price in leva
        // less the cost turned into leva, back into the cost's currency, summed exactly
        // and rounded once per currency.
        using core::decimal::Wide;
        // A slot's index is the currency's code less one, so codes 1 to 3 fill the three slots;
        // `bought` marks the currencies that have any line.
        std::array<Wide, 3> margins{};
        std::array<bool, 3> bought{};
        Query lines(m_db, QStringLiteral("select l.priceLV, l.amnt, p.inPrice, p.ipVal from PartsInPor l "
                                         "join parts p on p.id = l.idPart where l.idPor = :n order by l.id"));
        lines.bind(QStringLiteral(":n"), form.number).exec();
        while (lines.next()) {
            // A part with no purchase currency is read as code 1, and a code with no currency as
            // leva.
            const auto currency = store::currencyFromCode(lines.isNull(3) ? 1 : lines.integer(3)).value_or(store::Currency::Leva);
            const auto rate = form.rates.levaPerUnit(currency);
            // Every line needs the rate of its currency, so the loop throws before any write when
            // a rate is missing.
            if (!rate)
                throw std::invalid_argument("a part bought in USD or EUR is paid for without the rates of the day");
            const int at = store::code(currency) - 1;
            // Each line adds pieces × (price × 1,000,000 − cost × leva per unit in millionths),
            // which is leva scaled by a million. For example, 2 pieces sold at 10.00 leva that
            // cost 4.00 at a rate of 1.8 add a margin of 5.60 leva.
            margins[at] += Wide(lines.integer(1))
                * (Wide(lines.money(0).units()) * 1000000 - Wide(lines.money(2).units()) * rate->millionths());
            bought[at] = true;
        }
        const QDate today = m_clock.today();
        const QTime now = m_clock.timeOfDay();
        // Labour profit is the labour less what staff were already paid on the order, and it may
        // be negative.
        const Money labourProfit = o->labour - o->earned;
        // The order's profit, in leva scaled by a millionth until it is rounded once.
        Wide profit = Wide((labourProfit + figures.fee - figures.discount).units()) * 1000000;
        QList<store::ProfitAccrual> accruals;
        // The labour accrual is made whenever the labour is positive, even when its profit is not.
        if (o->labour > Money())
            accruals.append({today, store::ProfitSource::LabourInOrder, store::Currency::Leva, labourProfit});
        if (figures.fee > Money())
            accruals.append({today, store::ProfitSource::FeeInOrder, store::Currency::Leva, figures.fee});
        // Goes through leva, USD and EUR in that order, each only when some line was bought in it.
        for (const store::Currency currency : {store::Currency::Leva, store::Currency::Usd, store::Currency::Eur}) {
            const int at = store::code(currency) - 1;
            if (!bought[at])
                continue;
            // A rate was found for every line of this currency, so it is present here.
            const qint64 millionths = form.rates.levaPerUnit(currency)->millionths();
            // Dividing by the rate turns the margin back into the cost's currency, rounded to
            // cents: the 5.60 leva above at 1.8 gives 3.11.
            const Money margin = Money::fromFraction(margins[at], millionths, core::Rounding::ToCents);
            // The rounded margin goes back into leva, so the profit carries each currency's
            // rounding: 3.11 × 1.8 = 5.598.
            profit += Wide(margin.units()) * millionths;
            if (!margin.isZero())
                accruals.append({today, store::ProfitSource::PartsInOrder, currency, margin});
        }
        // The profit is rounded to cents only here, so 5.598 becomes 5.60, and it is stored as
        // Pech.
        const Money pech = Money::fromFraction(profit, 1000000, core::Rounding::ToCents);

        // The update claims an order that is still reported and unpaid, and it sets a state only
        // when none is stored.
        Query paid(m_db, QStringLiteral("update porychka set payed = :yes, payDate = :day, taksa = :fee, sumTrud = :labour, "
                                        "sumParts = :parts, sumAll = :total, idIzdal = :clerk, Pech = :pech, "
                                        "porState = coalesce(porState, :repaired) "
                                        "where idPor = :n and ready = :ready and payed = :no"));
        paid.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":day"), today)
            .bind(QStringLiteral(":fee"), figures.fee)
            .bind(QStringLiteral(":labour"), o->labour)
            .bind(QStringLiteral(":parts"), o->parts)
            .bind(QStringLiteral(":total"), total)
            .bind(QStringLiteral(":clerk"), m_session.clerkId)
            .bind(QStringLiteral(":pech"), pech)
            .bind(QStringLiteral(":repaired"), code(OrderState::Repaired))
            .bind(QStringLiteral(":n"), form.number)
            .bind(QStringLiteral(":ready"), true)
            .bind(QStringLiteral(":no"), false)
            .exec();
        if (paid.rowsAffected() != 1)
            return refusalOf(form.number, false);
        store::AuditChanges paidChanges;
        paidChanges.set(QStringLiteral("payed"), false, true)
            .changed(QStringLiteral("taksa"), o->fee, figures.fee)
            .changed(QStringLiteral("sumAll"), o->total, total);
        if (!figures.discount.isZero())
            paidChanges.added(QStringLiteral("discount"), figures.discount);
        // The audit names where a positive total went: the firm's account when a firm pays on
        // account, otherwise the cash.
        if (!warranty && total > Money())
            paidChanges.added(form.onAccount && o->firmId > 0 ? QStringLiteral("payClient") : QStringLiteral("kasa"), total);
        store::recordAudit(m_db, store::AuditEvent::Payment, form.number, paidChanges);

        store::accrueProfits(m_db, accruals);
        // Warranty orders post no money and no discount.
        if (!warranty) {
            if (total > Money()) {
                if (form.onAccount && o->firmId > 0)
                    store::postClientEntry(m_db, {today, now, total, store::Currency::Leva,
                                                  store::grounds::fromOrder(form.number), o->firmId});
                else
                    store::postCashEntry(m_db, {today, now, total, store::Currency::Leva,
                                                QStringLiteral("Плащане поръчка №%1").arg(form.number), m_session.clerkId});
                // For a non-warranty order with a positive total, a firm client gets a payNoFact
                // line whether it paid on account or in cash.
                if (o->firmId > 0)
                    Query(m_db, QStringLiteral("insert into payNoFact (idClient, data, opis, suma) "
                                               "values (:firm, :day, :text, :total)"))
                        .bind(QStringLiteral(":firm"), o->firmId)
                        .bind(QStringLiteral(":day"), today)
                        .bind(QStringLiteral(":text"), QStringLiteral("Ремонт - сервизна поръчка № %1").arg(form.number))
                        .bind(QStringLiteral(":total"), total)
                        .exec();
            }
            const QString note = o->client + QStringLiteral(" - поръчка %1").arg(form.number);
            // A positive discount is booked as an expense; a negative one is booked as an income
            // of its size.
            if (figures.discount > Money())
                store::postTypedExpense(m_db, {today, store::kOrderDiscountsExpense, figures.discount, note});
            else if (figures.discount < Money())
                store::postTypedIncome(m_db, {today, store::kOrderCorrectionsIncome, -figures.discount, note});
        }

        if (o->firmId > 0) {
            // The hand-over protocol of a firm's device; its number is given later.
            Query replaced(m_db, QStringLiteral("select newSN from replaceSN where idPor = :n and oldSN = :serial "
                                                "order by id desc limit 1"));
            replaced.bind(QStringLiteral(":n"), form.number).bind(QStringLiteral(":serial"), o->serial).exec();
            const QString newSerial = replaced.next() ? replaced.text(0) : QStringLiteral(" ");
            Query protocol(m_db, QStringLiteral("insert into Protocols (idPor, idClient, ProtNo, Ured, oldSN, newSN, "
                                                "porDate, readyDate, payDate, porState, suma, warName) values "
                                                "(:n, :firm, 0, :device, :old, :new, :received, :ready, :paid, :state, "
                                                ":total, :guarantor)"));
            protocol.bind(QStringLiteral(":n"), form.number)
                .bind(QStringLiteral(":firm"), o->firmId)
                .bind(QStringLiteral(":device"), o->art + u' ' + o->brand + u' ' + o->model)
                .bind(QStringLiteral(":old"), o->serial)
                .bind(QStringLiteral(":new"), newSerial);
            // Dates that are not valid are stored as null.
            for (const auto &[placeholder, day] : {std::pair{QStringLiteral(":received"), o->received},
                                                   std::pair{QStringLiteral(":ready"), o->readyDay},
                                                   std::pair{QStringLiteral(":paid"), today}}) {
                if (day.isValid())
                    protocol.bind(placeholder, day);
                else
                    protocol.bindNull(placeholder);
            }
            // An order with no state is recorded as repaired, as the update above stores it; when
            // there is no guarantor, a single space is stored.
            protocol.bind(QStringLiteral(":state"), o->state.value_or(code(OrderState::Repaired)))
                .bind(QStringLiteral(":total"), total)
                .bind(QStringLiteral(":guarantor"), o->guarantor.isEmpty() ? QStringLiteral(" ") : o->guarantor)
                .exec();
        }
        // The Paid message is queued within the same transaction as the payment.
        ClientMessages(m_db, m_clock, m_settings).queue(form.number, MessageKind::Paid);
        tx.commit();
        return {};
    });
}

} // namespace orders
