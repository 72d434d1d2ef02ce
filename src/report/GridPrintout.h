#pragma once

#include "report/Grid.h"
#include "report/PageHeader.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QStringList>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace report {

// A title for a report over a period: "Справка каса от 01.03.2026 до 31.03.2026".
QString periodTitle(const QString &title, const QDate &first, const QDate &last);

// A grid laid out on printed pages: the page header at the top of every page, the
// column captions again under it on every page, rows at their depth (groups in bold,
// across the whole table when only their first cell has text),
// the footer totals after the last row, and the footer text at the left of every
// page's footer with the page number at the right. Every row is printed, also those
// inside collapsed groups. Cells too wide for their column are cut short with "…".
// Fonts need a QGuiApplication.
class GridPrintout
{
public:
    // Reads the grid once; later changes of the model do not reach the printout.
    GridPrintout(const Grid &grid, PageHeader header, QString footer);
    // The usual header: the title's lines centred (PageHeader::titled).
    GridPrintout(const Grid &grid, const QString &title, QString footer);

    // Fixes fonts, column widths and rows per page for pages whose printable area is
    // `area` (in pixels of `device`). Returns the number of pages.
    int layOut(QPaintDevice &device, const QSizeF &area);
    // Paints one page (counted from 0) of the last layout, its area starting at (0, 0).
    void paintPage(QPainter &painter, int page) const;

    // Lays out for the device's pages and paints them all. False when the device cannot
    // be painted on (a printer gone, a PDF file that cannot be written).
    bool print(QPagedPaintDevice &device);

private:
    struct Line
    {
        QStringList cells;
        QList<bool> right;
        int depth = 0;
        bool group = false;
        bool spans = false;
    };

    // A header line as laid out for the device.
    struct PlacedLine
    {
        QString text;
        QFont font;
        double height = 0;
    };

    void paintLine(QPainter &painter, double y, const QStringList &cells, const QList<bool> &right, int depth,
                   bool spans = false) const;
    static double placeLines(const QList<HeaderLine> &lines, QPaintDevice &device, double width,
                             QList<PlacedLine> &placed);
    void paintLines(QPainter &painter, const QList<PlacedLine> &lines, Qt::Alignment alignment) const;

    PageHeader m_header;
    QString m_footer;
    QStringList m_captions;
    QStringList m_totals;
    bool m_hasTotals = false;
    QList<Line> m_lines;

    // The last layout.
    QSizeF m_area;
    QFont m_body;
    QFont m_bold;
    QFont m_small;
    QList<PlacedLine> m_left;
    QList<PlacedLine> m_centre;
    QList<double> m_widths;
    double m_tableWidth = 0;
    double m_rowHeight = 0;
    double m_headingHeight = 0;
    double m_footerHeight = 0;
    double m_padding = 0;
    double m_indent = 0;
    double m_pen = 0;
    int m_rowsPerPage = 1;
    int m_pages = 1;
};

} // namespace report
