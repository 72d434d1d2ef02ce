#pragma once

#include "core/Result.h"

#include <functional>
#include <optional>

namespace store { class Database; }

namespace orders {

// The numbers of new orders, for every way an order is made (reception, batch
// reception, air-conditioner orders): unique across workstations, given inside the
// event's write transaction under the series lock, backed by the unique order number.
class OrderNumbers
{
public:
    explicit OrderNumbers(store::Database &db);

    // The number to propose: one after the highest; empty while there is no order at all.
    std::optional<qint64> proposed();

    // Writes one new order in one transaction: under the number asked for when it is
    // still free, else the next after the highest (another workstation may have taken
    // it meanwhile; a clash on the unique number tries the next). `write` writes the
    // event's rows for the number it is given and may be called again after a clash.
    // Returns the number stored; refused (nothing written) when the numbers have run
    // out of their range.
    core::Result<qint64> store(qint64 wanted, const std::function<void(qint64 number)> &write);

    // The refusal of a number outside 1 … 2,147,483,647, naming the field "number".
    static core::DomainError outOfRange();

    // The number of an existing order as typed (digits only, not blank): one outside the
    // range of order numbers cannot be an order's, and is refused as such ("Няма поръчка
    // с номер …!"), naming the field "number".
    static core::Result<qint64> typed(const QString &digits);

private:
    store::Database &m_db;
};

} // namespace orders
