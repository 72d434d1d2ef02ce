#pragma once

#include "core/Result.h"
#include "stock/Article.h"

#include <QList>
#include <optional>

namespace store { class Database; }

namespace stock {

// The catalogue of stocked articles and its short lists: part types, brands and the
// discount percentages of each brand and type. Articles are never deleted; their stock
// and prices are not changed here. Repeats are found without regard to case, and the
// database's unique indexes refuse one that two workstations record at the same time.
class PartsCatalogue
{
public:
    explicit PartsCatalogue(store::Database &db);

    // Records a new article (id 0) or changes one, in this order of checks: designation,
    // type, brand, a barcode another article has, the same designation of the same brand
    // and type. Refusals name the form's fields "part", "type", "brand", "barcode".
    // Returns the article's id.
    core::Result<qint64> record(const ArticleForm &form);
    std::optional<Article> article(qint64 id);

    QList<NamedEntry> types();
    QList<NamedEntry> brands();
    // A new entry (id 0) or a new name for one. An empty name is refused without a
    // message (the editor keeps the focus); a name the list has is refused with the
    // list editors' one text. Refusals name the field "name".
    core::Result<NamedEntry> recordType(const NamedEntry &entry);
    core::Result<NamedEntry> recordBrand(const NamedEntry &entry);
    std::optional<qint64> brandId(const QString &name);

    QList<Discount> discounts();
    // What a new row of the discount table holds: no brand or type yet, 0 and 0.
    static Discount newDiscount() { return {}; }
    // A new row (id 0) or a changed one: a brand and a type (without one, only its column
    // is pointed at), percentages from 0 to 100, and a pair no other row has. Refusals
    // name "brand", "type", "delivery", "sale".
    core::Result<Discount> recordDiscount(const Discount &row);
    // The row of a brand and type; none means no discount.
    std::optional<Discount> discountOf(qint64 brandId, qint64 typeId);

private:
    core::Result<NamedEntry> recordName(const QString &table, const QString &column, const NamedEntry &entry);

    store::Database &m_db;
};

} // namespace stock
