/*
 * Builds header fonts from the application font at fixed sizes, 12 point bold for titles and 9
 * point for text. titled centres each line of a title; name gives the first block, centre before
 * left, with non-blank lines, joined by spaces.
 */
#include "report/PageHeader.h"

#include <QGuiApplication>

namespace report {

namespace {
QFont sized(double points, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

QFont PageHeader::titleFont() { return sized(12, true); }
QFont PageHeader::textFont() { return sized(9, false); }

PageHeader PageHeader::titled(const QString &title)
{
    PageHeader header;
    // An empty title gives an empty header rather than one blank line.
    if (title.isEmpty())
        return header;
    for (const QString &line : title.split(u'\n'))
        header.centre.append({line, titleFont()});
    return header;
}

QString PageHeader::name() const
{
    for (const QList<HeaderLine> *block : {&centre, &left}) {
        QStringList lines;
        for (const HeaderLine &line : *block)
            if (!line.text.simplified().isEmpty())
                lines.append(line.text.simplified());
        if (!lines.isEmpty())
            return lines.join(u' ');
    }
    return {};
}

} // namespace report
