#pragma once

#include "store/Location.h"

#include <QString>

// Case-insensitive matching that treats Cyrillic like Latin on both engines.
// The column side is folded in SQL by the engine's fold of every script (foldFunction()),
// the value side here, and LIKE patterns are built from the user's text with its own
// "%", "_" and "\" matching literally and "*" as the user's wildcard.
namespace store::textmatch {

QString folded(const QString &text);

// "<fold>(<column>) = <placeholder>": bind folded(value).
QString equalsCondition(Engine engine, const QString &column, const QString &placeholder);

// "<fold>(<column>) like <placeholder> escape '\'": bind one of the patterns below.
QString likeCondition(Engine engine, const QString &column, const QString &placeholder);

// The user's text as a pattern: "*" matches any run of characters, all else literally.
QString wildcardPattern(const QString &userText);

// Matches where the user's text appears anywhere ("*" still a wildcard inside it).
QString containsPattern(const QString &userText);

} // namespace store::textmatch
