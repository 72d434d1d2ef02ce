#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "stock/Suppliers.h"
#include "store/Currency.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace stock {

// The newest delivery price of an article from one supplier.
struct LastPrice
{
    core::Money price;
    store::Currency currency = store::Currency::Leva;
};

// What the return screen opens on: who delivered the article, and the pieces on the shelf.
struct ReturnStart
{
    QList<Supplier> suppliers; // those that delivered it, in the order they were entered
    qint64 inStock = 0;
    QStringList serials; // of the pieces on the shelf; one of them goes back at a time
};

struct ReturnForm
{
    qint64 partId = 0;
    qint64 supplierId = 0;
    qint64 pieces = 1;
    QString serial;          // of a serialised piece
    bool cashRefund = false; // the supplier pays back; otherwise its account is lowered
};

// Pieces of an article sent back to a supplier that delivered it: out of stock (and the
// piece's serial number off the shelf), valued at the newest price from that supplier,
// and either taken off the supplier's account or paid back into the cash book, in one
// transaction. The delivery log and the article's cost stay as they are.
class SupplierReturn
{
public:
    explicit SupplierReturn(store::Database &db);

    // Refused ("Няма доставки на този артикул!") for an article no supplier delivered.
    core::Result<ReturnStart> start(qint64 partId);
    std::optional<LastPrice> lastPrice(qint64 partId, qint64 supplierId);
    // Records the return; refused when the stock no longer holds the pieces.
    core::Result<void> record(const ReturnForm &form, const QDate &today, const QTime &now, qint64 clerkId);

    static core::DomainError neverDelivered();

private:
    store::Database &m_db;
};

} // namespace stock
