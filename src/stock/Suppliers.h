#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace stock {

// A supplier of parts; a guarantor is also offered on warranty orders.
struct Supplier
{
    qint64 id = 0;
    QString name;
    QString info;
    bool guarantor = false;

    bool operator==(const Supplier &) const = default;
};

// The register of suppliers (`delivers`). Names are unique without regard to case. A
// supplier named as guarantor on warranty orders keeps its name and its guarantor mark,
// since those orders find it by name.
class Suppliers
{
public:
    explicit Suppliers(store::Database &db);

    // In the order they were entered.
    QList<Supplier> all();
    bool any();
    std::optional<Supplier> byId(qint64 id);

    // A new supplier (id 0) or a changed one. The name is trimmed; an empty one is
    // refused without a message (field "name"). Returns the supplier as stored.
    core::Result<Supplier> record(const Supplier &form);

private:
    store::Database &m_db;
};

} // namespace stock
