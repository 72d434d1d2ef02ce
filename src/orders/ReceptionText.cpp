/*
 * Builds and edits the reception screen's free texts: the accessories line and the stored defect
 * text. The accessory helpers treat space, parentheses, comma, colon and semicolon as separators,
 * so items can be added and removed without leaving stray punctuation behind.
 */
#include "orders/ReceptionText.h"

namespace orders::reception {

namespace {
bool isSeparator(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u',' || c == u':' || c == u';';
}

// Cuts separators only at the end. Separators inside the text and at its start stay.
QString withoutTrailingSeparators(QString text)
{
    while (!text.isEmpty() && isSeparator(text.back()))
        text.chop(1);
    return text;
}
} // namespace

// A blank text gives the item alone. For example, "Батерия; " with "Калъф" loses its "; " and
// becomes "Батерия, Калъф".
QString addAccessory(const QString &text, const QString &item)
{
    if (text.trimmed().isEmpty())
        return item;
    return withoutTrailingSeparators(text) + QStringLiteral(", ") + item;
}

// Only the first place where the item occurs is removed, and it may also match as part of a longer
// word. For example, "Калъф" in "Батерия, Калъф" is found at 9 and ends at 14, which leaves
// "Батерия, " and then "Батерия".
QString removeAccessory(const QString &text, const QString &item)
{
    const qsizetype at = text.indexOf(item);
    if (at < 0 || item.isEmpty())
        return text;
    qsizetype end = at + item.size();
    while (end < text.size() && isSeparator(text[end]))
        ++end;
    QString rest = text.left(at) + text.mid(end);
    qsizetype start = 0;
    while (start < rest.size() && isSeparator(rest[start]))
        ++start;
    // Separators left at the end go too, so that taking back the last item restores the text.
    return withoutTrailingSeparators(rest.mid(start));
}

// An item counts as ticked when the text holds it anywhere as a substring.
QStringList tickedAccessories(const QString &text, const QStringList &items)
{
    QStringList ticked;
    for (const QString &item : items)
        if (!item.isEmpty() && text.contains(item))
            ticked << item;
    return ticked;
}

QString defectLine(const QString &description, const QString &brand, const QString &code)
{
    QString line = description;
    // The check is for null, not for empty: an empty but non-null brand or code still adds its
    // label.
    if (!brand.isNull())
        line += QStringLiteral(", група: ") + brand;
    if (!code.isNull())
        line += QStringLiteral(", код: ") + code;
    return line + u';';
}

QString defectText(const QStringList &symptomLines, const QString &freeText)
{
    QStringList lines = symptomLines;
    if (!freeText.trimmed().isEmpty())
        lines << freeText.trimmed();
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace orders::reception
