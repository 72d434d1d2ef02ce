#pragma once

#include "core/Prompt.h"
#include "report/ExportName.h"
#include "report/Grid.h"

class QAbstractItemView;

namespace common::ui { class DialogHost; }

namespace report::ui {

using common::ui::DialogHost;

// The grid as the view shows it: its model and the columns not hidden, in the order
// the user has put them in.
Grid gridOf(const QAbstractItemView &view);

// What a list screen does with its grid: print it through the preview, or save it as
// a workbook.
class GridReport
{
public:
    enum class WhenEmpty { DoNothing, Print };

    GridReport(QAbstractItemView &view, DialogHost &dialogs, core::Prompt &prompt);

    // Opens the preview of the grid with `title` in the page header and `footer` (the
    // print-footer text) at the left of the page footer. Most screens print nothing
    // while their grid is empty.
    void print(const QString &title, const QString &footer, WhenEmpty whenEmpty = WhenEmpty::DoNothing);

    // Asks for the file, proposing the list's own name, and writes every row of the
    // grid into it. A failure is shown and leaves an existing file as it was.
    void exportXlsx(ExportName name);

private:
    QAbstractItemView &m_view;
    DialogHost &m_dialogs;
    core::Prompt &m_prompt;
};

} // namespace report::ui
