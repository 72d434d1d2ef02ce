#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// Text files written on the users' Windows machines come in code page 1251 or in UTF-8.
// The choice is made once for the whole file: UTF-8 only when every byte of it is valid
// UTF-8 (after a byte-order mark, which is dropped), code page 1251 otherwise, so that a
// file is never read half in one and half in the other.
QString decodeWindowsText(const QByteArray &bytes);

// Text known to be in code page 1251 (no guessing): what older Windows programs kept in
// their databases before Unicode.
QString decodeCodePage1251(const QByteArray &bytes);

} // namespace core
