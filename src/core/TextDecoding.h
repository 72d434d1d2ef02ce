#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// Text files written on the users' Windows machines come in code page 1251 or in UTF-8:
// a UTF-8 byte-order mark or valid UTF-8 is read as UTF-8, anything else as 1251.
QString decodeWindowsText(const QByteArray &bytes);

} // namespace core
