#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <optional>

class QPagedPaintDevice;

namespace printing {

// The paper and margins a document is laid out for, in points (1/72 inch), as its
// author set them up in the word processor.
struct PageSetup
{
    // A margin the document does not give.
    static constexpr double kDefaultMargin = 72 * 2 / 2.54; // 2 cm

    std::optional<QSizeF> paper; // width and height as printed; none: the printer's own paper
    QMarginsF margins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};

    // Gives the device this paper, turned to landscape when it is wider than high, and
    // these margins; margins that would leave no room for text fall back to the default.
    void applyTo(QPagedPaintDevice &device) const;
};

} // namespace printing
