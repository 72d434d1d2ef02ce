#include "shell/commands/Commands.h"

namespace shell {

void addCommands(CommandMap &map, ShellContext &c)
{
    addSystemCommands(map, c);
    addOrdersCommands(map, c);
    addFinanceCommands(map, c);
    addAdminCommands(map, c);
    addHelpCommands(map, c);
}

} // namespace shell
