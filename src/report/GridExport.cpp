/*
 * Saves a Grid as an xlsx workbook, an HTML table or an XML document. Each saver writes through a
 * QSaveFile, so the file at the path is replaced only by a successful commit. On any earlier
 * return, the uncommitted file is discarded. Rows come from Grid::forEachRow in display order.
 * Sheet records the first libxlsxwriter error and skips the remaining writes. markupSafe strips
 * characters that XML cannot hold.
 */
#include "report/GridExport.h"

#include "core/Money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

#include <xlsxwriter.h>

namespace report {

namespace {

core::DomainError cannotWrite(const QString &path, const QString &reason)
{
    return {QStringLiteral("Файлът „%1“ не може да бъде записан.\n%2").arg(QDir::toNativeSeparators(path), reason)};
}

bool alignedRight(const QModelIndex &cell)
{
    // A cell with no alignment data reads as 0, which is not right-aligned.
    return Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight;
}

// ---- workbook -------------------------------------------------------------------------

constexpr double kMaxColumnWidth = 60;
// Widths are counted in characters. finish() adds 2 to the widest entry and caps the result at
// kMaxColumnWidth.
constexpr int kNumberWidth = 12; // "-1234567.89" and a little air
constexpr int kDateWidth = 11;

// Writes one worksheet: the header at row 0, then each data row below it. It also tracks the
// widest entry per column so the column widths can be set at the end.
class Sheet
{
public:
    // The formats are created on the workbook and used by every cell that needs them. m_widths
    // gets one entry per column position, starting at 0.
    Sheet(lxw_workbook *book, int columns)
        : m_sheet(workbook_add_worksheet(book, nullptr))
        , m_bold(workbook_add_format(book))
        , m_date(workbook_add_format(book))
        , m_money(workbook_add_format(book))
        , m_widths(columns, 0)
    {
        format_set_bold(m_bold);
        format_set_num_format(m_date, "dd.mm.yyyy");
        format_set_num_format(m_money, "0.00");
        // Group rows stand above their members, as on the screen.
        worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
        // Freezes the first row, so the captions stay visible while scrolling.
        worksheet_freeze_panes(m_sheet, 1, 0);
    }

    void header(const Grid &grid)
    {
        for (int p = 0; p < grid.columns.size() && ok(); ++p)
            text(p, grid.caption(p), m_bold);
    }

    void row(const Grid &grid, const QModelIndex &row, int depth)
    {
        if (!ok())
            return;
        // The counter moves before writing, so the first data row goes to row 1, below the header
        // at row 0.
        ++m_row;
        if (depth > 0) {
            lxw_row_col_options outline{};
            // An outline level is set only for nested rows. Depth 9, for example, is stored as
            // level 7.
            outline.level = uint8_t(std::min(depth, 7)); // the deepest level a sheet knows
            m_error = worksheet_set_row_opt(m_sheet, m_row, LXW_DEF_ROW_HEIGHT, nullptr, &outline);
        }
        for (int p = 0; p < grid.columns.size() && ok(); ++p)
            cell(p, grid.cell(row, p));
    }

    lxw_error finish()
    {
        // Column widths are set once all rows are written, because the widest entry is known only
        // then. The loop stops at the first error.
        for (int p = 0; p < int(m_widths.size()) && ok(); ++p)
            m_error = worksheet_set_column(m_sheet, p, p, std::min(m_widths[p] + 2.0, kMaxColumnWidth), nullptr);
        return m_error;
    }

private:
    bool ok() const { return m_error == LXW_NO_ERROR; }

    void cell(int p, const QModelIndex &index)
    {
        // The typed value is preferred. A cell without one falls back to its display value, which
        // may still be a number or a date.
        QVariant value = index.data(ValueRole);
        if (!value.isValid())
            value = index.data(Qt::DisplayRole);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            // NaN and infinities are not written as numbers. They fall through to text.
            if (std::isfinite(value.toDouble()))
                return number(p, value.toDouble(), nullptr);
            break;
        case QMetaType::QDate:
            // Only dates with years from 1900 to 9999 become date cells. Any other date, including
            // an invalid one, is written as text.
            if (const QDate day = value.toDate(); day.year() >= 1900 && day.year() <= 9999) {
                lxw_datetime serial{day.year(), day.month(), day.day(), 0, 0, 0.0};
                m_error = worksheet_write_datetime(m_sheet, m_row, lxw_col_t(p), &serial, m_date);
                m_widths[p] = std::max(m_widths[p], kDateWidth);
                return;
            }
            break;
        default:
            // A Money value is written as its units divided by core::Money::kUnitsPerWhole, shown
            // with two decimals. A type matching no case falls out of the switch and is written as
            // text.
            if (value.typeId() == qMetaTypeId<core::Money>())
                return number(p, double(value.value<core::Money>().units()) / core::Money::kUnitsPerWhole, m_money);
        }
        text(p, displayText(value), nullptr);
    }

    void number(int p, double value, lxw_format *format)
    {
        m_error = worksheet_write_number(m_sheet, m_row, lxw_col_t(p), value, format);
        m_widths[p] = std::max(m_widths[p], kNumberWidth);
    }

    void text(int p, const QString &value, lxw_format *format)
    {
        m_error = worksheet_write_string(m_sheet, m_row, lxw_col_t(p), value.toUtf8().constData(), format);
        // The width is taken as the value's length in UTF-16 units.
        m_widths[p] = std::max(m_widths[p], int(value.size()));
    }

    lxw_worksheet *m_sheet;
    lxw_format *m_bold;
    lxw_format *m_date;
    lxw_format *m_money;
    std::vector<int> m_widths;
    lxw_row_t m_row = 0;
    lxw_error m_error = LXW_NO_ERROR;
};

// Writes the workbook to `file`; returns why it failed, empty when it did not.
QString writeWorkbook(const Grid &grid, const QString &file)
{
    // Rows go to disk as they are written, so a long list does not sit in memory.
    lxw_workbook_options options{};
    // Constant-memory mode writes rows to the file as they come.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    // A book that cannot be created is reported with libxlsxwriter's text for a failed allocation.
    if (!book)
        return QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
    Sheet sheet(book, int(grid.columns.size()));
    sheet.header(grid);
    grid.forEachRow([&](const QModelIndex &row, int depth) { sheet.row(grid, row, depth); });
    const lxw_error written = sheet.finish();
    const lxw_error closed = workbook_close(book); // frees the book in any case
    // An error found while writing takes precedence over one from closing the book.
    const lxw_error error = written != LXW_NO_ERROR ? written : closed;
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

// ---- markup ---------------------------------------------------------------------------

// Markup has no place for most control characters: a stray one from a scanner or a
// pasted text would make a whole XML document unreadable.
QString markupSafe(QString text)
{
    // Removes C0 control characters other than tab, line feed and carriage return, plus U+FFFE and
    // U+FFFF. For example, "A\x01B" becomes "AB".
    text.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
    });
    return text;
}

QString htmlText(const QString &text) { return markupSafe(text).toHtmlEscaped(); }

} // namespace

// Writes the workbook to a temporary file, copies it into the QSaveFile in 1 MiB chunks, then
// commits. The temporary file is removed when it goes out of scope.
core::Result<void> saveXlsx(const Grid &grid, const QString &path)
{
    // Opened first, so that a folder we cannot write to is reported before the work.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(path, out.errorString());
    // The workbook writer wants a file name of its own; its result is copied into place.
    QTemporaryFile work;
    if (!work.open())
        return cannotWrite(path, work.errorString());
    // Closed once it has a name, so that the workbook writer can open the file by name itself.
    work.close();
    if (const QString failure = writeWorkbook(grid, work.fileName()); !failure.isEmpty())
        return cannotWrite(path, failure);
    if (!work.open())
        return cannotWrite(path, work.errorString());
    while (!work.atEnd()) {
        const QByteArray chunk = work.read(1 << 20);
        // An empty chunk before the end counts as a read error. A short write counts as a write
        // error.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return cannotWrite(path, chunk.isEmpty() ? work.errorString() : out.errorString());
    }
    if (!out.commit())
        return cannotWrite(path, out.errorString());
    return {};
}

// Writes a standalone HTML page: a title, a header row of captions, then one table row per grid
// row. Group rows are bold, right-aligned cells keep their alignment, and nested rows are
// indented.
core::Result<void> saveHtml(const Grid &grid, const QString &path, const QString &title)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(path, out.errorString());
    QTextStream html(&out);
    html << "<!DOCTYPE html>\n<html lang=\"bg\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
         << htmlText(title) << "</title>\n"
         << "<style>\n"
            "body { font-family: sans-serif; }\n"
            "table { border-collapse: collapse; }\n"
            "th, td { border: 1px solid #bbb; padding: 2px 6px; }\n"
            "th { background: #eee; }\n"
            "td.r { text-align: right; }\n"
            "tr.g td { font-weight: bold; }\n"
            "</style>\n</head>\n<body>\n";
    // An empty title gives no heading. The <title> element is still written, empty.
    if (!title.isEmpty())
        html << "<h1>" << htmlText(title) << "</h1>\n";
    html << "<table>\n<thead>\n<tr>";
    for (int p = 0; p < grid.columns.size(); ++p)
        html << "<th>" << htmlText(grid.caption(p)) << "</th>";
    html << "</tr>\n</thead>\n<tbody>\n";
    grid.forEachRow([&](const QModelIndex &row, int depth) {
        // A row with children gets class "g", which makes its cells bold.
        html << (grid.model->hasChildren(row) ? "<tr class=\"g\">" : "<tr>");
        for (int p = 0; p < grid.columns.size(); ++p) {
            const QModelIndex cell = grid.cell(row, p);
            html << "<td";
            if (alignedRight(cell))
                html << " class=\"r\"";
            if (p == 0 && depth > 0)
                html << " style=\"padding-left: " << depth * 1.5 + 0.4 << "em\"";
            html << '>' << htmlText(displayText(cell)) << "</td>";
        }
        html << "</tr>\n";
    });
    html << "</tbody>\n</table>\n</body>\n</html>\n";
    // Flushed before the stream's status is checked, so that a failed write shows up before the
    // commit.
    html.flush();
    if (html.status() != QTextStream::Ok || !out.commit())
        return cannotWrite(path, out.errorString());
    return {};
}

// Writes a <grid> element holding <columns> with one <column> per caption, and <rows> with one
// <row> per grid row. Each row contains one <cell> per column, holding its display text.
core::Result<void> saveXml(const Grid &grid, const QString &path)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return cannotWrite(path, out.errorString());
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("grid"));
    xml.writeStartElement(QStringLiteral("columns"));
    for (int p = 0; p < grid.columns.size(); ++p)
        xml.writeTextElement(QStringLiteral("column"), markupSafe(grid.caption(p)));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    grid.forEachRow([&](const QModelIndex &row, int depth) {
        xml.writeStartElement(QStringLiteral("row"));
        // The level attribute appears only on nested rows. A top-level row has none.
        if (depth > 0)
            xml.writeAttribute(QStringLiteral("level"), QString::number(depth));
        for (int p = 0; p < grid.columns.size(); ++p)
            xml.writeTextElement(QStringLiteral("cell"), markupSafe(displayText(grid.cell(row, p))));
        xml.writeEndElement();
    });
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // A writer error leaves the file uncommitted, so the previous file at the path stays in place.
    if (xml.hasError() || !out.commit())
        return cannotWrite(path, out.errorString());
    return {};
}

} // namespace report
