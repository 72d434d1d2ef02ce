#pragma once

#include "common/ui/ScreenKit.h"
#include "shell/uMain.h"

#include <utility>

namespace company { class CompanyInfo; }
namespace desk { class Services; }
namespace finance { class Services; }
namespace orders { class Services; }
namespace store {
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace shell {

class CommandMap;

// What the commands work with, built once by the program's start: the main window, the
// screen kit, and each area's services.
struct ShellContext
{
    TsrMain &window;
    common::ui::ScreenKit &kit;
    company::CompanyInfo &company;
    orders::Services &orders;
    desk::Services &desk;
    finance::Services &finance;
    store::SettingsStore &settings;
    store::WorkstationSettings &workstation;
};

// Opens a screen made the one way (its services, the kit, the main window as parent)
// modally; a failure while it is made meets the kit's boundary.
template<typename Screen, typename Services, typename... Extra>
void openScreen(ShellContext &c, Services &services, Extra &&...extra)
{
    c.kit.guard([&] {
        Screen screen(services, c.kit, std::forward<Extra>(extra)..., &c.window);
        screen.exec();
    });
}

// Each area adds its own commands, in its own file.
void addSystemCommands(CommandMap &map, ShellContext &c);
void addOrdersCommands(CommandMap &map, ShellContext &c);
void addDeskCommands(CommandMap &map, ShellContext &c);
void addFinanceCommands(CommandMap &map, ShellContext &c);
void addHelpCommands(CommandMap &map, ShellContext &c);

// Every command of the program, in the menus' order.
void addCommands(CommandMap &map, ShellContext &c);

} // namespace shell
