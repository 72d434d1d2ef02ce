/*
 * Registers the repair-order commands: reception of a new order, the order worksheet in its
 * report, payment and parts modes, reports on parts and replaced serial numbers, and the
 * catalogues of articles, operations, symptoms and faults. openOrderWorksheet serves all three
 * worksheet entries and can also be called directly. It checks the mode's right itself, asks for
 * the order number when none is given and validates the order before it builds the screen. When
 * the order is refused for want of technicians, the staff register command runs once the guarded
 * work ends. Report and payment are disabled while a counter sale is open.
 */
#include "core/Clock.h"
#include "finance/ui/uCurrency.h"
#include "orders/Services.h"
#include "orders/ui/uArtsMarks.h"
#include "orders/ui/uFaults.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uOtchPor.h"
#include "orders/ui/uPartsPor.h"
#include "orders/ui/uPorNo.h"
#include "orders/ui/uPor.h"
#include "orders/ui/uReplacedSN.h"
#include "orders/ui/uSymp.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "staff/Session.h"

namespace shell {

namespace {

// A new repair order: the screen proposes its number first (asking for the very first).
void openReception(ShellContext &c)
{
    c.kit.guard([&c] {
        orders::TsrPor screen(c.orders, c.kit, &c.window);
        // Whatever the clerk types becomes a firm choice and then that firm's name, or nullopt
        // when nothing is chosen or the firm cannot be read.
        screen.setFirmChooser([&c](const QString &typed) { return firmName(c, chooseClientFirm(c, typed)); });
        // When prepare fails, the screen is never shown and no message is posted.
        if (!screen.prepare())
            return;
        screen.exec();
        // The number stays in sight, printed card or not, until the next order.
        if (screen.savedNumber() > 0)
            c.window.showLastEvent(QStringLiteral("Поръчка № %1 е записана").arg(screen.savedNumber()));
    });
}

// Maps a worksheet mode to the right it needs. Payment, and any value outside the three cases,
// falls through to PayOrder.
staff::Right rightOf(orders::SheetMode mode)
{
    switch (mode) {
    case orders::SheetMode::Parts: return staff::Right::PartsToOrder;
    case orders::SheetMode::Report: return staff::Right::ReportOrder;
    case orders::SheetMode::Payment: break;
    }
    return staff::Right::PayOrder;
}

} // namespace

void openOrderWorksheet(ShellContext &c, const CommandMap &map, orders::SheetMode mode, std::optional<qint64> number)
{
    // A clerk without the right gets no screen and no message.
    if (!c.session.allows(rightOf(mode)))
        return;
    bool noTechnicians = false;
    // number is captured by reference, so a number asked from the clerk replaces the empty
    // argument.
    c.kit.guard([&] {
        if (!number)
            number = orders::TfrmPorNo::ask(c.kit, &c.window);
        // Cancelling the number dialog leaves number empty and ends here.
        if (!number)
            return;
        const auto checked = c.orders.worksheet.canOpen(*number, mode);
        if (!checked.ok()) {
            c.kit.refuse(checked.error());
            // The flag is set inside the guard but acted on after it, so the refusal is shown
            // first. Example: opening payment for an order with no technicians shows the refusal
            // and then runs mnClerksClick.
            noTechnicians = checked.error() == orders::OrderWorksheet::noTechnicians();
            return;
        }
        orders::ReportHooks hooks;
        // The worksheet can ask for today's currency rates and open the refusal protocols of an
        // order. The hooks are moved into the screen.
        hooks.ratesOfDay = [&c] { return finance::TsrCurrency::ratesOfDay(c.finance, c.kit, c.kit.clock.today(), &c.window); };
        hooks.refusalProtocol = [&c](qint64 order) { openRefusalProtocols(c, order); };
        orders::TfrmOtchet screen(c.orders, c.kit, *number, mode, std::move(hooks), &c.window);
        if (screen.prepare())
            screen.exec();
    });
    // Technicians are entered in the staff register, for a clerk who may.
    if (noTechnicians)
        map.run(QStringLiteral("mnClerksClick"));
}

void addOrdersCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("btPorClick"),
             .caption = QStringLiteral("Нова поръчка"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::NewOrders,
             .open = [&c] { openReception(c); },
             .shortcut = QKeySequence(Qt::Key_F3)});
    // enabled greys the entry while a counter sale is open, and checks tests the same condition
    // again when the command runs.
    map.add({.handler = QStringLiteral("bOtClick"),
             .caption = QStringLiteral("Отчет на поръчка"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::ReportOrder,
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c, &map] { openOrderWorksheet(c, map, orders::SheetMode::Report); },
             // Not while a counter sale is open, from the menu or the panel alike.
             .enabled = [&c] { return !counterSaleOpen(c); }});
    map.add({.handler = QStringLiteral("bPayClick"),
             .caption = QStringLiteral("Плащане на поръчка"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::PayOrder,
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c, &map] { openOrderWorksheet(c, map, orders::SheetMode::Payment); },
             .enabled = [&c] { return !counterSaleOpen(c); }});
    // Unlike report and payment, parts has no counter-sale check.
    map.add({.handler = QStringLiteral("bPPorClick"),
             .caption = QStringLiteral("Части към поръчка"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::PartsToOrder,
             .open = [&c, &map] { openOrderWorksheet(c, map, orders::SheetMode::Parts); }});
    map.add({.handler = QStringLiteral("TBItem5Click"),
             .caption = QStringLiteral("Вложени части в поръчки"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::PartsInOrdersReport,
             .open = [&c] { openScreen<orders::TsrPartsPor>(c, c.orders); }});
    map.add({.handler = QStringLiteral("TBItem17Click"),
             .caption = QStringLiteral("Сменени серийни номера"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ReplacedSerialsReport,
             .open = [&c, &map] {
                 // Each replaced serial number can open the order list positioned at its order.
                 openScreen<orders::TfrmReplacedSN>(c, c.orders,
                                                    [&c, &map](qint64 order) { openOrderList(c, map, order); });
             }});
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
