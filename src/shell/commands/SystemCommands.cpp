/*
 * Registers the system menu: editing company information, exiting by closing the main window, and
 * a support action on Ctrl+Alt+Shift+F12 that is given the workstation's access code.
 */
#include "company/ui/uMyInfo.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "store/WorkstationSettings.h"

namespace shell {

void addSystemCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("mnMyInfoClick"),
             .caption = QStringLiteral("Информация за фирмата"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::CompanyInformation,
             .open = [&c] { openScreen<company::TfrmMyInfo>(c, c.company, company::TfrmMyInfo::Mode::Edit); }});
    // Exit closes the main window instead of quitting directly, so the window's own close handling
    // runs.
    map.add({.handler = QStringLiteral("mnExitClick"),
             .caption = QStringLiteral("Изход"),
             .menu = QStringLiteral("mnSys"),
             .open = [&c] { c.window.close(); }});
    // No menu is given, so the support action is reached only through its shortcut.
    map.add({.handler = QStringLiteral("Action1Execute"),
             .caption = QStringLiteral("Поддръжка"),
             .open = [&c] { c.window.Action1Execute(c.workstation.accessCode()); },
             .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12)});
}

} // namespace shell
