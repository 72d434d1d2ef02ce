#pragma once

#include "store/Location.h"

#include <QString>
#include <QStringList>

// Case-insensitive matching that treats Cyrillic like Latin on both engines.
// Both sides are folded in SQL, by the engine's fold of every script (foldFunction()),
// so that a value compares as the column's own text would: the value is bound as typed.
// LIKE patterns are built from the user's text with its own "%", "_" and "\" matching
// literally and "*" as the user's wildcard.
namespace store::textmatch {

// "<fold>(<column>) = <fold>(<placeholder>)".
QString equalsCondition(Engine engine, const QString &column, const QString &placeholder);

// "<fold>(<column>) like <fold>(<placeholder>) escape '\'": bind one of the patterns below.
QString likeCondition(Engine engine, const QString &column, const QString &placeholder);

// The user's text as a pattern: "*" matches any run of characters, all else literally.
QString wildcardPattern(const QString &userText);

// Matches where the user's text appears anywhere ("*" still a wildcard inside it).
QString containsPattern(const QString &userText);

// For a trigram full-text index (SQLite's FTS5, tokenize='trigram') over `columns`: a
// MATCH term that holds every piece of the user's text between its "*" long enough for
// the index (three characters), in one of the columns; empty when no piece is. It only
// narrows the rows: the text's own LIKE decides. Bind it as a value.
QString trigramTerm(const QString &userText, const QStringList &columns);

} // namespace store::textmatch
