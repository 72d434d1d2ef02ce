#pragma once

#include <QString>
#include <optional>

namespace stock {

// The search by serial number of the serials in stock and of the replaced serials. The
// text is taken trimmed; one of three characters or more is looked for anywhere in the
// serial ("*" put at each end where the user has not put one), a shorter one finds every
// serial. Gives the text to search by, the user's "*" the wildcard and everything else
// literal (store::textmatch::wildcardPattern and trigramTerm make it a condition), or
// none when every row is wanted.
std::optional<QString> serialSearchText(const QString &typed);

} // namespace stock
