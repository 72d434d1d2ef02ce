#include "store/TextMatch.h"

#include "store/Ddl.h"

namespace store::textmatch {

QString folded(const QString &text)
{
    return text.toLower();
}

QString equalsCondition(Engine engine, const QString &column, const QString &placeholder)
{
    return foldFunction(engine) + u'(' + column + QStringLiteral(") = ") + placeholder;
}

QString likeCondition(Engine engine, const QString &column, const QString &placeholder)
{
    return foldFunction(engine) + u'(' + column + QStringLiteral(") like ") + placeholder + QStringLiteral(" escape '\\'");
}

QString wildcardPattern(const QString &userText)
{
    QString pattern;
    pattern.reserve(userText.size() + 8);
    for (const QChar c : folded(userText)) {
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c == u'*' ? QChar(u'%') : c;
    }
    return pattern;
}

QString containsPattern(const QString &userText)
{
    return u'%' + wildcardPattern(userText) + u'%';
}

} // namespace store::textmatch
