#pragma once

#include <QString>

namespace shell {

// The program's version number, shown in the caption and recorded per workstation.
inline constexpr double kVersion = 1.00;

// "1.00": two decimals with a point, whatever the workstation's decimal separator.
inline QString versionText() { return QString::number(kVersion, 'f', 2); }

} // namespace shell
