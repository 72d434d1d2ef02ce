/*
 * Reads and adds the device brand names of table marka, matching names without regard to case.
 * known() is the shared lookup: it folds the searched name with store::textmatch and returns the
 * stored spelling of the earliest matching row. add() runs that lookup and the insert inside one
 * transaction.
 */
#include "orders/Brands.h"

#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

#include <optional>

namespace orders {

namespace {

// Returns the first match by idMarka, so when folded duplicates exist the oldest spelling is
// reported.
std::optional<QString> known(store::Database &db, const QString &name)
{
    store::Query q(db, QStringLiteral("select Marka from marka where ")
                           + store::textmatch::equalsCondition(QStringLiteral("Marka"), QStringLiteral(":name"))
                           + QStringLiteral(" order by idMarka limit 1"));
    q.bind(QStringLiteral(":name"), store::textmatch::folded(name)).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

} // namespace

Brands::Brands(store::Database &db)
    : m_db(db)
{
}

QStringList Brands::names()
{
    store::Query q(m_db, QStringLiteral("select Marka from marka order by idMarka"));
    q.exec();
    QStringList names;
    while (q.next())
        names.append(q.text(0));
    return names;
}

bool Brands::contains(const QString &name)
{
    return known(m_db, name.trimmed()).has_value();
}

QString Brands::add(const QString &name)
{
    const QString trimmed = name.trimmed();
    store::Transaction tx(m_db);
    // A known name returns early without committing, and the stored spelling is returned. Adding
    // "samsung" when "Samsung" exists returns "Samsung" and inserts nothing.
    if (const auto existing = known(m_db, trimmed))
        return *existing;
    store::Query(m_db, QStringLiteral("insert into marka (Marka) values (:name)"))
        .bind(QStringLiteral(":name"), trimmed)
        .exec();
    tx.commit();
    return trimmed;
}

} // namespace orders
