/*
 * Keeps the register of devices sent to outside workshops: it builds the lists, reads them a page
 * at a time, rereads single sendings, and records returns and workshop payments. query and ofOrder
 * only fill an OutsideQuery with a caption, condition texts and bound values, and page turns those
 * into one statement ordered by sending id. recordReturn and pay check their input first. A zero
 * amount comes back as a keyed question, and the caller repeats the call with that key in the
 * answers. Each write then runs in a retried transaction whose conditional update must change
 * exactly one row, else a warning is returned before commit.
 */
#include "desk/OutsideRepairs.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/OrderState.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace desk {

namespace {

const QString kMessage = QStringLiteral("Съобщение");

// Every refusal shares the same caption and warning icon, and the field says which input gets the
// focus.
core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, kMessage, field, core::PromptIcon::Warning};
}

core::DomainError notAllowed()
{
    return warning(QStringLiteral("Нямате право да работите с външни сервизи!"));
}

// The key tells a repeated call that the question was answered. Because the default answer is No,
// a clerk who just confirms the prompt does not go on.
core::DomainError zeroQuestion(const QString &field, const QString &key, core::PromptIcon icon)
{
    return core::DomainError{QStringLiteral("Въвели сте нулева стойност!\nЖелаете ли да продължите?"),
                             QStringLiteral("Внимание"), field, icon, key, core::DefaultAnswer::No};
}

// The column order is the index order readRow reads. The left join keeps a sending whose order row
// is missing, and its p columns then read as empty.
const QString kColumns = QStringLiteral(
    "select e.id, e.idPor, e.DateSend, e.DateBack, e.back, e.success, e.payed, e.Price, e.idVal, e.Contragent, "
    "e.Adres, p.Marka, p.Model, p.Serial, p.clientNames, p.clientPhones, p.Defect, p.porState "
    "from externals e left join porychka p on p.idPor = e.idPor");

OutsideRepair readRow(const store::Query &q)
{
    OutsideRepair r;
    r.id = q.integer(0);
    r.order = q.integer(1);
    r.sent = q.date(2);
    r.back = q.date(3);
    r.returned = q.boolean(4);
    r.repaired = q.boolean(5);
    r.paid = q.boolean(6);
    r.price = q.money(7);
    r.currency = store::currencyFromCode(q.integer(8)); // none for null (0)
    r.workshop = q.text(9);
    r.address = q.text(10);
    // Brand and model are joined by a space and trimmed, so a brand with an empty model shows the
    // brand alone.
    r.device = QString(q.text(11) + u' ' + q.text(12)).trimmed();
    r.serial = q.text(13);
    r.client = q.text(14);
    r.phones = q.text(15);
    r.defect = q.text(16);
    r.orderState = int(q.integer(17));
    return r;
}

// What a return or a payment needs of the sending, read in its transaction.
struct SendingFacts
{
    qint64 order = 0;
    QDate sent;
    QString workshop;
};

// Reads only what a return or payment needs. It is empty when no sending has that id, for example
// when another workstation deleted it.
std::optional<SendingFacts> sendingFacts(store::Database &db, qint64 id)
{
    store::Query q(db, QStringLiteral("select idPor, DateSend, Contragent from externals where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return SendingFacts{q.integer(0), q.date(1), q.text(2)};
}

core::DomainError noSuchSending()
{
    return warning(QStringLiteral("Няма такова изпращане! Обновете списъка."));
}

} // namespace

OutsideRepairs::OutsideRepairs(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

bool OutsideRepairs::allowed() const
{
    return m_session.allows(staff::Right::OutsideServices);
}

// The switch covers every enumerator, so the empty text only comes from a value outside the enum.
QString OutsideRepairs::caption(OutsideReport report)
{
    switch (report) {
    case OutsideReport::NotBack:
        return QStringLiteral("Невърнати уреди");
    case OutsideReport::RepairedUnpaid:
        return QStringLiteral("Върнати ремонтирани, неизплатени");
    case OutsideReport::Sent:
        return QStringLiteral("Всички изпратени уреди");
    case OutsideReport::Returned:
        return QStringLiteral("Всички върнати уреди");
    }
    return {};
}

// NotBack and RepairedUnpaid ignore the period. Sent filters by send date, and Returned filters by
// return date after requiring back = true.
OutsideQuery OutsideRepairs::query(const OutsideRequest &request) const
{
    OutsideQuery q;
    q.m_caption = caption(request.report);
    // Each end of the period is optional and adds its own caption text, condition and value. For a
    // request with only from, the caption gains one " от дата …" part and one ">= :from"
    // condition.
    const auto period = [&](const QString &column) {
        if (request.from.isValid()) {
            q.m_caption += QStringLiteral(" от дата ") + core::dateText(request.from);
            q.m_conditions << column + QStringLiteral(" >= :from");
            q.m_values.append({QStringLiteral(":from"), request.from});
        }
        if (request.until.isValid()) {
            q.m_caption += QStringLiteral(" до дата ") + core::dateText(request.until);
            q.m_conditions << column + QStringLiteral(" <= :until");
            q.m_values.append({QStringLiteral(":until"), request.until});
        }
    };
    // The states are written out, not bound, so that the engines see the indexes they match.
    switch (request.report) {
    case OutsideReport::NotBack:
        q.m_conditions << QStringLiteral("e.back = false");
        break;
    case OutsideReport::RepairedUnpaid:
        q.m_conditions << QStringLiteral("e.payed = false") << QStringLiteral("e.success = true");
        break;
    case OutsideReport::Sent:
        period(QStringLiteral("e.DateSend"));
        break;
    case OutsideReport::Returned:
        q.m_conditions << QStringLiteral("e.back = true");
        period(QStringLiteral("e.DateBack"));
        break;
    }
    return q;
}

OutsideQuery OutsideRepairs::ofOrder(qint64 order) const
{
    OutsideQuery q;
    q.m_caption = QStringLiteral("Поръчка № ") + QString::number(order);
    q.m_conditions << QStringLiteral("e.idPor = :order");
    q.m_values.append({QStringLiteral(":order"), order});
    return q;
}

// Keyset paging: after is the last row of the previous page, so the next page starts at the first
// id above it. Rows inserted below that id while the clerk scrolls are not shown.
QList<OutsideRepair> OutsideRepairs::page(const OutsideQuery &query, const OutsideRepair *after, int size)
{
    QStringList conditions = query.m_conditions;
    if (after)
        conditions << QStringLiteral("e.id > :after");
    QString sql = kColumns;
    // A Sent or Returned list without a period still has conditions, but a Sent list with neither
    // date has none and reads the whole table.
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by e.id limit :limit");
    store::Query q(m_db, sql);
    // Values are bound by type: a QDate as a date, anything else as a 64-bit integer. Only dates
    // and integer keys such as the order number fit this.
    for (const auto &[placeholder, value] : query.m_values) {
        if (value.typeId() == QMetaType::QDate)
            q.bind(placeholder, value.toDate());
        else
            q.bind(placeholder, value.toLongLong());
    }
    if (after)
        q.bind(QStringLiteral(":after"), after->id);
    q.bind(QStringLiteral(":limit"), size).exec();
    QList<OutsideRepair> out;
    while (q.next())
        out.append(readRow(q));
    return out;
}

std::optional<OutsideRepair> OutsideRepairs::sending(qint64 id)
{
    store::Query q(m_db, kColumns + QStringLiteral(" where e.id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

QString OutsideRepairs::zeroPriceKey()
{
    return QStringLiteral("zeroPrice");
}

QString OutsideRepairs::zeroAmountKey()
{
    return QStringLiteral("zeroAmount");
}

// Checks run in order: right, existence, date, price. A return on the send day itself passes the
// date check, and an invalid day is refused as well.
core::Result<void> OutsideRepairs::recordReturn(const ReturnForm &form, const core::Answers &answers)
{
    if (!allowed())
        return notAllowed();
    const auto facts = sendingFacts(m_db, form.id);
    if (!facts)
        return noSuchSending();
    const QString dayField = QStringLiteral("dateBack");
    if (!form.day.isValid() || form.day < facts->sent)
        return warning(QStringLiteral("Датата на връщане е предишна спрямо датата на изпращане!"), dayField);
    const QString priceField = QStringLiteral("price");
    // For a repaired return an empty price counts as zero and so leads to the zero-price question.
    // An unrepaired return always stores zero.
    const core::Money price = form.repaired ? form.price.value_or(core::Money()) : core::Money();
    if (form.repaired) {
        if (price.isNegative())
            return warning(QStringLiteral("Не може да въвеждате отрицателно число!"), priceField);
        if (price.isZero() && !answers.contains(zeroPriceKey()))
            return zeroQuestion(priceField, zeroPriceKey(), core::PromptIcon::Warning);
    }
    // The lambda may run more than once, and each run opens its own transaction. Facts read before
    // it are reused by every attempt.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // An unrepaired device leaves nothing owed: it counts as paid, at no price.
        store::Query back(m_db, QStringLiteral("update externals set back = :yes, DateBack = :day, success = :repaired, "
                                               "payed = :paid, Price = :price, idVal = :currency "
                                               "where id = :id and back = :no"));
        back.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":day"), form.day)
            .bind(QStringLiteral(":repaired"), form.repaired)
            .bind(QStringLiteral(":paid"), !form.repaired)
            .bind(QStringLiteral(":price"), price)
            .bind(QStringLiteral(":id"), form.id)
            .bind(QStringLiteral(":no"), false);
        // An unrepaired return leaves the currency null, which readRow reads back as no currency.
        if (form.repaired)
            back.bind(QStringLiteral(":currency"), store::code(form.currency));
        else
            back.bindNull(QStringLiteral(":currency"));
        // The back = false condition makes a second return of the same sending change no rows. The
        // warning is returned before commit.
        if (back.exec().rowsAffected() != 1)
            return warning(QStringLiteral("Връщането на този уред вече е отбелязано от друго работно място!"));
        // Only an order still in the sent-out state moves to registered. No row count is checked,
        // so an order in another state is left as it is without a refusal.
        store::Query(m_db, QStringLiteral("update porychka set porState = :registered where idPor = :order "
                                          "and porState = :sent"))
            .bind(QStringLiteral(":registered"), orders::code(orders::OrderState::Registered))
            .bind(QStringLiteral(":order"), facts->order)
            .bind(QStringLiteral(":sent"), orders::code(orders::OrderState::SentOut))
            .exec();
        t.commit();
        return {};
    });
}

// Const and free of writes, so a dialog can run it before fetching rates. An empty amount counts
// as zero.
core::Result<void> OutsideRepairs::checkPayment(const OutsidePayment &payment, const core::Answers &answers) const
{
    if (!allowed())
        return notAllowed();
    const QString field = QStringLiteral("amount");
    const core::Money amount = payment.amount.value_or(core::Money());
    if (amount.isNegative())
        return warning(QStringLiteral("Не можете да въвеждате отрицателна стойност!"), field);
    if (amount.isZero() && !answers.contains(zeroAmountKey()))
        return zeroQuestion(field, zeroAmountKey(), core::PromptIcon::Question);
    return {};
}

// A leva payment, or a zero or empty amount, needs no rates. For example, a zero payment in euro
// returns false.
bool OutsideRepairs::needsRates(const OutsidePayment &payment)
{
    return payment.currency != store::Currency::Leva && payment.amount.value_or(core::Money()) > core::Money();
}

core::Result<void> OutsideRepairs::pay(const OutsidePayment &payment, const std::optional<store::DayRates> &rates,
                                       const core::Answers &answers)
{
    if (auto checked = checkPayment(payment, answers); !checked)
        return checked;
    const core::Money amount = payment.amount.value_or(core::Money());
    // The expense is kept in leva; the cash leaves in the currency paid.
    std::optional<core::Money> inLeva = amount;
    if (needsRates(payment))
        inLeva = rates ? store::toLeva(amount, payment.currency, *rates, core::Rounding::ToCents) : std::nullopt;
    // Refused before any write, so a payment is never half recorded without its expense.
    if (!inLeva)
        return warning(QStringLiteral("Няма валутен курс за деня: плащането не е записано!"), QStringLiteral("amount"));
    // Read once outside the retry, so every attempt posts the same day and time.
    const QDateTime now = m_clock.now();
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // Read inside the transaction here, so the order number and workshop named in the postings
        // are those of the attempt that commits.
        const auto facts = sendingFacts(m_db, payment.id);
        if (!facts)
            return noSuchSending();
        store::Query paid(m_db, QStringLiteral("update externals set payed = :yes, Price = :amount, idVal = :currency "
                                               "where id = :id and success = :repaired and payed = :no"));
        paid.bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":amount"), amount)
            .bind(QStringLiteral(":currency"), store::code(payment.currency))
            .bind(QStringLiteral(":id"), payment.id)
            .bind(QStringLiteral(":repaired"), true)
            .bind(QStringLiteral(":no"), false);
        if (paid.exec().rowsAffected() != 1)
            return warning(QStringLiteral("Този ремонт вече е изплатен или не е върнат ремонтиран!"));
        // The cash entry takes the amount out as a negative sum in the paid currency. The expense
        // books the leva value with the workshop as its ground.
        if (amount > core::Money()) {
            store::postCashEntry(m_db, {.day = now.date(),
                                        .time = now.time(),
                                        .amount = -amount,
                                        .currency = payment.currency,
                                        .ground = QStringLiteral("Изплащане на външен ремонт - поръчка ")
                                                  + QString::number(facts->order),
                                        .clerkId = m_session.clerkId});
            store::postTypedExpense(m_db, {.day = now.date(),
                                           .typeName = store::kOutsideWorkshopsExpense,
                                           .amount = *inLeva,
                                           .ground = facts->workshop});
        }
        t.commit();
        return {};
    });
}

} // namespace desk
