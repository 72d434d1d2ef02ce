/*
 * Builds the SQL pieces shared by article lists and stock-log searches: articleColumns gives the
 * select and joins, readArticle turns one result row of it into an Article, and
 * articleSearchCondition maps a search column to a LIKE condition on it. readArticle reads by
 * index, so it depends on the exact column order of articleColumns.
 */
#include "stock/ArticleRows.h"

#include "store/Query.h"
#include "store/TextMatch.h"

namespace stock {

QString articleColumns()
{
    // Left joins keep articles with no type or brand, whose type and brand columns then come back
    // null; the trailing space lets a where-clause be appended directly.
    return QStringLiteral("select p.id, p.Part, p.TypeID, p.idMarka, t.Type, m.Marka, p.PartNo, p.Opis, p.barcode, "
                          "p.catalogs, p.amnt, p.inPrice, p.ipVal, p.outPrice, p.salePrice, p.opVal "
                          "from parts p left join typeparts t on t.id = p.TypeID "
                          "left join partMarka m on m.id = p.idMarka ");
}

Article readArticle(const store::Query &q)
{
    return Article{q.integer(0), q.text(1), q.integer(2), q.integer(3), q.text(4), q.text(5), q.text(6), q.text(7),
                   q.text(8), q.text(9), q.integer(10), q.money(11), int(q.integer(12)), q.money(13), q.money(14),
                   int(q.integer(15))};
}

QString articleSearchCondition(store::Engine engine, ArticleSearchColumn column, const QString &serialColumn,
                               const QString &placeholder)
{
    const auto searched = [&]() -> QString {
        switch (column) {
        case ArticleSearchColumn::Part: return QStringLiteral("p.Part");
        case ArticleSearchColumn::PartNo: return QStringLiteral("p.PartNo");
        case ArticleSearchColumn::Catalogs: return QStringLiteral("p.catalogs");
        case ArticleSearchColumn::Type: return QStringLiteral("t.Type");
        case ArticleSearchColumn::Serial: return serialColumn;
        }
        // Reached only for a value outside the enum, and falls back to searching the designation.
        return QStringLiteral("p.Part");
    };
    return store::textmatch::likeCondition(engine, searched(), placeholder);
}

} // namespace stock
