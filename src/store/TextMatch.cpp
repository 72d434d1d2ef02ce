#include "store/TextMatch.h"

#include "store/Ddl.h"

namespace store::textmatch {

namespace {
QString folding(Engine engine, const QString &operand)
{
    return foldFunction(engine) + u'(' + operand + u')';
}
} // namespace

QString equalsCondition(Engine engine, const QString &column, const QString &placeholder)
{
    return folding(engine, column) + QStringLiteral(" = ") + folding(engine, placeholder);
}

QString likeCondition(Engine engine, const QString &column, const QString &placeholder)
{
    return folding(engine, column) + QStringLiteral(" like ") + folding(engine, placeholder)
        + QStringLiteral(" escape '\\'");
}

QString wildcardPattern(const QString &userText)
{
    QString pattern;
    pattern.reserve(userText.size() + 8);
    for (const QChar c : userText) {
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
