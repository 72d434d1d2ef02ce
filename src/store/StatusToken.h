#pragma once

#include <QString>

namespace store {

// The name of an order's status page: 128 random bits from the system's secure source,
// in lower-case base32 without padding (26 characters, safe in a file name and in an
// address). It says nothing about the order: the page can only be found by whoever was
// given its address.
QString newStatusToken();

// Whether a text has the form newStatusToken() gives.
bool isStatusToken(const QString &text);

} // namespace store
