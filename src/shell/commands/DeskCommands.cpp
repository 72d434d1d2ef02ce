#include "desk/Services.h"
#include "desk/ui/uSprP.h"
#include "orders/OrderWorksheet.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"

namespace shell {

void addDeskCommands(CommandMap &map, ShellContext &c)
{
    // The report, payment and parts screens, the sendings register and the client
    // register join the list's hooks as they become part of the program.
    map.add({.handler = QStringLiteral("mnPorClick"),
             .caption = QStringLiteral("Справки за поръчки"),
             .menu = QStringLiteral("mnPor"),
             .open =
                 [&c, &map] {
                     desk::OrderListHooks hooks;
                     hooks.report = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Report, n); };
                     hooks.parts = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Parts, n); };
                     openScreen<desk::TfrmSprPor>(c, c.desk, std::move(hooks));
                 },
             // Not while a counter sale is open.
             .enabled = [&c] { return !c.kit.openScreens.isOpen(common::ui::ModelessScreen::CounterSale); }});
}

} // namespace shell
