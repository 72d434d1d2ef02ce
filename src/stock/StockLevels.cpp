/*
 * Moves pieces and serial numbers of articles in and out of stock. take and putBack change
 * parts.amnt, and takeSerial and addSerial remove and insert PartSN rows. Each of the first three
 * runs in its own transaction and returns notInStock when its statement touches no row. addSerial
 * inserts with no check, leaving any test for an existing serial to the caller, as
 * SalesRegister::cancel does.
 */
#include "stock/StockLevels.h"

#include "store/Query.h"
#include "store/Transaction.h"

#include <stdexcept>

namespace stock {

using store::Query;

namespace {
// A count of zero or less is a programming error. It throws rather than returning a refusal.
void requirePieces(qint64 count)
{
    if (count <= 0)
        throw std::invalid_argument("a stock move needs a positive number of pieces");
}
} // namespace

StockLevels::StockLevels(store::Database &db)
    : m_db(db)
{
}

core::DomainError StockLevels::notInStock()
{
    return {QStringLiteral("Артикулът не е намерен в наличността!"), QStringLiteral("Съобщение"), {},
            core::PromptIcon::Warning};
}

core::Result<void> StockLevels::take(qint64 partId, qint64 count)
{
    requirePieces(count);
    store::Transaction tx(m_db);
    // The amnt >= :least guard keeps stock from going below zero. For example, with 3 pieces,
    // taking 5 matches no row and is refused, while taking 3 leaves 0. A null amnt fails the
    // comparison and is refused too.
    Query q(m_db, QStringLiteral("update parts set amnt = amnt - :count where id = :id and amnt >= :least"));
    q.bind(QStringLiteral(":count"), count).bind(QStringLiteral(":id"), partId).bind(QStringLiteral(":least"), count).exec();
    const bool moved = q.rowsAffected() == 1;
    // A refusal changed nothing: the caller's event decides whether it goes on.
    tx.commit();
    if (!moved)
        return notInStock();
    return {};
}

core::Result<void> StockLevels::putBack(qint64 partId, qint64 count)
{
    requirePieces(count);
    store::Transaction tx(m_db);
    // coalesce counts a null amount as 0. The only refusal is for an article id that has no row.
    Query q(m_db, QStringLiteral("update parts set amnt = coalesce(amnt, 0) + :count where id = :id"));
    q.bind(QStringLiteral(":count"), count).bind(QStringLiteral(":id"), partId).exec();
    const bool moved = q.rowsAffected() == 1;
    // A refusal changed nothing: the caller's event decides whether it goes on.
    tx.commit();
    if (!moved)
        return notInStock();
    return {};
}

core::Result<void> StockLevels::takeSerial(qint64 partId, const QString &serial)
{
    store::Transaction tx(m_db);
    // Both the article id and the exact serial must match for the row to be deleted.
    Query q(m_db, QStringLiteral("delete from PartSN where idPart = :id and SN = :sn"));
    q.bind(QStringLiteral(":id"), partId).bind(QStringLiteral(":sn"), serial).exec();
    const bool moved = q.rowsAffected() == 1;
    // A refusal changed nothing: the caller's event decides whether it goes on.
    tx.commit();
    if (!moved)
        return notInStock();
    return {};
}

void StockLevels::addSerial(qint64 partId, const QString &serial)
{
    // There is no transaction and no check for a serial already present; the caller decides both.
    Query(m_db, QStringLiteral("insert into PartSN (idPart, SN) values (:id, :sn)"))
        .bind(QStringLiteral(":id"), partId)
        .bind(QStringLiteral(":sn"), serial)
        .exec();
}

} // namespace stock
