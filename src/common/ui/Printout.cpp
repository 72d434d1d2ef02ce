/*
 * Prints through the dialog host, wrapping the painter so that a failed paint is remembered rather
 * than stopping the dialog.
 */
#include "common/ui/Printout.h"

#include "core/Prompt.h"

namespace common::ui {

PrintOutcome printPages(QWidget *parent, DialogHost &dialogs, core::Prompt &prompt, QPrinter &printer, PrintMode mode,
                        const std::function<bool(QPrinter &)> &paint)
{
    bool failed = false;
    const auto draw = [&](QPrinter &target) {
        if (!paint(target))
            failed = true;
    };
    PrintOutcome outcome = PrintOutcome::Printed;
    if (mode == PrintMode::Preview)
        outcome = dialogs.preview(parent, printer, draw);
    else
        dialogs.print(printer, draw);
    // A failed paint outweighs the dialog's outcome, even a preview the user printed from; in
    // Direct mode the result is otherwise always Printed.
    if (failed) {
        prompt.error(QStringLiteral("Печат"), QStringLiteral("Отпечатването не бе успешно."));
        return PrintOutcome::Cancelled;
    }
    return outcome;
}

} // namespace common::ui
