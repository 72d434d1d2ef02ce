#pragma once

#include <QImage>
#include <QString>

namespace printing {

// A QR code of `text` (UTF-8, error correction level M) as a black-on-white image with
// the quiet zone of four modules around it, `moduleSize` pixels per module. A null image
// for an empty text or one too long for a QR code.
QImage qrCodeImage(const QString &text, int moduleSize = 8);

} // namespace printing
