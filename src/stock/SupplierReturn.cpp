/*
 * Serves the return-to-supplier screen. start gathers the suppliers found in the delivery log
 * (sprDost) for an article, its stock count and its shelf serial numbers. lastPrice reads the
 * newest logged price and currency for one supplier. record then, inside a retried transaction,
 * takes the pieces out through StockLevels and posts their value to the cash book or against the
 * supplier's account. record looks the price up again itself, so the posting uses the price logged
 * when it runs, not the one the screen showed.
 */
#include "stock/SupplierReturn.h"

#include "stock/StockLevels.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace stock {

using store::Query;

namespace {
// The posting text on both sides; the cash-book entry adds " от " and the supplier's name to it.
const QString kCancelled = QStringLiteral("Анулирана доставка");
} // namespace

SupplierReturn::SupplierReturn(store::Database &db)
    : m_db(db)
{
}

core::DomainError SupplierReturn::neverDelivered()
{
    return {QStringLiteral("Няма доставки на този артикул!"), QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
}

// An article with no rows in the delivery log gets neverDelivered before stock and serials are
// read; when parts has no row for it, inStock stays 0.
core::Result<ReturnStart> SupplierReturn::start(qint64 partId)
{
    ReturnStart start;
    Query s(m_db, QStringLiteral("select id, Name, Info, Garant from delivers "
                                 "where id in (select idDost from sprDost where partID = :part) order by id"));
    s.bind(QStringLiteral(":part"), partId).exec();
    while (s.next())
        start.suppliers.append({s.integer(0), s.text(1), s.text(2), s.boolean(3)});
    if (start.suppliers.isEmpty())
        return neverDelivered();
    Query a(m_db, QStringLiteral("select amnt from parts where id = :id"));
    a.bind(QStringLiteral(":id"), partId).exec();
    if (a.next())
        start.inStock = a.integer(0);
    Query sn(m_db, QStringLiteral("select SN from PartSN where idPart = :part order by id"));
    sn.bind(QStringLiteral(":part"), partId).exec();
    while (sn.next())
        start.serials.append(sn.text(0));
    return start;
}

std::optional<LastPrice> SupplierReturn::lastPrice(qint64 partId, qint64 supplierId)
{
    Query q(m_db, QStringLiteral("select Price, idVal from sprDost where partID = :part and idDost = :supplier "
                                 "order by Data desc, id desc limit 1"));
    q.bind(QStringLiteral(":part"), partId).bind(QStringLiteral(":supplier"), supplierId).exec();
    if (!q.next())
        return std::nullopt;
    // A currency code the store does not know falls back to leva, so the price is still returned.
    return LastPrice{q.money(0), store::currencyFromCode(q.integer(1)).value_or(store::Currency::Leva)};
}

core::Result<void> SupplierReturn::record(const ReturnForm &form, const QDate &today, const QTime &now, qint64 clerkId)
{
    // A count of zero or below is refused with the not-in-stock message before any transaction is
    // opened.
    if (form.pieces <= 0)
        return StockLevels::notInStock();
    // The whole body runs again when the store reports a conflict, so each pass opens its own
    // transaction and rereads the price and the name; a return before tx.commit() commits nothing.
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        const auto price = lastPrice(form.partId, form.supplierId);
        if (!price)
            return neverDelivered();
        Query name(m_db, QStringLiteral("select Name from delivers where id = :id"));
        name.bind(QStringLiteral(":id"), form.supplierId).exec();
        // When no row has this id, the name stays empty and the return still posts, with no name
        // after the text in the cash book.
        const QString supplier = name.next() ? name.text(0) : QString();

        StockLevels levels(m_db);
        // A serialised piece goes back alone, by its number.
        if (!form.serial.isEmpty()) {
            // A serial number names exactly one piece, so any other count is refused.
            if (form.pieces != 1)
                return StockLevels::notInStock();
            if (auto taken = levels.takeSerial(form.partId, form.serial); !taken)
                return taken.error();
        }
        // A serialised piece also lowers the piece count, so amnt and the shelf serials move
        // together; both changes sit in the same transaction.
        if (auto taken = levels.take(form.partId, form.pieces); !taken)
            return taken.error();

        // Example: a last price of 12.50 and 3 pieces give 37.50, posted as 37.50 in the cash book
        // or as -37.50 on the supplier's account.
        const core::Money value = price->price * form.pieces;
        if (form.cashRefund)
            store::postCashEntry(m_db, {today, now, value, price->currency, kCancelled + QStringLiteral(" от ") + supplier, clerkId});
        else
            store::postSupplierEntry(m_db, {today, now, -value, price->currency, kCancelled, form.supplierId});
        tx.commit();
        return {};
    });
}

} // namespace stock
