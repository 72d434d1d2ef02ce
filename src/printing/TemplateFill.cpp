/*
 * Replaces "%name%" placeholders in a loaded QTextDocument. fillPlaceholders keeps a copy of the
 * document's characters, one per cursor position, so that an index found by a case-insensitive
 * search is also a cursor position. It also keeps a flag per character marking text that an
 * earlier replacement inserted. After each replacement, both the copy and the flags are brought
 * back in step with the document.
 */
#include "printing/TemplateFill.h"

#include <QTextCursor>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

namespace printing {

namespace {

// Cuts a value to kTemplateValueLimit characters without splitting a surrogate pair. Take a
// 300-character value whose character at index 254 is a high surrogate: it keeps 254 characters
// rather than 255.
QString limited(const QString &value)
{
    if (value.size() <= kTemplateValueLimit)
        return value;
    // Never keep half of a surrogate pair.
    const bool splitsPair = value.at(kTemplateValueLimit - 1).isHighSurrogate();
    return value.left(splitsPair ? kTemplateValueLimit - 1 : kTemplateValueLimit);
}

// Reads characters one position at a time, so a paragraph break occupies exactly one character,
// just as it occupies one cursor position.
QString charactersAt(const QTextDocument &document, int from, int to)
{
    QString text;
    text.reserve(to - from);
    for (int position = from; position < to; ++position)
        text.append(document.characterAt(position));
    return text;
}

} // namespace

// toRawText keeps the whole text, whatever the formatting runs, so a placeholder split across
// differently formatted runs is still found.
bool containsPlaceholder(const QTextDocument &document, const QString &name)
{
    return document.toRawText().contains(name, Qt::CaseInsensitive);
}

void fillPlaceholders(QTextDocument &document, const QList<Placeholder> &placeholders)
{
    // A copy of the document's characters, one per cursor position, and which of them
    // replacements inserted.
    QString text = charactersAt(document, 0, document.characterCount());
    // Starts with one false flag per character, since nothing has been inserted yet.
    QList<bool> inserted(text.size(), false);

    for (const Placeholder &placeholder : placeholders) {
        const qsizetype length = placeholder.name.size();
        // An empty name would match at every position, so it is skipped.
        if (length == 0)
            continue;
        const QString value = limited(placeholder.value);
        qsizetype from = 0;
        qsizetype at;
        while ((at = text.indexOf(placeholder.name, from, Qt::CaseInsensitive)) >= 0) {
            const auto begin = inserted.cbegin() + at;
            // A match that overlaps inserted text is not replaced. The search moves on by one
            // character, so a real placeholder starting inside it can still be found.
            if (std::any_of(begin, begin + length, [](bool b) { return b; })) {
                from = at + 1;
                continue;
            }
            QTextCursor cursor(&document);
            // A cursor's charFormat is that of the character just before it. Placing the cursor
            // after the first character of the placeholder gives that character's format.
            cursor.setPosition(int(at + 1));
            const QTextCharFormat format = cursor.charFormat();
            cursor.setPosition(int(at));
            cursor.setPosition(int(at + length), QTextCursor::KeepAnchor);
            if (!placeholder.image.isNull()) {
                // A picture of its own under a name no other placeholder gives.
                const QUrl name(QStringLiteral("vedrina-image://%1/%2").arg(placeholder.name.mid(1).chopped(1)).arg(at));
                document.addResource(QTextDocument::ImageResource, name, placeholder.image);
                QTextImageFormat picture;
                picture.setName(name.toString());
                // Falls back to the image's pixel width when no width is given. The height keeps
                // the aspect ratio: a 200×100 image at width 96 gets height 48. max(1, …) avoids
                // dividing by zero for a zero-width image.
                const qreal width = placeholder.imageWidth > 0 ? placeholder.imageWidth : placeholder.image.width();
                picture.setWidth(width);
                picture.setHeight(width * placeholder.image.height() / std::max(1, placeholder.image.width()));
                cursor.removeSelectedText();
                cursor.insertImage(picture);
            } else {
                cursor.insertText(value, format);
            }
            // Line breaks in the value become paragraph marks, so read back what is there.
            const int end = cursor.position();
            // Take "%nomer%" (7 characters) at position 10 replaced by "123". The copy loses 4
            // characters, positions 10–12 are flagged as inserted, and the search resumes at 13.
            text.replace(at, length, charactersAt(document, int(at), end));
            inserted.remove(at, length);
            inserted.insert(at, end - at, true);
            from = end;
        }
    }
}

} // namespace printing
