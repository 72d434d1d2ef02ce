#pragma once

#include <QDate>
#include <QString>

namespace core {

// A day as the users read it everywhere, on screens and in ledger grounds: "07.03.2026".
// Empty for an invalid date.
QString dateText(const QDate &day);

} // namespace core
