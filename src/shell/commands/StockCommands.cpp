/*
 * Registers the stock and sales commands. It also exports helpers used by other command files:
 * choosing a client firm, opening the client register, reading a firm's name, resuming a pending
 * package sale and testing for an open counter sale. The catalogue, delivery and package-sale
 * screens are modal and live on the stack. The counter sale is modeless and heap-owned. The
 * counter sale and the delivery screen are recorded in kit.openScreens, which other commands check
 * before opening. A delivery runs through date, supplier, stored rates and then the delivery
 * screen, stopping at the first cancellation or failed read. The UseSN and Prices settings shape
 * the delivery options.
 */
#include "common/ui/uDate.h"
#include "common/ui/uMess.h"
#include "company/CompanyInfo.h"
#include "finance/Services.h"
#include "finance/ui/uTransact.h"
#include "finance/ui/uCurrency.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "stock/Services.h"
#include "stock/ui/uDiscounts.h"
#include "stock/ui/uDost.h"
#include "stock/ui/uDostParts.h"
#include "stock/ui/uIzbDost.h"
#include "stock/ui/uIzbFirm.h"
#include "stock/ui/uPackSale.h"
#include "stock/ui/uPeople.h"
#include "stock/ui/uNalSN.h"
#include "stock/ui/uPartMoves.h"
#include "stock/ui/uParts.h"
#include "stock/ui/uSale.h"
#include "stock/ui/uSprDost.h"
#include "stock/ui/uSprSales.h"
#include "store/SettingsStore.h"

#include <memory>

namespace shell {

namespace {

// The catalogue opens on its first page at once; the note covers a slow connection.
void openCatalogue(ShellContext &c)
{
    c.kit.guard([&c] {
        // The note is shown before the catalogue screen is built and reset right after its
        // constructor, so it covers only the loading. The unique_ptr also removes it if
        // construction throws.
        auto note = std::make_unique<common::TfmMess>(QStringLiteral("Зареждане на номенклатурата, моля изчакайте ..."),
                                                      &c.window);
        note->show();
        note->repaint(); // drawn now, without running other events meanwhile
        stock::TsrParts screen(c.stock, c.kit, &c.window);
        // The note is gone before exec, so it does not stay over the modal screen.
        note.reset();
        screen.exec();
    });
}

stock::DeliveryOptions deliveryOptions(ShellContext &c)
{
    // The fields are, in order: several currencies, serial numbers on when UseSN is 1, and a flag
    // true only when Prices is 0. Example: Prices 1 gives false.
    return {severalCurrencies(c), c.settings.integer(QStringLiteral("UseSN")) == 1,
            c.settings.integer(QStringLiteral("Prices")) == 0};
}

// The counter sale stays open beside the main window, filling it, one at a time; it is
// gone once closed.
void openCounterSale(ShellContext &c)
{
    c.kit.guard([&c] {
        const auto rates = [&c](const QDate &day) { return finance::TsrCurrency::ratesOfDay(c.finance, c.kit, day, &c.window); };
        // The rates callback lets the sale obtain the rates of any day it needs.
        auto *screen = new stock::TsrSale(c.stock, c.kit, severalCurrencies(c), rates, stock::TsrSale::kAutoCancel, &c.window);
        QObject::connect(screen, &QDialog::finished, screen, &QObject::deleteLater);
        // Recorded so that counterSaleOpen sees it, which disables or refuses the report, payment,
        // catalogue, delivery and sale commands.
        c.kit.openScreens.add(common::ui::ModelessScreen::CounterSale, screen);
        screen->showMaximized();
    });
}

// A delivery needs a supplier: without one, the clerk may enter some first.
bool suppliersExist(ShellContext &c)
{
    // Each pass reads whether any supplier exists. A failed read returns false and an existing
    // supplier returns true. Otherwise the clerk is asked, and on yes the supplier register opens
    // and the loop reads again. Example: no suppliers, the clerk answers yes, enters one and
    // closes the register, and the next pass returns true.
    for (;;) {
        const auto any = c.kit.attempt([&c] { return c.stock.suppliers.any(); });
        if (!any)
            return false;
        if (*any)
            return true;
        if (!c.kit.confirm({QStringLiteral("Няма въведени доставчици. Желаете ли да въведете доставчици?"),
                            QStringLiteral("Съобщение"), {}, core::PromptIcon::Question, QStringLiteral("suppliers")}))
            return false;
        openScreen<stock::TsrDost>(c, c.stock);
    }
}

// The delivery or stock screen, counted among the open screens while it is open.
void openDeliveryScreen(ShellContext &c, std::optional<stock::Delivery> delivery)
{
    c.kit.guard([&] {
        auto note = std::make_unique<common::TfmMess>(QStringLiteral("Зареждане на номенклатурата, моля изчакайте ..."),
                                                      &c.window);
        note->show();
        note->repaint();
        const auto rates = [&c](const QDate &day) { return finance::TsrCurrency::ratesOfDay(c.finance, c.kit, day, &c.window); };
        stock::TsrDostParts screen(c.stock, c.kit, std::move(delivery), rates, &c.window);
        note.reset();
        // The stack screen is recorded as the open delivery screen while exec runs.
        c.kit.openScreens.add(common::ui::ModelessScreen::Delivery, &screen);
        screen.exec();
    });
}

void openDelivery(ShellContext &c)
{
    // The day of the delivery, with its rates when other currencies are kept.
    const bool several = severalCurrencies(c);
    // The date dialog gets a validator. With one currency any day passes. With several, a day
    // passes only when ratesOfDay yields rates for it.
    common::TsrDate date(
        c.kit,
        [&c, several](const QDate &day) {
            return !several || finance::TsrCurrency::ratesOfDay(c.finance, c.kit, day, &c.window).has_value();
        },
        &c.window);
    if (date.exec() != QDialog::Accepted)
        return;
    const QDate day = date.date();
    std::optional<stock::Supplier> supplier;
    // The supplier is set only when the picker is accepted, so a cancel leaves it empty.
    c.kit.guard([&] {
        stock::TsrIzbDost picker(c.stock, c.kit, &c.window);
        if (picker.exec() == QDialog::Accepted)
            supplier = picker.chosen();
    });
    if (!supplier)
        return;
    std::optional<store::DayRates> rates;
    if (several) {
        // With several currencies, a failed read or a day without stored rates ends without a
        // delivery. With one currency, rates stays empty.
        const auto stored = c.kit.attempt([&] { return c.stock.ratesOfDay(day); });
        if (!stored || !*stored)
            return;
        rates = *stored;
    }
    // The stock report passes nullopt instead, so this same screen opens with no delivery.
    openDeliveryScreen(c, c.stock.startDelivery(deliveryOptions(c), *supplier, day, rates));
}

const QString kNoClientFirms = QStringLiteral("Няма въведени фирми-клиенти");

// The sale to the client, modal; its lines stay in the database until it is recorded or
// closed without recording.
void openPackageSale(ShellContext &c, const stock::ReceiptClient &client)
{
    c.kit.guard([&] {
        stock::TfrmPackSale::Hooks hooks;
        hooks.ratesOfDay = [&c](const QDate &day) { return finance::TsrCurrency::ratesOfDay(c.finance, c.kit, day, &c.window); };
        hooks.pickFirm = [&c] { return openClientRegister(c); };
        // The issuer is the company name and service name joined by "; ". It is left unset when
        // the company cannot be loaded.
        if (const auto company = c.company.load())
            hooks.issuer = company->name + QStringLiteral("; ") + company->serviceName;
        stock::TfrmPackSale screen(c.stock, c.kit, severalCurrencies(c), client, std::move(hooks), &c.window);
        // A screen narrower than 1024 pixels opens maximized.
        if (screen.width() < 1024)
            screen.setWindowState(screen.windowState() | Qt::WindowMaximized);
        screen.exec();
    });
}

void newPackageSale(ShellContext &c)
{
    // A cancelled choice or a failed read ends here with nothing opened.
    const auto id = chooseClientFirm(c);
    if (!id)
        return;
    // The discount counts as 0 when it cannot be read.
    const auto client = c.kit.attempt([&] { return c.stock.packageSale.client(*id); });
    // A failed read opens nothing.
    if (client)
        openPackageSale(c, *client);
}

} // namespace

std::optional<qint64> openClientRegister(ShellContext &c, const QString &receptionName)
{
    std::optional<qint64> current;
    c.kit.guard([&] {
        stock::TsmPeoples screen(c.stock, c.kit, {0, receptionName}, &c.window);
        screen.exec();
        // The firm current when the register closed is returned. It stays empty when the guarded
        // block does not finish.
        current = screen.current();
    });
    return current;
}

std::optional<qint64> chooseClientFirm(ShellContext &c, const QString &startAt)
{
    // A failed read returns nullopt without any further message.
    const auto any = c.kit.attempt([&c] { return c.stock.clients.any(); });
    if (!any)
        return std::nullopt;
    // With no client firms, the clerk is told and the register opens. If it closes without a
    // current firm the choice ends there, otherwise the chooser follows.
    if (!*any) {
        c.kit.refuse({kNoClientFirms, QStringLiteral("Съобщение"), {}, core::PromptIcon::Information});
        const auto registered = openClientRegister(c, startAt);
        if (!registered)
            return std::nullopt;
    }
    std::optional<qint64> chosen;
    c.kit.guard([&] {
        // From inside the chooser, the clerk can open the register starting at the same text.
        stock::TfrmIzbFirm chooser(c.stock, c.kit, [&c, &startAt] { return openClientRegister(c, startAt); }, startAt,
                                   &c.window);
        if (chooser.exec() == QDialog::Accepted)
            if (const auto firm = chooser.chosen())
                chosen = firm->id;
    });
    return chosen;
}

std::optional<QString> firmName(ShellContext &c, std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    const auto firm = c.kit.attempt([&] { return c.stock.clients.byId(*id); });
    // A failed read and a missing firm both give nullopt.
    if (!firm || !*firm)
        return std::nullopt;
    return (*firm)->name;
}

void resumePackageSale(ShellContext &c)
{
    const auto pending = c.kit.attempt([&c] { return c.stock.packageSale.pendingClient(); });
    // Returns silently when no sale is pending or the read fails.
    if (!pending || !*pending)
        return;
    c.kit.refuse({QStringLiteral("Има незавършена продажба към клиент!"), QStringLiteral("Съобщение"), {},
                  core::PromptIcon::Information});
    // A firm deleted meanwhile: the lines are shown all the same, and the closing
    // dialog asks for a firm that exists.
    stock::ReceiptClient client{**pending, QStringLiteral("?"), {}};
    c.kit.guard([&] {
        // When the client cannot be read, the "?" placeholder keeps the pending firm's id.
        if (const auto firm = c.stock.packageSale.client(**pending))
            client = *firm;
    });
    openPackageSale(c, client);
}

bool counterSaleOpen(const ShellContext &c)
{
    return c.kit.openScreens.isOpen(common::ui::ModelessScreen::CounterSale);
}

void addStockCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("btPartsClick"),
             .caption = QStringLiteral("Номенклатура на резервни части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::PartsCatalogue,
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c] { openCatalogue(c); }});
    map.add({.handler = QStringLiteral("mnCorespondClick"),
             .caption = QStringLiteral("Отстъпки по марки и видове части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::Sales,
             .open = [&c] { openScreen<stock::TfrmDiscounts>(c, c.stock); }});
    map.add({.handler = QStringLiteral("mnDostavClick"),
             .caption = QStringLiteral("Доставчици"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::SupplierRegister,
             .open = [&c] { openScreen<stock::TsrDost>(c, c.stock); }});
    map.add({.handler = QStringLiteral("btInpPartsClick"),
             .caption = QStringLiteral("Доставка на резервни части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::Deliveries,
             .checks = [&c] { return !counterSaleOpen(c) && suppliersExist(c); },
             .open = [&c] { openDelivery(c); }});
    map.add({.handler = QStringLiteral("mnPartsClick"),
             .caption = QStringLiteral("Справка наличност резервни части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::StockReport,
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c] { openDeliveryScreen(c, std::nullopt); }});
    // UseSN set to 1 also turns on serial numbers in the delivery report.
    map.add({.handler = QStringLiteral("mnDostClick"),
             .caption = QStringLiteral("Справка доставки"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::DeliveryReport,
             .open = [&c] {
                 openScreen<stock::TsrSprDost>(c, c.stock, c.settings.integer(QStringLiteral("UseSN")) == 1);
             }});
    map.add({.handler = QStringLiteral("btSalePartsClick"),
             .caption = QStringLiteral("Продажба на резервни части"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::Sales,
             .checks = [&c] { return !counterSaleOpen(c) && noPayrollScreenOpen(c); },
             .open = [&c] { openCounterSale(c); }});
    map.add({.handler = QStringLiteral("mnSalesClick"),
             .caption = QStringLiteral("Справка продажби"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::SalesReport,
             .open = [&c] { openScreen<stock::TsrSprSales>(c, c.stock); }});
    map.add({.handler = QStringLiteral("mnPackSalesClick"),
             .caption = QStringLiteral("Продажба към клиент"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::Sales,
             .checks = [&c] { return !counterSaleOpen(c); },
             .open = [&c] { newPackageSale(c); }});
    map.add({.handler = QStringLiteral("TBItem12Click"),
             .caption = QStringLiteral("Клиенти"),
             .menu = QStringLiteral("mnNom"),
             .right = staff::Right::ClientRegister,
             .open = [&c] { openClientRegister(c); }});
    // The client-debts report opens only as the client-party check decides.
    map.add({.handler = QStringLiteral("mnClientsDebtClick"),
             .caption = QStringLiteral("Задължения на клиенти"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ClientDebts,
             .checks = [&c] { return c.kit.attempt([&c] { return c.finance.clients.checkHasParties(); }); },
             .open = [&c] { openScreen<finance::TsrClientsDebt>(c, c.finance, severalCurrencies(c)); }});
    map.add({.handler = QStringLiteral("TBItem19Click"),
             .caption = QStringLiteral("Наличност серийни номера"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::StockReport,
             .open = [&c] { openScreen<stock::TfrmNalSN>(c, c.stock); }});
    map.add({.handler = QStringLiteral("TBItem23Click"),
             .caption = QStringLiteral("Справка части в поръчки"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::PartsInOrdersReport,
             .open = [&c] { openScreen<stock::TfrmPartMoves>(c, c.stock); }});
    // Has no right of its own. It raises the main window and runs the counter-sale entry by its
    // handler name.
    map.add({.handler = QStringLiteral("Sale_F2Execute"),
             .caption = QStringLiteral("Продажба на резервни части"),
             .open =
                 [&c, &map] {
                     c.window.activateWindow();
                     map.run(QStringLiteral("btSalePartsClick"));
                 },
             .shortcut = QKeySequence(Qt::Key_F2)});
}

} // namespace shell
