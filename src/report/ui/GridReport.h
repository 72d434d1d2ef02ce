#pragma once

#include "common/ui/Printout.h"
#include "core/Prompt.h"
#include "report/ExportName.h"
#include "report/Grid.h"
#include "report/PageHeader.h"

#include <QPageLayout>

class QAbstractItemView;

namespace report::ui {

using common::ui::DialogHost;
using common::ui::PrintMode;
using common::ui::PrintOutcome;

// The grid as the view shows it: its model and the columns not hidden, in the order
// the user has put them in.
Grid gridOf(const QAbstractItemView &view);

// What a list screen does with its grid: print it, or save it as a workbook.
class GridReport
{
public:
    enum class WhenEmpty { DoNothing, Print };

    // How the grid is printed.
    struct Options
    {
        static constexpr double kMargin = 12; // millimetres, on every side but the top

        PageHeader header = {}; // above the grid on every page
        QString footer = {};    // the print-footer text, at the left of every page's foot
        double topMargin = kMargin; // millimetres from the paper's top edge to the header
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        WhenEmpty whenEmpty = WhenEmpty::DoNothing; // most screens print nothing while their grid is empty
        PrintMode mode = PrintMode::Preview;
    };

    GridReport(QAbstractItemView &view, DialogHost &dialogs, core::Prompt &prompt);

    // Prints the grid as `how` says: through the preview (the user may still set the page
    // up there) or straight to the printer. Cancelled when nothing was printed: an empty
    // grid, a preview closed without printing, a printer that failed (which is said).
    PrintOutcome print(const Options &how);
    // The usual printout: `title` centred above the grid, through the preview.
    PrintOutcome print(const QString &title, const QString &footer, WhenEmpty whenEmpty = WhenEmpty::DoNothing);

    // Asks for the file, proposing the list's own name, and writes every row of the
    // grid into it. A failure is shown and leaves an existing file as it was.
    void exportXlsx(ExportName name);

private:
    QAbstractItemView &m_view;
    DialogHost &m_dialogs;
    core::Prompt &m_prompt;
};

} // namespace report::ui
