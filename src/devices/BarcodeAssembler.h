#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace devices {

// Gathers what a barcode scanner sends on a serial port, chunk by chunk, into whole codes:
// a code ends at a carriage return or a line feed.
class BarcodeAssembler
{
public:
    // The finished code once its end arrived; empty codes are skipped.
    std::optional<QString> feed(const QByteArray &chunk);
    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
};

} // namespace devices
