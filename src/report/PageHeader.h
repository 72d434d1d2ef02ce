#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace report {

// A line of a printed page's header, in its own font.
struct HeaderLine
{
    QString text;
    QFont font;
};

// What stands above a report's grid on every page: a block of lines at the left and
// lines centred over the page, both from the top of the page down, side by side. A line
// holding a blank keeps its place, so a line can be moved down below the other block's.
// Long lines wrap at the page's width.
struct PageHeader
{
    QList<HeaderLine> left;
    QList<HeaderLine> centre;

    // The report title's font and the ordinary text's, on the application's font. Fonts
    // need a QGuiApplication.
    static QFont titleFont();
    static QFont textFont();

    // Each line of `title` centred, in the title font: the header most reports have.
    static PageHeader titled(const QString &title);

    // The print job's name: the centred lines that are not blank, one after another (the
    // left block's when there are none).
    QString name() const;
};

} // namespace report
