/*
 * Holds the currency test and the single place where every area adds its commands, in the menus'
 * order.
 */
#include "shell/commands/Commands.h"

#include "store/SettingsStore.h"

namespace shell {

bool severalCurrencies(ShellContext &c)
{
    // Only the value 1 means several currencies; any other value means leva alone.
    return c.settings.integer(QStringLiteral("Currency")) == 1;
}

void addCommands(CommandMap &map, ShellContext &c)
{
    addSystemCommands(map, c);
    addOrdersCommands(map, c);
    addDeskCommands(map, c);
    addStockCommands(map, c);
    addFinanceCommands(map, c);
    addInvoicingCommands(map, c);
    addStaffCommands(map, c);
    addAdminCommands(map, c);
    addHelpCommands(map, c);
}

} // namespace shell
