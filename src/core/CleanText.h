#pragma once

#include <QString>

namespace core {

// Whether a text may hold line breaks: a one-line field, or a multi-line one (a memo).
enum class TextLines { One, Many };

// Text that enters from the keyboard or a file holds no control characters: a NUL, an
// escape or a line break would otherwise reach the database, the printed card and the
// dot-matrix printer. A multi-line text may hold tabs and line breaks.
bool isCleanText(const QString &text, TextLines lines = TextLines::One);

} // namespace core
