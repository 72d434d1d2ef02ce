#pragma once

#include <QString>

// Case-insensitive matching that treats Cyrillic like Latin on both engines.
// The column side is folded by lower() in SQL (a Unicode lower on SQLite), the value side
// here, and LIKE patterns are built from the user's text with its own "%", "_" and "\"
// matching literally and "*" as the user's wildcard.
namespace store::textmatch {

QString folded(const QString &text);

// "lower(<column>) = <placeholder>": bind folded(value).
QString equalsCondition(const QString &column, const QString &placeholder);

// "lower(<column>) like <placeholder> escape '\'": bind one of the patterns below.
QString likeCondition(const QString &column, const QString &placeholder);

// The user's text as a pattern: "*" matches any run of characters, all else literally.
QString wildcardPattern(const QString &userText);

// Matches where the user's text appears anywhere ("*" still a wildcard inside it).
QString containsPattern(const QString &userText);

} // namespace store::textmatch
