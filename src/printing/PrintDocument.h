#pragma once

#include <QString>

class QPagedPaintDevice;
class QTextDocument;

namespace printing {

// Lays a filled template out on the device's pages, within their margins as set, and
// paints every page with `footer` at the left of its foot. The document itself keeps its
// layout. False when the device cannot be painted on (a printer gone, a PDF file that
// cannot be written). Fonts need a QGuiApplication.
bool printDocument(const QTextDocument &text, const QString &footer, QPagedPaintDevice &device);

} // namespace printing
