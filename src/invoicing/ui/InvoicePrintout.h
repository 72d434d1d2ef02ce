#pragma once

#include "common/ui/DialogHost.h"
#include "invoicing/Invoices.h"

class QPainter;
class QPrinter;
class QRectF;
class QWidget;

namespace core { class Prompt; }

namespace invoicing {

// Draws one copy of an invoice on a page; `mark` stands at its top right ("ОРИГИНАЛ",
// the preview's mark, or nothing on the copy).
void paintInvoice(QPainter &painter, const QRectF &page, const InvoiceDocument &invoice, const QString &mark);

// The printout of an invoice through the preview: the original, then the unmarked copy;
// with `previewOnly` one page marked "Преглед на фактура". Cancelled when the user closed
// the preview without printing or the printer failed (which is said).
common::ui::PrintOutcome printInvoice(QWidget *parent, common::ui::DialogHost &dialogs, core::Prompt &prompt,
                                      const InvoiceDocument &invoice, bool previewOnly = false);

} // namespace invoicing
