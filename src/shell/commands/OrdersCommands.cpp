#include "orders/Services.h"
#include "orders/ui/uArtsMarks.h"
#include "orders/ui/uFaults.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uPor.h"
#include "orders/ui/uSymp.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"

namespace shell {

namespace {

// A new repair order: the screen proposes its number first (asking for the very first).
void openReception(ShellContext &c)
{
    c.kit.guard([&c] {
        orders::TsrPor screen(c.orders, c.kit, &c.window);
        if (!screen.prepare())
            return;
        screen.exec();
        // The number stays in sight, printed card or not, until the next order.
        if (screen.savedNumber() > 0)
            c.window.showLastEvent(QStringLiteral("Поръчка № %1 е записана").arg(screen.savedNumber()));
    });
}

} // namespace

void addOrdersCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("btPorClick"),
             .caption = QStringLiteral("Нова поръчка"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::NewOrders,
             .open = [&c] { openReception(c); },
             .shortcut = QKeySequence(Qt::Key_F3)});
    map.add({.handler = QStringLiteral("TBItem7Click"),
             .caption = QStringLiteral("Артикули и марки"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<orders::TfrmArtsMarks>(c, c.orders); }});
    map.add({.handler = QStringLiteral("TBItem11Click"),
             .caption = QStringLiteral("Работни операции"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<orders::TfrmWorkOp>(c, c.orders, orders::TfrmWorkOp::Mode::Catalogue); }});
    map.add({.handler = QStringLiteral("TBItem14Click"),
             .caption = QStringLiteral("Кодове на симптоми"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<orders::TfrmSymp>(c, c.orders, orders::TfrmSymp::Mode::Catalogue); }});
    map.add({.handler = QStringLiteral("TBItem25Click"),
             .caption = QStringLiteral("Кодове на повреди"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<orders::TfrmFaults>(c, c.orders, orders::TfrmSymp::Mode::Catalogue); }});
}

} // namespace shell
