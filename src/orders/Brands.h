#pragma once

#include <QString>
#include <QStringList>

namespace store { class Database; }

namespace orders {

// The device brands (`marka`) the pick lists offer.
class Brands
{
public:
    explicit Brands(store::Database &db);

    // In the order entered.
    QStringList names();
    // Whether the brand is known, without regard to case.
    bool contains(const QString &name);
    // Adds the trimmed name unless it is known already; returns the name as known.
    QString add(const QString &name);

private:
    store::Database &m_db;
};

} // namespace orders
