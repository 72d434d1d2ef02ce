#include "shell/commands/Commands.h"

namespace shell {

void addCommands(CommandMap &map, ShellContext &c)
{
    addSystemCommands(map, c);
    addOrdersCommands(map, c);
    addDeskCommands(map, c);
    addFinanceCommands(map, c);
    addHelpCommands(map, c);
}

} // namespace shell
