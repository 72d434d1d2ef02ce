/*
 * Turns the grid a list screen's view shows into a report and hands it to the shared printing code
 * or to the workbook writer. gridOf reads the view's header for the visible columns in their
 * on-screen order. print sets up a high-resolution printer from the options and passes a printout
 * of that grid to the common print routine. exportXlsx asks for a target file and then writes the
 * grid to it. Each call reads the view afresh, so the output follows the columns the user sees at
 * that moment.
 */
#include "report/ui/GridReport.h"

#include "report/GridExport.h"
#include "report/GridPrintout.h"
#include "common/ui/DialogHost.h"
#include "common/ui/Printout.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPrinter>
#include <QTableView>
#include <QTreeView>

namespace report::ui {

namespace {
const QString kXlsxFilter = QStringLiteral("Microsoft Excel Worksheet (*.xlsx)");
} // namespace

Grid gridOf(const QAbstractItemView &view)
{
    Q_ASSERT(view.model());
    const QHeaderView *header = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(&view))
        header = table->horizontalHeader();
    else if (const auto *tree = qobject_cast<const QTreeView *>(&view))
        header = tree->header();
    // A view with neither kind of header gets every column of its model, in the model's own order.
    if (!header)
        return Grid::allColumns(*view.model());
    Grid grid{view.model(), {}};
    // Walking visual positions and mapping each one to its logical index keeps the user's drag
    // order: if logical column 2 was dragged to the front, visual 0 yields 2 first.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            grid.columns.append(column);
    }
    return grid;
}

GridReport::GridReport(QAbstractItemView &view, DialogHost &dialogs, core::Prompt &prompt)
    : m_view(view)
    , m_dialogs(dialogs)
    , m_prompt(prompt)
{
}

PrintOutcome GridReport::print(const Options &how)
{
    const Grid grid = gridOf(m_view);
    // Only DoNothing skips an empty grid; with Print an empty grid still goes to the printer.
    if (how.whenEmpty == WhenEmpty::DoNothing && grid.isEmpty())
        return PrintOutcome::Cancelled;
    GridPrintout printout(grid, how.header, how.footer);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(how.header.name());
    printer.setPageOrientation(how.orientation);
    // The top margin comes from the options so that a screen can lower its header; the other three
    // sides always use kMargin.
    printer.setPageMargins(QMarginsF(Options::kMargin, how.topMargin, Options::kMargin, Options::kMargin),
                           QPageLayout::Millimeter);
    return common::ui::printPages(m_view.window(), m_dialogs, m_prompt, printer, how.mode,
                                  [&](QPrinter &target) { return printout.print(target); });
}

PrintOutcome GridReport::print(const QString &title, const QString &footer, WhenEmpty whenEmpty)
{
    return print({.header = PageHeader::titled(title), .footer = footer, .whenEmpty = whenEmpty});
}

void GridReport::exportXlsx(ExportName name)
{
    const auto target = m_dialogs.saveFileName(m_view.window(), proposedPath(name), kXlsxFilter, QStringLiteral("xlsx"));
    if (!target)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto saved = saveXlsx(gridOf(m_view), target->path);
    // The wait cursor is restored before any error is shown, so the message does not appear under
    // it.
    QGuiApplication::restoreOverrideCursor();
    if (!saved)
        m_prompt.show(saved.error());
}

} // namespace report::ui
