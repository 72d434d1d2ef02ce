/*
 * Carries out the clerk's actions on one order: which commands it allows, putting it in waiting
 * for parts, saving its note, editing its client, external number, serial and e-mail, and
 * annulling it. Each writing action first checks rights and text. It then runs one transaction
 * inside store::retryOnConflict, and the update repeats the expected state in its where clause, so
 * zero affected rows means another workstation changed the order and nothing is committed.
 * Annulment also asks for confirmation through core::Answers and, in the same transaction, writes
 * an audit record and reverses the cash or client-account money, the technician's earnings and the
 * profit accruals. The unnamed-namespace helpers build the warnings and read parts, outside
 * sendings, payment accounts and the firm register.
 */
#include "desk/OrderActions.h"

#include "core/CleanText.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/ClientMessages.h"
#include "staff/Earnings.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Grounds.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace desk {

namespace {

using orders::OrderState;

// Every refusal here is a warning with the same caption; field, when given, names the dialog input
// the refusal points at.
core::DomainError message(const QString &text, const QString &field = {})
{
    return core::DomainError{text, QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

core::DomainError changedMeanwhile()
{
    return message(QStringLiteral("Поръчката е променена от друго работно място. Заредете я отново."));
}

core::DomainError notAllowed()
{
    return message(QStringLiteral("Нямате право на това действие!"));
}

// Why the order cannot be annulled as it stands now; none when it can.
std::optional<core::DomainError> annulmentRefused(store::Database &db, qint64 number)
{
    // Any parts row for the order refuses annulment; only whether one exists is asked.
    store::Query parts(db, QStringLiteral("select 1 from PartsInPor where idPor = :n"));
    parts.bind(QStringLiteral(":n"), number).exec();
    if (parts.next())
        return message(QStringLiteral("Не може да се анулира ремонт, в който има вложени части!"));
    // A device still at an outside workshop is settled there first.
    store::Query out(db, QStringLiteral("select Contragent from externals where idPor = :n and back = :no "
                                        "order by id desc limit 1"));
    out.bind(QStringLiteral(":n"), number).bind(QStringLiteral(":no"), false).exec();
    // When several sendings are still out, the latest one by id names the workshop.
    if (out.next())
        return message(QStringLiteral("Тази поръчка е изпратена в ") + out.text(0) + QStringLiteral(" и не е върната!"));
    return std::nullopt;
}

// The firm whose account the order was paid on; none when it was paid in cash.
std::optional<qint64> accountPaidOn(store::Database &db, qint64 number)
{
    // The latest client-account payment whose ground is this order's own (grounds::fromOrder)
    // names the firm; no such row means the order was paid through the cash book.
    store::Query q(db, QStringLiteral("select idName from payClient where Notes = :ground order by id desc limit 1"));
    q.bind(QStringLiteral(":ground"), store::grounds::fromOrder(number)).exec();
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

// Returns the firm's name as the register spells it, matched by textmatch::equalsCondition on the
// trimmed input; with several matches the lowest ID wins, and an unregistered name gives none.
std::optional<QString> registeredFirm(store::Database &db, const QString &name)
{
    store::Query q(db, QStringLiteral("select Name from firms where ")
                           + store::textmatch::equalsCondition(db.engine(), QStringLiteral("Name"), QStringLiteral(":name"))
                           + QStringLiteral(" order by ID"));
    q.bind(QStringLiteral(":name"), name.trimmed()).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

} // namespace

OrderActions::OrderActions(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

// A reported (ready) order loses the work commands and gains card reprinting and, while unpaid,
// payment; an air-conditioner order cannot be sent out or have its note edited. For example, a
// ready, unpaid order seen by a clerk with PayOrder allows pay, reprintCard and annul, plus
// waitForParts only while its state is Registered.
OrderCommands OrderActions::commandsFor(const FoundOrder &f) const
{
    using staff::Right;
    const bool annulled = f.order.state == OrderState::Annulled;
    OrderCommands c;
    c.report = !f.ready && m_session.allows(Right::ReportOrder);
    c.parts = !f.ready && m_session.allows(Right::PartsToOrder);
    c.sendOut = !f.ready && !f.airConditioner() && m_session.allows(Right::OutsideServices);
    c.printCard = !f.ready;
    c.pay = f.ready && !f.paid && m_session.allows(Right::PayOrder);
    c.edit = !f.ready && m_session.allows(Right::EditOrder);
    c.reprintCard = f.ready;
    c.waitForParts = f.order.state == OrderState::Registered;
    c.annul = !annulled && m_session.allows(Right::PayOrder);
    c.editNote = !f.ready && !f.airConditioner();
    return c;
}

core::Result<void> OrderActions::waitForParts(const FoundOrder &order, const QString &note)
{
    if (!core::isCleanText(note, core::TextLines::Many))
        return message(QStringLiteral("Бележката съдържа непозволен знак!"), QStringLiteral("note"));
    const QString kept = note.trimmed();
    // The marker line goes under the clerk's trimmed text; an empty note leaves the marker alone,
    // with the day as core::dateText writes it and the clerk's name.
    const QString waiting = (kept.isEmpty() ? QString() : kept + u'\n') + QStringLiteral("Чака части, ")
        + core::dateText(m_clock.today()) + QStringLiteral(" - ") + m_session.clerkName;
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // The where clause accepts only an order that is still Registered, so a second press or
        // another workstation's change updates no row and is refused.
        store::Query q(m_db, QStringLiteral("update porychka set porState = :waiting, por_note = :note "
                                            "where idPor = :n and porState = :registered"));
        q.bind(QStringLiteral(":waiting"), orders::code(OrderState::WaitingForParts))
            .bind(QStringLiteral(":note"), waiting)
            .bind(QStringLiteral(":n"), order.number())
            .bind(QStringLiteral(":registered"), orders::code(OrderState::Registered))
            .exec();
        if (q.rowsAffected() != 1)
            return changedMeanwhile();
        t.commit();
        return {};
    });
}

core::Result<void> OrderActions::saveNote(const FoundOrder &order, const QString &note)
{
    if (!core::isCleanText(note, core::TextLines::Many))
        return message(QStringLiteral("Бележката съдържа непозволен знак!"), QStringLiteral("note"));
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // ready = false limits this to orders still in the workshop; a reported order updates no
        // row and gets the changedMeanwhile refusal.
        store::Query q(m_db, QStringLiteral("update porychka set por_note = :note where idPor = :n and ready = false"));
        q.bind(QStringLiteral(":note"), note).bind(QStringLiteral(":n"), order.number()).exec();
        if (q.rowsAffected() != 1)
            return changedMeanwhile();
        t.commit();
        return {};
    });
}

OrderEdit OrderActions::editValues(const FoundOrder &order)
{
    // The e-mail is read from the order row itself; a missing row leaves it blank.
    store::Query email(m_db, QStringLiteral("select ClientEmail from porychka where idPor = :n"));
    email.bind(QStringLiteral(":n"), order.number()).exec();
    // The firm field starts filled only when the order's client name matches a registered firm,
    // and then it holds the register's spelling.
    return {registeredFirm(m_db, order.order.clientName).value_or(QString()), order.order.fiscal, order.order.serial,
            email.next() ? email.text(0) : QString()};
}

core::Result<void> OrderActions::edit(const FoundOrder &order, const OrderEdit &changes)
{
    if (!m_session.allows(staff::Right::EditOrder))
        return notAllowed();
    // Each entry pairs the trimmed input with its placeholder name, the caption used in a refusal,
    // and the column it writes. Firm must stay first, because the register's spelling later
    // replaces values.front().
    const struct
    {
        QString value;
        const char *field;
        const char *label;
        const char *column;
    } fields[] = {
        {changes.firm.trimmed(), "firm", "Фирма", "clientNames"},
        {changes.external.trimmed(), "external", "Външна поръчка", "Fiscal"},
        {changes.serial.trimmed(), "serial", "Сериен номер", "Serial"},
        {changes.email.trimmed(), "email", "E-mail", "ClientEmail"},
    };
    QStringList sets;
    QList<std::pair<QString, QString>> values;
    // Every field is checked for forbidden characters before empty ones are skipped. Each
    // non-empty field adds a 'column = :field' set and its value; for example, only a serial given
    // yields 'Serial = :serial'.
    for (const auto &f : fields) {
        if (!core::isCleanText(f.value))
            return message(QStringLiteral("Полето \"%1\" съдържа непозволен знак!").arg(QString::fromUtf8(f.label)),
                           QString::fromLatin1(f.field));
        if (f.value.isEmpty())
            continue; // blank keeps what the order has
        const QString placeholder = u':' + QString::fromLatin1(f.field);
        sets << QString::fromLatin1(f.column) + QStringLiteral(" = ") + placeholder;
        values.append({placeholder, f.value});
    }
    if (!changes.email.trimmed().isEmpty() && !orders::isEmailAddress(changes.email.trimmed()))
        return message(QStringLiteral("Въведеният e-mail адрес на клиента е невалиден!"), QStringLiteral("email"));
    if (!changes.firm.trimmed().isEmpty()) {
        const auto firm = registeredFirm(m_db, changes.firm);
        if (!firm)
            return message(QStringLiteral("Няма такава фирма в списъка на клиентите!"), QStringLiteral("firm"));
        // A non-empty firm was appended first, so front() is its value; the register's spelling
        // replaces the typed one.
        values.front().second = *firm;
    }
    // All fields blank: nothing to write, and the call succeeds without touching the database.
    if (sets.isEmpty())
        return {};
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        store::Query q(m_db, QStringLiteral("update porychka set ") + sets.join(QStringLiteral(", "))
                                 + QStringLiteral(" where idPor = :n and ready = false"));
        for (const auto &[placeholder, value] : values)
            q.bind(placeholder, value);
        q.bind(QStringLiteral(":n"), order.number()).exec();
        // Zero rows means the order was reported or removed meanwhile.
        if (q.rowsAffected() != 1)
            return changedMeanwhile();
        t.commit();
        return {};
    });
}

// The key under which core::Answers holds the clerk's confirmation of an annulment.
QString OrderActions::annulKey()
{
    return QStringLiteral("annul");
}

core::Result<void> OrderActions::annul(const FoundOrder &shown, const core::Answers &answers)
{
    if (!m_session.allows(staff::Right::PayOrder))
        return notAllowed();
    // Annulling an order that is already annulled is a quiet success.
    if (shown.order.state == OrderState::Annulled)
        return {};
    const qint64 number = shown.number();
    // Checked before asking, so the clerk is never asked to confirm an annulment that would be
    // refused.
    if (auto refused = annulmentRefused(m_db, number))
        return *refused;
    // Without an answer under annulKey, the call returns a Question prompt defaulting to No, and
    // the caller repeats the call with the answer. Only the key's presence is checked here.
    if (!answers.contains(annulKey()))
        return core::DomainError{QStringLiteral("Моля потвърдете анулирането на поръчката!"), QStringLiteral("Анулиране"),
                                 {}, core::PromptIcon::Question, annulKey(), core::DefaultAnswer::No};
    const orders::OrderRow &o = shown.order;
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        // Checked again inside the transaction, because parts or a sending may have been added
        // since the first check.
        if (auto refused = annulmentRefused(m_db, number))
            return *refused;
        // The order must still be exactly as the clerk saw it: the rows below follow from
        // that, and the update holds the row until the event ends.
        const QDate today = m_clock.today();
        // Marks the order annulled, paid today and ready, keeping an earlier readyDate, and zeroes
        // its sums. The where clause compares state, paid, ready, fee, labour, total and
        // technician with what the clerk was shown, counting nulls as 0. Each placeholder appears
        // once in the text, hence :today2 and :yes2 bound to the same values.
        store::Query annulled(
            m_db, QStringLiteral("update porychka set porState = :annulled, payed = :yes, payDate = :today, "
                                 "readyDate = case when ready then readyDate else :today2 end, ready = :yes2, "
                                 "Pech = 0, taksa = 0, sumTrud = 0, sumAll = 0 "
                                 "where idPor = :n and coalesce(porState, 0) = :state and payed = :paid "
                                 "and ready = :ready and coalesce(taksa, 0) = :fee and coalesce(sumTrud, 0) = :labour "
                                 "and coalesce(sumAll, 0) = :total and coalesce(idClerk, 0) = :technician"));
        annulled.bind(QStringLiteral(":annulled"), orders::code(OrderState::Annulled))
            .bind(QStringLiteral(":yes"), true)
            .bind(QStringLiteral(":today"), today)
            .bind(QStringLiteral(":today2"), today)
            .bind(QStringLiteral(":yes2"), true)
            .bind(QStringLiteral(":n"), number)
            .bind(QStringLiteral(":state"), o.state ? qint64(orders::code(*o.state)) : qint64(0))
            .bind(QStringLiteral(":paid"), shown.paid)
            .bind(QStringLiteral(":ready"), shown.ready)
            .bind(QStringLiteral(":fee"), o.fee)
            .bind(QStringLiteral(":labour"), o.labour)
            .bind(QStringLiteral(":total"), o.total)
            .bind(QStringLiteral(":technician"), shown.technicianId)
            .exec();
        if (annulled.rowsAffected() != 1)
            return changedMeanwhile();
        // The audit records the previous state, paid flag, fee and total against their annulled
        // values.
        store::recordAudit(m_db, store::AuditEvent::Annulment, number,
                           store::AuditChanges()
                               .set(QStringLiteral("porState"),
                                    o.state ? QJsonValue(orders::code(*o.state)) : QJsonValue(),
                                    orders::code(OrderState::Annulled))
                               .changed(QStringLiteral("payed"), shown.paid, true)
                               .changed(QStringLiteral("taksa"), o.fee, core::Money())
                               .changed(QStringLiteral("sumAll"), o.total, core::Money()));

        const QString ground = QStringLiteral("Анулирана поръчка №") + QString::number(number);
        const QTime now = m_clock.timeOfDay();
        // Only a paid order with a positive total moves money back, as a negative entry; a total
        // of 80 posts -80.
        if (shown.paid && o.total > core::Money()) {
            // The money goes back the way it came: to the firm's account it was paid on, or from the cash book.
            if (const auto firm = accountPaidOn(m_db, number))
                store::postClientEntry(m_db, {today, now, -o.total, store::Currency::Leva, ground, *firm});
            else
                store::postCashEntry(m_db, {today, now, -o.total, store::Currency::Leva, ground, m_session.clerkId});
        }
        core::Money earned;
        if (shown.technicianId > 0)
            earned = staff::Earnings(m_db, m_clock).reverseOrder(number, shown.technicianId).value_or(core::Money());
        // Only a paid order takes profit back here. With a fee of 10, labour of 50 and 20 from
        // reverseOrder, it accrues -10 for the fee and 20 - 50 = -30 for labour.
        if (shown.paid) {
            QList<store::ProfitAccrual> profit;
            if (o.fee > core::Money())
                profit.append({today, store::ProfitSource::FeeInOrder, store::Currency::Leva, -o.fee});
            if (o.labour > core::Money())
                profit.append({today, store::ProfitSource::LabourInOrder, store::Currency::Leva, earned - o.labour});
            store::accrueProfits(m_db, profit);
        }
        // The order update, audit, money, earnings and profit are committed together.
        t.commit();
        return {};
    });
}

} // namespace desk
