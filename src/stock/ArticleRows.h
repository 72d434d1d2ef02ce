#pragma once

#include "stock/Article.h"

namespace store {
class Query;
enum class Engine;
} // namespace store

namespace stock {

// The columns every list of articles reads, in the order of Article's members, from
// `parts p` joined to its type and brand; a where-clause follows.
QString articleColumns();
Article readArticle(const store::Query &q);

// Which column a search text looks in, in a log of stock rows (deliveries, sales): the
// article's designation, part number, catalogue words or type, or the row's own serial.
enum class ArticleSearchColumn { Part, PartNo, Catalogs, Type, Serial };

// The condition a search text puts on such a log joined to `parts p` and `typeparts t`:
// the pattern bound at `placeholder` within that column; `serialColumn` names the log's
// own column of serial numbers.
QString articleSearchCondition(store::Engine engine, ArticleSearchColumn column, const QString &serialColumn,
                               const QString &placeholder);

} // namespace stock
