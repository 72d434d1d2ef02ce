/*
 * Applies a template's paper and margins to a paged device: wide paper is given upright and turned
 * to landscape, and margins that leave too little room for text are replaced by the default ones.
 */
#include "printing/PageSetup.h"

#include <QPageSize>
#include <QPagedPaintDevice>

namespace printing {

namespace {
// The least a page keeps for its text between the margins.
constexpr double kMinimumRoom = 72 * 2 / 2.54;
} // namespace

void PageSetup::applyTo(QPagedPaintDevice &device) const
{
    if (paper) {
        const bool landscape = paper->width() > paper->height();
        // The size is always given upright while the device is portrait, and landscape is set
        // afterwards: paper of 842×595 points becomes a 595×842 page turned to landscape.
        device.setPageOrientation(QPageLayout::Portrait);
        device.setPageSize(QPageSize(landscape ? paper->transposed() : *paper, QPageSize::Point));
        device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    const QSizeF full = device.pageLayout().fullRectPoints().size();
    // kMinimumRoom is 2 cm, about 56.7 points. On a page 595 points wide, left plus right may be
    // at most about 538.
    const bool fits = margins.left() + margins.right() <= full.width() - kMinimumRoom
                      && margins.top() + margins.bottom() <= full.height() - kMinimumRoom;
    device.setPageMargins(fits ? margins : PageSetup().margins, QPageLayout::Point);
}

} // namespace printing
