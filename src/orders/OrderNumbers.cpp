/*
 * Gives new repair orders their numbers and checks numbers the user types. proposed() reads the
 * highest stored number and adds one. store() runs the caller's write inside one transaction,
 * under the orders' number-series lock, and the whole attempt is wrapped in retryOnConflict. The
 * number asked for is used only while it is still free; otherwise the proposal is used. A
 * unique-key clash on the first run tries once more on the next free number. typed() accepts only
 * plain ASCII digits inside the order-number range.
 */
#include "orders/OrderNumbers.h"

#include "orders/OrderNumber.h"

#include "store/DbError.h"
#include "store/NumberSeries.h"
#include "store/Retry.h"
#include "store/Query.h"
#include "store/Transaction.h"

namespace orders {

namespace {

// True when an order row with this number exists, so that store() takes the wanted number only
// while it is still free.
bool orderExists(store::Database &db, qint64 number)
{
    store::Query q(db, QStringLiteral("select 1 from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    return q.next();
}

} // namespace

OrderNumbers::OrderNumbers(store::Database &db)
    : m_db(db)
{
}

std::optional<qint64> OrderNumbers::proposed()
{
    // The greatest number alone is an index hit; counting the orders would read them all.
    store::Query q(m_db, QStringLiteral("select max(idPor) from porychka"));
    q.exec();
    // An empty table still gives one row, holding a null maximum; that means no proposal, and
    // store() then falls back to 1.
    if (!q.next() || q.isNull(0))
        return std::nullopt;
    // For example, a highest number of 41 proposes 42. At 2,147,483,647 this gives a number beyond
    // the range, which store() refuses through isOrderNumber.
    return q.integer(0) + 1;
}

core::DomainError OrderNumbers::outOfRange()
{
    return {QStringLiteral("Номерът на поръчката трябва да е от 1 до %1!").arg(kLastOrderNumber),
            QStringLiteral("Съобщение"), QStringLiteral("number"), core::PromptIcon::Warning};
}

core::Result<qint64> OrderNumbers::typed(const QString &digits)
{
    const QString text = digits.trimmed();
    // Blank text is refused. The loop then rejects any character other than 0–9, signs included,
    // so "-5" and "+5" fail. toLongLong still catches digit strings too long for 64 bits. For
    // example, "0042" gives 42, while "0" is refused as outside the range.
    bool ok = !text.isEmpty();
    for (const QChar c : text)
        ok = ok && c >= u'0' && c <= u'9';
    const qint64 number = ok ? text.toLongLong(&ok) : 0;
    if (!ok || !isOrderNumber(number))
        return core::DomainError{QStringLiteral("Няма поръчка с номер ") + text + u'!', QStringLiteral("Съобщение"),
                                 QStringLiteral("number"), core::PromptIcon::Warning};
    return number;
}

core::Result<qint64> OrderNumbers::store(qint64 wanted, const std::function<void(qint64)> &write)
{
    return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
        // A name or number another workstation wrote meanwhile: once more, on the next
        // free number.
        for (int run = 1; run <= 2; ++run) {
            // The first run tries the wanted number. The second run asks for 0, so its number
            // comes from proposed() read again, after the clash.
            const qint64 asked = run == 1 ? wanted : 0;
            try {
                store::Transaction t(m_db);
                // The series lock is taken before the highest number is read, so the read and the
                // write both happen under it.
                store::lockNumberSeries(m_db, store::NumberSeries::Orders);
                // Example: wanted 17 is already taken and the highest is 40, so 41 is used. A
                // wanted value of 0 or less always uses the proposal, or 1 when there is no order
                // yet.
                const qint64 number = asked > 0 && !orderExists(m_db, asked) ? asked : proposed().value_or(1);
                // This also catches a wanted number beyond the range, because a free out-of-range
                // number passes the existence check.
                if (!isOrderNumber(number))
                    return outOfRange(); // the numbers have run out
                write(number);
                t.commit();
                return number;
            } catch (const store::DbError &e) {
                // Only a unique violation on the first run is caught. Any other database error, or
                // a second clash, goes on to retryOnConflict with the transaction left
                // uncommitted.
                if (!e.isUniqueViolation() || run == 2)
                    throw;
            }
        }
        // Each run either returns or throws, so the loop never finishes normally.
        Q_UNREACHABLE();
    });
}

} // namespace orders
