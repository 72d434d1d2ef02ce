/*
 * Turns a Grid into printed pages in two passes. The constructor copies captions, totals and each
 * row's text, alignment, depth and group state into plain lists, so painting never touches the
 * model. layOut must run before paintPage: it builds device fonts, header placement, column widths
 * and rows per page, and stores them as the last layout. paintPage draws one page from that
 * layout, and print runs both for every page of a paged device.
 */
#include "report/GridPrintout.h"

#include "core/DateText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr double kSmallPoints = 8;
const QColor kCaptionFill(0xe8, 0xe8, 0xe8);
const QColor kRule(0xa0, 0xa0, 0xa0);

// A cell is one line on paper.
QString oneLine(const QString &text) { return text.simplified(); }
} // namespace

QString periodTitle(const QString &title, const QDate &first, const QDate &last)
{
    return title + QStringLiteral(" от ") + core::dateText(first) + QStringLiteral(" до ") + core::dateText(last);
}

GridPrintout::GridPrintout(const Grid &grid, const QString &title, QString footer)
    : GridPrintout(grid, PageHeader::titled(title), std::move(footer))
{
}

// Every cell, caption, total and the footer pass through oneLine, so a line break in the model's
// text never makes a row taller than m_rowHeight.
GridPrintout::GridPrintout(const Grid &grid, PageHeader header, QString footer)
    : m_header(std::move(header))
    , m_footer(oneLine(footer))
{
    for (int p = 0; p < grid.columns.size(); ++p) {
        m_captions.append(oneLine(grid.caption(p)));
        m_totals.append(oneLine(grid.total(p)));
    }
    // One non-empty total is enough to print the totals row and to reserve a row slot for it in
    // layOut.
    m_hasTotals = std::any_of(m_totals.cbegin(), m_totals.cend(), [](const QString &t) { return !t.isEmpty(); });
    grid.forEachRow([&](const QModelIndex &row, int depth) {
        Line line;
        line.depth = depth;
        line.group = grid.model->hasChildren(row);
        for (int p = 0; p < grid.columns.size(); ++p) {
            const QModelIndex cell = grid.cell(row, p);
            line.cells.append(oneLine(displayText(cell)));
            // A missing alignment converts to 0, which leaves the cell left-aligned.
            line.right.append(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
        }
        // The min keeps begin() + 1 inside a row with no cells; with one column, every group row
        // spans, as no later cell is left to check.
        line.spans = line.group
                     && std::all_of(line.cells.cbegin() + std::min<qsizetype>(1, line.cells.size()), line.cells.cend(),
                                    [](const QString &text) { return text.isEmpty(); });
        m_lines.append(std::move(line));
    });
}

int GridPrintout::layOut(QPaintDevice &device, const QSizeF &area)
{
    m_area = area;
    QFont text = PageHeader::textFont();
    // Fonts are bound to the device, so their metrics and every size derived from them are in the
    // device's pixels.
    m_body = QFont(text, &device);
    text.setBold(true);
    m_bold = QFont(text, &device);
    text.setBold(false);
    text.setPointSizeF(kSmallPoints);
    m_small = QFont(text, &device);
    const QFontMetricsF body(m_body, &device);
    const QFontMetricsF bold(m_bold, &device);
    const QFontMetricsF small(m_small, &device);

    // Geometry scales with the body text: a body height of 40 px gives rows of 56, padding of 12,
    // an indent of 40 per depth and rules 2 px wide.
    m_rowHeight = body.height() * 1.4;
    m_padding = body.height() * 0.3;
    m_indent = body.height();
    m_pen = body.height() / 20;
    // Both header blocks are painted from the top, so the heading takes the taller of the two plus
    // one body line of gap.
    m_headingHeight = std::max(placeLines(m_header.left, device, area.width(), m_left),
                               placeLines(m_header.centre, device, area.width(), m_centre))
                      + body.height();
    m_footerHeight = small.height() * 2;

    // Each column as wide as its widest text. When the page is too narrow for that, the
    // widest columns give way first, down to a common width, so that dates and amounts
    // stay whole while a long note is cut short.
    const int columns = int(m_captions.size());
    QList<double> natural(columns);
    for (int p = 0; p < columns; ++p)
        natural[p] = std::max(bold.horizontalAdvance(m_captions[p]), bold.horizontalAdvance(m_totals[p]));
    for (const Line &line : m_lines) {
        const QFontMetricsF &metrics = line.group ? bold : body;
        // A spanning group row's text runs across the table, so it does not widen column 0; the
        // depth indent counts in column 0 only.
        for (int p = line.spans ? 1 : 0; p < columns; ++p)
            natural[p] = std::max(natural[p], metrics.horizontalAdvance(line.cells[p]) + (p == 0 ? line.depth * m_indent : 0));
    }
    for (double &width : natural)
        width += 2 * m_padding;
    // Example on a page 100 wide with padded widths 10, 30 and 80: the shares are 33.3, then 45,
    // then 60, which 80 exceeds, so cap is 60 and the widths become 10, 30 and 60. When everything
    // fits, cap stays at the page width.
    QList<double> ascending = natural;
    std::sort(ascending.begin(), ascending.end());
    double cap = area.width();
    double room = area.width();
    for (int i = 0; i < columns; ++i) {
        const double share = room / (columns - i);
        if (ascending[i] > share) {
            cap = share;
            break;
        }
        room -= ascending[i];
    }
    m_widths.clear();
    m_tableWidth = 0;
    for (double width : natural) {
        m_widths.append(std::min(width, cap));
        m_tableWidth += m_widths.last();
    }

    // One row height is kept for the captions repeated on each page; a page holds at least one row
    // even when the area is smaller.
    const double rowsArea = area.height() - m_headingHeight - m_rowHeight - m_footerHeight;
    m_rowsPerPage = std::max(1, int(std::floor(rowsArea / m_rowHeight)));
    // The totals row takes a slot of its own: 40 rows plus totals at 20 per page give 3 pages, the
    // last holding only the totals.
    const qsizetype lines = m_lines.size() + (m_hasTotals ? 1 : 0);
    m_pages = std::max(1, int((lines + m_rowsPerPage - 1) / m_rowsPerPage));
    return m_pages;
}

// Each line's height is the larger of one line and its text wrapped to `width` (1e9 leaves the
// height open), so an empty line still takes a line's height.
double GridPrintout::placeLines(const QList<HeaderLine> &lines, QPaintDevice &device, double width,
                                QList<PlacedLine> &placed)
{
    placed.clear();
    double height = 0;
    for (const HeaderLine &line : lines) {
        const QFont font(line.font, &device);
        const QFontMetricsF metrics(font, &device);
        const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, line.text);
        placed.append({line.text, font, std::max(metrics.height(), box.height())});
        height += placed.last().height;
    }
    return height;
}

void GridPrintout::paintLines(QPainter &painter, const QList<PlacedLine> &lines, Qt::Alignment alignment) const
{
    double y = 0;
    for (const PlacedLine &line : lines) {
        painter.setFont(line.font);
        painter.drawText(QRectF(0, y, m_area.width(), line.height), alignment | Qt::AlignTop | Qt::TextWordWrap,
                         line.text);
        y += line.height;
    }
}

// Elides with the painter's current font, so callers set the font first. edges holds every column
// boundary from 0 to the right edge, each getting a vertical rule. right.value gives false past
// the list's end, so an empty list left-aligns every cell.
void GridPrintout::paintLine(QPainter &painter, double y, const QStringList &cells, const QList<bool> &right,
                             int depth, bool spans) const
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const int count = spans ? 1 : int(m_widths.size());
    QList<double> edges{0};
    for (int p = 0; p < count; ++p) {
        const double left = edges.last();
        const double width = spans ? m_tableWidth : m_widths[p];
        const double inset = m_padding + (p == 0 ? depth * m_indent : 0);
        const QRectF box(left + inset, y, std::max(0.0, width - inset - m_padding), m_rowHeight);
        const Qt::Alignment align = (right.value(p) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        painter.drawText(box, align, metrics.elidedText(cells[p], Qt::ElideRight, box.width()));
        edges.append(left + width);
    }
    painter.save();
    painter.setPen(QPen(kRule, m_pen));
    for (double x : edges)
        painter.drawLine(QPointF(x, y), QPointF(x, y + m_rowHeight));
    painter.drawLine(QPointF(0, y + m_rowHeight), QPointF(m_tableWidth, y + m_rowHeight));
    painter.restore();
}

// Draws top to bottom: header blocks, the shaded caption band with a thin rule above and a heavy
// one below, this page's rows, the totals on the last page only, then the footer.
void GridPrintout::paintPage(QPainter &painter, int page) const
{
    painter.save();
    const double width = m_area.width();
    const QPen strong(Qt::black, m_pen * 2);

    paintLines(painter, m_left, Qt::AlignLeft);
    paintLines(painter, m_centre, Qt::AlignHCenter);

    const double top = m_headingHeight;
    painter.fillRect(QRectF(0, top, m_tableWidth, m_rowHeight), kCaptionFill);
    painter.setPen(QPen(kRule, m_pen));
    painter.drawLine(QPointF(0, top), QPointF(m_tableWidth, top));
    painter.setPen(Qt::black);
    painter.setFont(m_bold);
    paintLine(painter, top, m_captions, {}, 0);
    double y = top + m_rowHeight;
    painter.setPen(strong);
    painter.drawLine(QPointF(0, y), QPointF(m_tableWidth, y));
    painter.setPen(Qt::black);

    // Page 2 at 20 rows per page takes rows 40 to 59; the last page stops at the end of the list.
    const qsizetype first = qsizetype(page) * m_rowsPerPage;
    const qsizetype end = std::min(first + m_rowsPerPage, m_lines.size());
    for (qsizetype i = first; i < end; ++i) {
        const Line &line = m_lines[i];
        painter.setFont(line.group ? m_bold : m_body);
        paintLine(painter, y, line.cells, line.right, line.depth, line.spans);
        y += m_rowHeight;
    }
    if (m_hasTotals && page == m_pages - 1) {
        painter.setPen(strong);
        painter.drawLine(QPointF(0, y), QPointF(m_tableWidth, y));
        painter.setPen(Qt::black);
        painter.setFont(m_bold);
        paintLine(painter, y, m_totals, QList<bool>(m_totals.size(), true), 0);
    }

    const QRectF footer(0, m_area.height() - m_footerHeight, width, m_footerHeight);
    painter.setPen(QPen(kRule, m_pen));
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setPen(Qt::black);
    painter.setFont(m_small);
    const QFontMetricsF small(m_small, painter.device());
    const QString pageText = QStringLiteral("Страница %1 от %2").arg(page + 1).arg(m_pages);
    // The footer text gets the width left of the page number, less padding, and is elided to it so
    // the two never overlap.
    const double room = width - small.horizontalAdvance(pageText) - 2 * m_padding;
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, small.elidedText(m_footer, Qt::ElideRight, room));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, pageText);
    painter.restore();
}

// A failed begin or newPage stops at once with false; otherwise the result is that of end.
bool GridPrintout::print(QPagedPaintDevice &device)
{
    const int pages = layOut(device, QSizeF(device.width(), device.height()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, page);
    }
    return painter.end();
}

} // namespace report
