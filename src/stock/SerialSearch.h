#pragma once

#include <QString>
#include <optional>

namespace stock {

// The search by serial number of the serials in stock and of the replaced serials. The
// text is taken trimmed; one of three characters or more is looked for anywhere in the
// serial ("*" put at each end where the user has not put one), a shorter one finds every
// serial. Gives the pattern for store::textmatch::likeCondition (the user's "*" the
// wildcard, everything else literal), or none when every row is wanted.
std::optional<QString> serialSearchPattern(const QString &typed);

} // namespace stock
