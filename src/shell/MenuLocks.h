#pragma once

#include <QStringList>

namespace common::ui { class OpenScreens; }

namespace shell {

// The menus and commands (by name) that stay disabled while the modeless screens now
// open are: the delivery screen locks the reports and the archive; a counter sale the
// payroll, the archive and the settings; the payroll entry also the staff register; the
// salaries the archive and the staff register; each payroll screen the payroll menu.
QStringList lockedMenus(const common::ui::OpenScreens &open);

} // namespace shell
