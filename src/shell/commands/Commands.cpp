#include "shell/commands/Commands.h"

namespace shell {

void addCommands(CommandMap &map, ShellContext &c)
{
    addSystemCommands(map, c);
    addOrdersCommands(map, c);
    addDeskCommands(map, c);
    addStockCommands(map, c);
    addFinanceCommands(map, c);
    addStaffCommands(map, c);
    addAdminCommands(map, c);
    addHelpCommands(map, c);
}

} // namespace shell
