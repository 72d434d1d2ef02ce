/*
 * Trims the typed serial and wraps it in '*' (" abc" gives "*abc*"); two characters or fewer give
 * none.
 */
#include "stock/SerialSearch.h"

namespace stock {

std::optional<QString> serialSearchText(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.size() <= 2)
        return std::nullopt;
    if (!text.endsWith(u'*'))
        text += u'*';
    if (!text.startsWith(u'*'))
        text.prepend(u'*');
    return text;
}

} // namespace stock
