#pragma once

#include "core/Result.h"

#include <QString>

namespace store { class Database; }

namespace stock {

// The one place that changes what is in stock: the pieces of an article (`parts.amnt`)
// and the serial numbers of the pieces on the shelf (`PartSN`). Each change joins the
// transaction of the event that makes it (an order's parts, a delivery, a sale), and is
// one conditional statement, so that two workstations can never take the same piece.
class StockLevels
{
public:
    explicit StockLevels(store::Database &db);

    // Takes `count` (> 0) pieces; refused, changing nothing, when the article has fewer.
    core::Result<void> take(qint64 partId, qint64 count);
    // Puts `count` (> 0) pieces back; refused when there is no such article.
    core::Result<void> putBack(qint64 partId, qint64 count);
    // Takes the piece with this serial number off the shelf; refused when the article
    // has no such piece in stock.
    core::Result<void> takeSerial(qint64 partId, const QString &serial);
    // Puts a piece with its serial number on the shelf. A serial number already there
    // (in any case) throws the store's unique violation, for the caller to word.
    void addSerial(qint64 partId, const QString &serial);

    // The refusal of a piece that is not (or no longer) in stock.
    static core::DomainError notInStock();

private:
    store::Database &m_db;
};

} // namespace stock
