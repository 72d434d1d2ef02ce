/*
 * Sends a received device to an outside workshop, or to its guarantor. SendOut::choice tells the
 * screen what it may offer: nothing when the order is missing or its last sending refuses, only
 * the guarantor when the order is under a known guarantor's warranty, and otherwise every workshop
 * name. SendOut::send checks the clerk's right and the name, then, in one transaction retried on
 * conflict, checks the order again, registers a new workshop, adds an `externals` row and marks
 * the order as sent out. Each refusal names the field "workshop" so the screen can focus it.
 */
#include "orders/SendOut.h"

#include "core/Clock.h"
#include "orders/WarrantyType.h"
#include "orders/OrderState.h"
#include "orders/Workshops.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

#include <optional>

namespace orders {

namespace {

const QString kWorkshopField = QStringLiteral("workshop");

core::DomainError warning(const QString &text)
{
    return core::DomainError{text, QStringLiteral("Съобщение"), kWorkshopField, core::PromptIcon::Warning};
}

// What the order holds that decides where and how its device goes.
struct OrderFacts
{
    std::optional<WarrantyType> warranty;
    QString guarantor;
    QString work; // Trud
};

// The warranty stays empty when warrantyTypeFromCode does not recognise the stored code.
std::optional<OrderFacts> orderFacts(store::Database &db, qint64 number)
{
    store::Query q(db, QStringLiteral("select TypeWarr, WarName, Trud from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    return OrderFacts{warrantyTypeFromCode(q.integer(0)), q.text(1), q.text(2)};
}

// The refusal of the order's last sending, when there is one: still out, or returned repaired.
std::optional<core::DomainError> lastSendingRefuses(store::Database &db, qint64 number)
{
    // Only the newest sending counts, taken by id. A device that came back unrepaired may be sent
    // out again.
    store::Query q(db, QStringLiteral("select back, success, Contragent from externals where idPor = :n "
                                      "order by id desc limit 1"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    const QString workshop = q.text(2);
    if (!q.boolean(0))
        return warning(QStringLiteral("Тази поръчка е изпратена в ") + workshop + QStringLiteral(" и не е върната!"));
    if (q.boolean(1))
        return warning(workshop + QStringLiteral(" е върнал уреда в изправност!"));
    return std::nullopt;
}

// The guarantor's own entry (its address), when the order is under a guarantor's
// warranty and that guarantor is known.
std::optional<QString> guarantorAddress(store::Database &db, const OrderFacts &order)
{
    // Any other warranty, or no warranty, sends the device to an ordinary workshop.
    if (order.warranty != WarrantyType::Guarantor)
        return std::nullopt;
    // Several entries with the guarantor's name resolve to the first by id. An unknown guarantor
    // gives no address, and the order is then treated like a non-guarantor one.
    store::Query q(db, QStringLiteral("select Info from delivers where Name = :name order by id"));
    q.bind(QStringLiteral(":name"), order.guarantor).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

core::DomainError noSuchOrder(qint64 number)
{
    return warning(QStringLiteral("Няма поръчка с номер ") + QString::number(number) + u'!');
}

} // namespace

SendOut::SendOut(store::Database &db, const core::Clock &clock, const staff::Session &session, Workshops &workshops)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
    , m_workshops(workshops)
{
}

bool SendOut::allowed() const
{
    return m_session.allows(staff::Right::OutsideServices);
}

// For a known guarantor, its name is the single choice, with its address already filled in.
// Otherwise the workshop list is offered with the name and address left empty.
core::Result<SendOutChoice> SendOut::choice(qint64 orderNumber)
{
    const auto order = orderFacts(m_db, orderNumber);
    if (!order)
        return noSuchOrder(orderNumber);
    if (auto refused = lastSendingRefuses(m_db, orderNumber))
        return *refused;
    if (const auto address = guarantorAddress(m_db, *order))
        return SendOutChoice{{order->guarantor}, order->guarantor, *address, true};
    return SendOutChoice{m_workshops.names(), QString(), QString(), false};
}

core::Result<void> SendOut::send(qint64 orderNumber, const QString &workshop, const QString &address)
{
    // The right is checked before anything is read.
    if (!allowed())
        return warning(QStringLiteral("Нямате право да изпращате уреди към външен сервиз!"));
    const QString name = workshop.trimmed();
    if (name.isEmpty())
        return warning(QStringLiteral("Въведете името на сервиза!"));
    const QString where = address.trimmed();
    // The lambda may run more than once, so everything inside it reads the order again rather than
    // trusting what choice() saw.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction t(m_db);
        const auto order = orderFacts(m_db, orderNumber);
        if (!order)
            return noSuchOrder(orderNumber);
        if (auto refused = lastSendingRefuses(m_db, orderNumber))
            return *refused;
        // A guarantor sending skips the workshop check and the workshop register.
        if (!guarantorAddress(m_db, *order)) {
            // Whatever field Workshops::check named is replaced with "workshop", so the screen
            // focuses one field.
            if (auto fits = Workshops::check(name, where); !fits) {
                core::DomainError refused = fits.error();
                refused.field = kWorkshopField;
                return refused;
            }
            // A workshop already in the register keeps the address it had.
            store::Query(m_db, QStringLiteral("insert into OtherServices (Name, Address) values (:name, :address) "
                                              "on conflict do nothing"))
                .bind(QStringLiteral(":name"), name)
                .bind(QStringLiteral(":address"), where)
                .exec();
        }
        // A new sending starts as not back and not paid, dated today by the session's clock.
        store::Query(m_db, QStringLiteral("insert into externals (idPor, DateSend, back, payed, Contragent, Adres) "
                                          "values (:order, :day, :no, :no2, :name, :address)"))
            .bind(QStringLiteral(":order"), orderNumber)
            .bind(QStringLiteral(":day"), m_clock.today())
            .bind(QStringLiteral(":no"), false)
            .bind(QStringLiteral(":no2"), false)
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":address"), where)
            .exec();
        // The note is appended after any work text. For example, "Смяна на дисплей" becomes "Смяна
        // на дисплей", then CR LF, then "Изпратена към X", and an empty work text becomes just the
        // note.
        const QString sent = QStringLiteral("Изпратена към ") + name;
        // The device leaves the technician's queue unless work or parts are on it already.
        store::Query(m_db, QStringLiteral(
                               "update porychka set Trud = :work, porState = :state, idClerk = case when idClerk > 0 "
                               "and not exists (select 1 from Jobs_In_Por j where j.idPor = porychka.idPor) "
                               "and not exists (select 1 from PartsInPor s where s.idPor = porychka.idPor) "
                               "then 0 else idClerk end where idPor = :order"))
            .bind(QStringLiteral(":work"), order->work.isEmpty() ? sent : order->work + QStringLiteral("\r\n") + sent)
            .bind(QStringLiteral(":state"), code(OrderState::SentOut))
            .bind(QStringLiteral(":order"), orderNumber)
            .exec();
        // The commit comes after all three writes, so the order's state changes only together with
        // its sending row.
        t.commit();
        return {};
    });
}

QString SendOut::workshopAddress(const QString &name)
{
    return m_workshops.address(name);
}

} // namespace orders
