#pragma once

#include <QString>

namespace core {

// The one form of a phone number that reception keeps and looks clients up by, however it
// was typed: digits only, spaces, dashes, dots, brackets and words dropped. A Bulgarian
// number takes its national form with the leading 0 ("+359 88 812 3456", "00359888123456",
// "359888123456", "888 123 456" and "0888-123-456" are all "0888123456"; "(02) 987 65 43"
// and "+359 2 987 6543" are "029876543"); "+359 (0)…" drops the repeated 0. A foreign number
// is "00" and its international digits. A local number typed without its area code stays
// as typed. Empty when the text holds fewer than six digits (no number, or "-").
QString phoneKey(const QString &number);

// The key of the first number of a client's phones, which may list several separated by
// ",", ";" or "/" ("0888 123 456, 02 987 65 43"); empty when none is a number.
QString firstPhoneKey(const QString &phones);

} // namespace core
