/*
 * Adds the reception and order-desk commands and opens the desk screens that call one another.
 * These are the order list, the schedule, the air-conditioner form, reception for a visit, outside
 * repairs, batch reception and refusal protocols. Each opener builds its screen inside kit.guard
 * and parents it to the active modal widget when there is one, else to the main window, so a
 * screen opened from another stays above it. Screens reach other screens only through the hooks
 * filled here: the order worksheet in a given mode, the client register or chooser, and commands
 * run by handler name.
 */
#include "desk/Services.h"
#include "desk/ui/uAbonament.h"
#include "desk/ui/uClima.h"
#include "desk/ui/uDay.h"
#include "desk/ui/uOtchWarr.h"
#include "desk/ui/uOtherServ.h"
#include "desk/ui/uPorMany.h"
#include "desk/ui/uProt.h"
#include "desk/ui/uRejectWars.h"
#include "desk/ui/uShedule.h"
#include "desk/ui/uShort.h"
#include "desk/ui/uShortServ.h"
#include "desk/ui/uSprExternals.h"
#include "desk/ui/uSprP.h"
#include "desk/ui/uSprShorts.h"
#include "finance/ui/uCurrency.h"
#include "orders/OrderWorksheet.h"
#include "orders/ui/uPor.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "staff/Session.h"
#include "stock/Services.h"

#include <QApplication>

namespace shell {

namespace {

// The register of sendings, on one order's sendings when it is opened from the order
// list; gives the orders whose devices were taken back.
QList<qint64> openOutsideRepairs(ShellContext &c, std::optional<qint64> order)
{
    // Stays empty when the guard stops before the screen closes.
    QList<qint64> returned;
    c.kit.guard([&] {
        desk::ExternalsOptions options{
            .order = order,
            .severalCurrencies = severalCurrencies(c),
            .ratesOfDay = [&c](const QDate &day, QWidget *parent) {
                return finance::TsrCurrency::ratesOfDay(c.finance, c.kit, day, parent);
            }};
        QWidget *over = QApplication::activeModalWidget();
        desk::TfrmExt screen(c.desk, c.kit, std::move(options), over ? over : &c.window);
        screen.exec();
        // Read after exec and before the screen is destroyed at the end of the lambda.
        returned = screen.returnedOrders();
    });
    return returned;
}

// Declared ahead because the schedule and the air-conditioner form open each other.
void openSchedule(ShellContext &c, const CommandMap &map);

// The air-conditioner form: an installation, or the maintenance order of a planned visit.
// From the schedule it has no schedule button of its own.
void openClimaForm(ShellContext &c, const CommandMap &map, const desk::ClimaForm &start, bool fromSchedule)
{
    c.kit.guard([&] {
        desk::ClimaHooks hooks;
        // The chooser starts at the typed text. The chosen id becomes a firm name, or none when
        // nothing was chosen or the firm is gone.
        hooks.pickFirm = [&c](const QString &typed) { return firmName(c, chooseClientFirm(c, typed)); };
        // Opened from the schedule, the hook stays empty, so the form cannot stack a second
        // schedule over the first.
        if (!fromSchedule)
            hooks.openSchedule = [&c, &map] { openSchedule(c, map); };
        QWidget *over = QApplication::activeModalWidget();
        desk::TfrmClima screen(c.desk, c.kit, start, std::move(hooks), over ? over : &c.window);
        // A form whose preparation fails is never shown.
        if (screen.prepare())
            screen.exec();
    });
}

// Reception for a planned visit: the order it takes is linked to the visit.
void openReceptionForVisit(ShellContext &c, const desk::Visit &visit)
{
    c.kit.guard([&] {
        QWidget *over = QApplication::activeModalWidget();
        orders::TsrPor screen(c.orders, c.kit, over ? over : &c.window);
        screen.setFirmChooser([&c](const QString &typed) { return firmName(c, chooseClientFirm(c, typed)); });
        // This return leaves only the guarded lambda, so no reception opens.
        if (!screen.prepare())
            return;
        // The visit is attached after prepare, so the order it takes carries the visit's id,
        // client and address.
        screen.forVisit(visit.id, visit.clientName, visit.clientAddress);
        screen.exec();
    });
}

void openSchedule(ShellContext &c, const CommandMap &map)
{
    c.kit.guard([&] {
        desk::SheduleHooks hooks;
        hooks.reportOrder = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Report, n); };
        hooks.newOrder = [&c](const desk::Visit &visit) { openReceptionForVisit(c, visit); };
        // Passes true, so a form opened here has no schedule button.
        hooks.climaForm = [&c, &map](const desk::ClimaForm &start) { openClimaForm(c, map, start, true); };
        QWidget *over = QApplication::activeModalWidget();
        desk::TfrmShedule screen(c.desk, c.kit, std::move(hooks), over ? over : &c.window);
        screen.exec();
    });
}

} // namespace

namespace {

// The order list, started by `start` once made.
void openOrderListWith(ShellContext &c, const CommandMap &map, const std::function<void(desk::TfrmSprPor &)> &start)
{
    // The hooks capture c and map by reference. This holds because the list is modal and closes
    // before this function returns.
    desk::OrderListHooks hooks;
    hooks.report = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Report, n); };
    hooks.parts = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Parts, n); };
    hooks.pay = [&c, &map](qint64 n) { openOrderWorksheet(c, map, orders::SheetMode::Payment, n); };
    hooks.newFirm = [&c] { return firmName(c, openClientRegister(c)); };
    // The list's own command, for a clerk who may use outside services.
    if (c.session.allows(staff::Right::OutsideServices))
        hooks.outsideServices = [&c](std::optional<qint64> order) { return openOutsideRepairs(c, order); };
    c.kit.guard([&] {
        // Over the screen it was opened from, when that is one.
        QWidget *over = QApplication::activeModalWidget();
        desk::TfrmSprPor screen(c.desk, c.kit, std::move(hooks), over ? over : &c.window);
        // Runs before exec, so the list already shows the order or preset when the user first sees
        // it.
        start(screen);
        screen.exec();
    });
}

} // namespace

void openOrderList(ShellContext &c, const CommandMap &map, std::optional<qint64> order)
{
    openOrderListWith(c, map, [order](desk::TfrmSprPor &screen) {
        // Without an order the list opens as its own command opens it.
        if (order)
            screen.showOrder(*order);
    });
}

void openOrderList(ShellContext &c, const CommandMap &map, const desk::PresetRequest &list)
{
    // The same test as the list command's checks, so a figure of the day cannot bypass it.
    if (counterSaleOpen(c))
        return; // as the order list's command
    openOrderListWith(c, map, [&list](desk::TfrmSprPor &screen) { screen.showList(list); });
}

QWidget *makeDayPage(ShellContext &c, const CommandMap &map)
{
    desk::DayPageHooks hooks;
    // Figures open the order list on their preset list. The cash book and profit go through
    // map.run, where the rights are checked.
    hooks.orders = [&c, &map](const desk::PresetRequest &list) { openOrderList(c, map, list); };
    // Through their commands, which test the clerk's rights.
    hooks.cashBook = [&map] { map.run(QStringLiteral("mnKasaClick")); };
    hooks.profit = [&map] { map.run(QStringLiteral("mnPechClick")); };
    // No parent is passed; whoever places the page owns it.
    return new desk::TfrmDay(c.desk, c.kit, std::move(hooks));
}

namespace {

// A firm of the register as a batch's client; an address or phones it lacks read "-".
std::optional<desk::BatchClient> chooseBatchClient(ShellContext &c)
{
    const auto id = chooseClientFirm(c);
    if (!id)
        return std::nullopt;
    // Both a failed lookup and a firm that no longer exists give none.
    const auto firm = c.kit.attempt([&] { return c.stock.clients.byId(*id); });
    if (!firm || !*firm)
        return std::nullopt;
    // Blank or whitespace-only text becomes "-"; other text is kept as typed, untrimmed. For
    // example, an address of "  " reads "-".
    const auto given = [](const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("-") : text; };
    return desk::BatchClient{(*firm)->name, given((*firm)->address), given((*firm)->phones)};
}

void openBatchReception(ShellContext &c)
{
    c.kit.guard([&c] {
        // Cancelling the first choice opens nothing.
        const auto client = chooseBatchClient(c);
        if (!client)
            return;
        // The screen gets the chooser again so the client can be changed while it is open.
        desk::TsrPorMany screen(c.desk, c.kit, *client, [&c] { return chooseBatchClient(c); }, &c.window);
        screen.exec();
    });
}

} // namespace

void openRefusalProtocols(ShellContext &c, std::optional<qint64> order)
{
    c.kit.guard([&] {
        QWidget *over = QApplication::activeModalWidget();
        desk::TfrmRejectWars screen(c.desk, c.kit, order, over ? over : &c.window);
        screen.exec();
    });
}

void addDeskCommands(CommandMap &map, ShellContext &c)
{
    // The counter-sale test runs both as a check before opening and as the enabled state.
    map.add({.handler = QStringLiteral("mnPorClick"),
             .caption = QStringLiteral("Справки за поръчки"),
             .menu = QStringLiteral("mnPor"),
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c, &map] { openOrderList(c, map); },
             // Not while a counter sale is open, from the menu or the panel alike.
             .enabled = [&c] { return !counterSaleOpen(c); }});
    // A single opener, shared by the menu item and the button.
    const auto outsideRepairs = [&c] { openOutsideRepairs(c, std::nullopt); };
    map.add({.handler = QStringLiteral("TBItem13Click"),
             .caption = QStringLiteral("Външни ремонти"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::OutsideServices,
             .open = outsideRepairs});
    map.add({.handler = QStringLiteral("bAdrClick"),
             .caption = QStringLiteral("Външни ремонти"),
             .right = staff::Right::OutsideServices,
             .open = outsideRepairs});
    map.add({.handler = QStringLiteral("mnExtServClick"),
             .caption = QStringLiteral("Външни сервизи"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::OutsideServices,
             .open = [&c] { openScreen<desk::TfrmOtherServ>(c, c.desk); }});
    map.add({.handler = QStringLiteral("bUslClick"),
             .caption = QStringLiteral("Услуги"),
             .right = staff::Right::NewOrders,
             .open = [&c] { openScreen<desk::TfrmShort>(c, c.desk); }});
    map.add({.handler = QStringLiteral("bPackClick"),
             .caption = QStringLiteral("Приемане по опис"),
             .menu = QStringLiteral("mnPor"),
             .right = staff::Right::NewOrders,
             .open = [&c] { openBatchReception(c); }});
    map.add({.handler = QStringLiteral("mnShortsClick"),
             .caption = QStringLiteral("Номенклатура услуги"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<desk::TfrmShortServ>(c, c.desk, std::nullopt); }});
    map.add({.handler = QStringLiteral("mnSprShortsClick"),
             .caption = QStringLiteral("Справка услуги"),
             .menu = QStringLiteral("mnSpr"),
             .open = [&c] { openScreen<desk::TfrmSprShorts>(c, c.desk); }});
    map.add({.handler = QStringLiteral("mnOtchWarrClick"),
             .caption = QStringLiteral("Отчет на гаранции"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::SupplierTransactions,
             .open = [&c] { openScreen<desk::TfrmOtchWarr>(c, c.desk); }});
    map.add({.handler = QStringLiteral("TBItem22Click"),
             .caption = QStringLiteral("Отказани гаранции"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ReportOrder,
             .open = [&c] { openRefusalProtocols(c); }});
    map.add({.handler = QStringLiteral("TBItem16Click"),
             .caption = QStringLiteral("Абонаментни договори"),
             .menu = QStringLiteral("mnPor"),
             .open = [&c] {
                 // The extra argument lets the contracts screen add a firm through the client
                 // register and get back its name.
                 openScreen<desk::TfrmAbonament>(c, c.desk, [&c] { return firmName(c, openClientRegister(c)); });
             }});
    map.add({.handler = QStringLiteral("TBItem18Click"),
             .caption = QStringLiteral("Монтаж на климатик"),
             .menu = QStringLiteral("mnPor"),
             .open = [&c, &map] { openClimaForm(c, map, desk::ClimaForm{}, false); }});
    map.add({.handler = QStringLiteral("TBItem24Click"),
             .caption = QStringLiteral("Протоколи"),
             .menu = QStringLiteral("mnSpr"),
             .open = [&c] { openScreen<desk::TfrmProt>(c, c.desk); }});
}

} // namespace shell
