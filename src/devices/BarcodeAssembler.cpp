/*
 * Splits the scanner's bytes into codes at each CR or LF, keeping an unended tail for later
 * chunks.
 */
#include "devices/BarcodeAssembler.h"

namespace devices {

std::optional<QString> BarcodeAssembler::feed(const QByteArray &chunk)
{
    m_buffer += chunk;
    std::optional<QString> code;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0)
            return code;
        // For "12\r\n34" this returns "12", skips the empty line, and keeps "34" pending.
        const QString text = QString::fromLatin1(m_buffer.left(end)).trimmed();
        m_buffer.remove(0, end + 1);
        if (!text.isEmpty())
            code = text;
    }
}

} // namespace devices
