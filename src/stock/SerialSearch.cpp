#include "stock/SerialSearch.h"

#include "store/TextMatch.h"

namespace stock {

std::optional<QString> serialSearchPattern(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.size() <= 2)
        return std::nullopt;
    if (!text.endsWith(u'*'))
        text += u'*';
    if (!text.startsWith(u'*'))
        text.prepend(u'*');
    return store::textmatch::wildcardPattern(text);
}

} // namespace stock
