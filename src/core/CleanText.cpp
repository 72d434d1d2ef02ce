/*
 * Scans the text one UTF-16 unit at a time and refuses it at the first control character, line or
 * paragraph separator, or unpaired surrogate. In multi-line mode, tabs, CR, LF and the two Unicode
 * separators are skipped first.
 */
#include "core/CleanText.h"

namespace core {

bool isCleanText(const QString &text, TextLines lines)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (lines == TextLines::Many && (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator
                                         || c == QChar::ParagraphSeparator))
            continue;
        if (c.isSurrogate()) { // a pair is one character; half of one is damaged text
            // E.g. a high surrogate at the end of the text, or one followed by a letter, is
            // refused.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            return false;
        }
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

} // namespace core
