#pragma once

#include "common/ui/DialogHost.h"

#include <functional>

class QPrinter;
class QWidget;

namespace core { class Prompt; }

namespace common::ui {

// How a printout reaches the paper: through the preview, where the user looks, sets the
// page up and prints, or straight to the printer.
enum class PrintMode { Preview, Direct };

// Prints the pages `paint` draws on the printer, in the way `mode` says. `paint` returns
// false when the printer cannot be painted on (gone, or a PDF file that cannot be
// written): the user is told so once and nothing counts as printed.
PrintOutcome printPages(QWidget *parent, DialogHost &dialogs, core::Prompt &prompt, QPrinter &printer, PrintMode mode,
                        const std::function<bool(QPrinter &)> &paint);

} // namespace common::ui
