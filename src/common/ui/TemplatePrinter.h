#pragma once

#include "common/ui/Printout.h"
#include "printing/TemplateJob.h"

#include <QPrinter>

class QWidget;

namespace common::ui {

class ScreenKit;

// Prints documents filled from the service's own templates, each described by a
// printing::TemplateJob (its file, placeholders and messages; see there):
//  - rich text on a printer of the system, on the template's paper and within its
//    margins, with the print footer on every page: through the preview, or straight to
//    the printer;
//  - a text template on the dot-matrix printer: through the dot-matrix window, where the
//    user may still correct it and gives the paper's size, or straight to the printer as
//    one sheet.
// The templates come from the kit's templates folder. One printer serves every print of
// a TemplatePrinter, so cards printed straight after a first one previewed go to the
// printer the user chose in that preview.
class TemplatePrinter
{
public:
    TemplatePrinter(QWidget *parent, ScreenKit &kit);

    // Fills the job's template and prints it. A missing or unreadable template, or one
    // without the job's required placeholder, is told to the user and nothing is printed;
    // whatever the caller saved before stays saved. Printed when the document reached the
    // printer: from the preview when the user printed there, from the dot-matrix window
    // when at least one sheet went out.
    PrintOutcome print(const printing::TemplateJob &job, PrintMode mode = PrintMode::Preview);

private:
    QWidget *m_parent;
    ScreenKit &m_kit;
    QPrinter m_printer{QPrinter::HighResolution};
};

} // namespace common::ui
