/*
 * Encodes text with libqrencode and paints its module matrix, inside a quiet border, into a
 * one-bit image.
 */
#include "printing/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace printing {

QImage qrCodeImage(const QString &text, int moduleSize)
{
    if (text.isEmpty() || moduleSize < 1)
        return {};
    const QByteArray bytes = text.toUtf8();
    // The QRcode is released by QRcode_free on every path. Version 0 lets the library pick the
    // smallest symbol that holds the data; a null result means the text could not be encoded.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    constexpr int kQuiet = 4;
    // A 21-module symbol gives 21 + 8 = 29 modules, 232 pixels a side at the default size of 8.
    const int modules = code->width + 2 * kQuiet;
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_Mono);
    // Index 0 is white and 1 is black, so fill(0) clears to white and setPixel(..., 1) paints a
    // dark module.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module's byte: dark or light.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy)
                for (int dx = 0; dx < moduleSize; ++dx)
                    image.setPixel((x + kQuiet) * moduleSize + dx, (y + kQuiet) * moduleSize + dy, 1);
        }
    return image;
}

} // namespace printing
