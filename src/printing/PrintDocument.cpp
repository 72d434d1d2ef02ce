/*
 * Prints a rich text document page by page on a paged device, with a footer line on each page. A
 * clone is laid out to the device's page width and to its height less a footer band, so the
 * caller's document keeps its layout. Each page is painted by shifting the painter up to that
 * page's slice of the clone.
 */
#include "printing/PrintDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <memory>

namespace printing {

bool printDocument(const QTextDocument &text, const QString &footer, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // A copy laid out in the device's pixels; the page margins are the only margins.
    const std::unique_ptr<QTextDocument> document(text.clone());
    document->documentLayout()->setPaintDevice(&device);
    document->setDocumentMargin(0);
    const QSizeF page(device.width(), device.height());
    // The band is two lines of the painter's default font; the footer is drawn in its lower half.
    const qreal footerHeight = painter.fontMetrics().height() * 2;
    const qreal bodyHeight = page.height() - footerHeight;
    document->setPageSize(QSizeF(page.width(), bodyHeight));
    const int pages = document->pageCount();
    for (int p = 0; p < pages; ++p) {
        // When the device cannot take another page, printing stops and false is returned.
        if (p > 0 && !device.newPage())
            return false;
        painter.save();
        // Page p starts p × bodyHeight down the layout: with a body of 1000 pixels, p = 1 is
        // shifted up 1000 and clipped to 1000..2000.
        painter.translate(0, -p * bodyHeight);
        document->drawContents(&painter, QRectF(0, p * bodyHeight, page.width(), bodyHeight));
        painter.restore();
        painter.drawText(QRectF(0, page.height() - footerHeight / 2, page.width(), footerHeight / 2),
                         Qt::AlignLeft | Qt::AlignVCenter, footer);
    }
    return painter.end();
}

} // namespace printing
