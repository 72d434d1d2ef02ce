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

namespace {

constexpr int kShortestTrigramPiece = 3;

// A long run of digits narrows no better than its last few: every serial and phone is
// made of the same trigrams of digits, and each one more costs the index a long read.
constexpr int kDigitsToNarrowBy = 6;

QString narrowingPiece(const QString &piece)
{
    for (const QChar c : piece)
        if (c < u'0' || c > u'9')
            return piece;
    return piece.right(kDigitsToNarrowBy);
}

} // namespace

QString trigramTerm(const QString &userText, const QStringList &columns)
{
    QStringList phrases;
    for (const QString &piece : userText.split(u'*', Qt::SkipEmptyParts))
        if (piece.size() >= kShortestTrigramPiece)
            phrases << u'{' + columns.join(u' ') + QStringLiteral("} : \"")
                    + narrowingPiece(piece).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return phrases.join(QStringLiteral(" AND "));
}

} // namespace store::textmatch
