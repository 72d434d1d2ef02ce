/*
 * Fills a template job and sends it to the dot-matrix printer directly, to the dot-matrix window,
 * or to the system printer through printPages. A template that fails to fill stops everything
 * before printing.
 */
#include "common/ui/TemplatePrinter.h"

#include "common/ui/ScreenKit.h"
#include "common/ui/uLX300.h"
#include "printing/DotMatrix.h"
#include "printing/PrintDocument.h"

namespace common::ui {

TemplatePrinter::TemplatePrinter(QWidget *parent, ScreenKit &kit)
    : m_parent(parent)
    , m_kit(kit)
{
}

PrintOutcome TemplatePrinter::print(const printing::TemplateJob &job, PrintMode mode)
{
    const auto filled = printing::fillTemplate(m_kit.print.templatesFolder, job);
    if (!filled) {
        m_kit.prompt.show(filled.error());
        return PrintOutcome::Cancelled;
    }
    const QTextDocument &document = *filled->text;

    // The dot-matrix path uses only the document's plain lines, never the system printer.
    if (job.printer == printing::PrinterKind::Matrix) {
        const QStringList lines = printing::documentLines(document);
        if (mode == PrintMode::Direct)
            return printSheets(lines, 0, 0, m_kit.print.matrix, m_kit.prompt) > 0 ? PrintOutcome::Printed
                                                                                  : PrintOutcome::Cancelled;
        TLX300 window(lines, m_kit.print.matrix, m_kit.prompt, m_parent);
        window.exec();
        return window.printed() ? PrintOutcome::Printed : PrintOutcome::Cancelled;
    }

    // The template's paper and margins are set anew for each job, while the printer chosen in an
    // earlier preview stays.
    m_printer.setDocName(job.title);
    filled->page.applyTo(m_printer);
    // A job's own footer wins over the workstation's print footer.
    const QString footer = job.footer.value_or(m_kit.print.footer());
    return printPages(m_parent, m_kit.dialogs, m_kit.prompt, m_printer, mode, [&](QPrinter &target) {
        return printing::printDocument(document, footer, target);
    });
}

} // namespace common::ui
