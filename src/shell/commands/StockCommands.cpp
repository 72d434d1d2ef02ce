#include "common/ui/uMess.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "stock/Services.h"
#include "stock/ui/uDiscounts.h"
#include "stock/ui/uParts.h"

#include <memory>

namespace shell {

namespace {

// The catalogue opens on its first page at once; the note covers a slow connection.
void openCatalogue(ShellContext &c)
{
    c.kit.guard([&c] {
        auto note = std::make_unique<common::TfmMess>(QStringLiteral("Зареждане на номенклатурата, моля изчакайте ..."),
                                                      &c.window);
        note->show();
        note->repaint(); // drawn now, without running other events meanwhile
        stock::TsrParts screen(c.stock, c.kit, &c.window);
        note.reset();
        screen.exec();
    });
}

} // namespace

void addStockCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("btPartsClick"),
             .caption = QStringLiteral("Номенклатура на резервни части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::PartsCatalogue,
             .open = [&c] { openCatalogue(c); }});
    map.add({.handler = QStringLiteral("mnCorespondClick"),
             .caption = QStringLiteral("Отстъпки по марки и видове части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::Sales,
             .open = [&c] { openScreen<stock::TfrmDiscounts>(c, c.stock); }});
}

} // namespace shell
