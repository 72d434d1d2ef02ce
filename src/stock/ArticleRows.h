#pragma once

#include "stock/Article.h"

namespace store { class Query; }

namespace stock {

// The columns every list of articles reads, in the order of Article's members, from
// `parts p` joined to its type and brand; a where-clause follows.
QString articleColumns();
Article readArticle(const store::Query &q);

} // namespace stock
