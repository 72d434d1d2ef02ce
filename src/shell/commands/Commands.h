#pragma once

#include "common/ui/ScreenKit.h"
#include "shell/uMain.h"

#include <optional>
#include <utility>

namespace admin { class Services; }
namespace company { class CompanyInfo; }
namespace desk {
class Services;
struct PresetRequest;
} // namespace desk
namespace finance { class Services; }
namespace invoicing { class Services; }
namespace orders {
class Services;
enum class SheetMode;
} // namespace orders
namespace staff {
class Services;
struct Session;
} // namespace staff
namespace stock { class Services; }
namespace store {
class SettingsStore;
class WorkstationSettings;
} // namespace store

namespace shell {

class CommandMap;

// What the commands work with, built once by the program's start: the main window, the
// screen kit, and each area's services.
struct ShellContext
{
    TsrMain &window;
    common::ui::ScreenKit &kit;
    company::CompanyInfo &company;
    orders::Services &orders;
    desk::Services &desk;
    finance::Services &finance;
    stock::Services &stock;
    store::SettingsStore &settings;
    store::WorkstationSettings &workstation;
    staff::Services &staff;
    staff::Session &session; // who is working: the staff register may rename him
    admin::Services &admin; // archives, restore, wipe
    invoicing::Services &invoicing;
};

// Opens a screen made the one way (its services, the kit, the main window as parent)
// modally; a failure while it is made meets the kit's boundary.
template<typename Screen, typename Services, typename... Extra>
void openScreen(ShellContext &c, Services &services, Extra &&...extra)
{
    c.kit.guard([&] {
        Screen screen(services, c.kit, std::forward<Extra>(extra)..., &c.window);
        screen.exec();
    });
}

// Whether the program keeps dollars and euros besides leva.
bool severalCurrencies(ShellContext &c);

// While a counter sale is open, the catalogue, stock and order commands do nothing.
bool counterSaleOpen(const ShellContext &c);

// One payroll screen at a time: while one is open the others (and a counter sale) stay shut.
bool noPayrollScreenOpen(const ShellContext &c);

// The client register, modal; the firm current when it closed. `receptionName`: the
// client name typed at reception, which it shows or starts a new firm with.
std::optional<qint64> openClientRegister(ShellContext &c, const QString &receptionName = {});

// The firm chooser, starting at `startAt` (else the first firm); with no firm yet, the
// register opens first. The chosen firm's id, or none.
std::optional<qint64> chooseClientFirm(ShellContext &c, const QString &startAt = {});

// The name of the firm one of those returned; none when none was, or it is gone.
std::optional<QString> firmName(ShellContext &c, std::optional<qint64> id);

// The sale to a client that this workstation left unfinished, if any, opened again after
// a message.
void resumePackageSale(ShellContext &c);

// Each area adds its own commands, in its own file.
void addSystemCommands(CommandMap &map, ShellContext &c);
void addOrdersCommands(CommandMap &map, ShellContext &c);
void addDeskCommands(CommandMap &map, ShellContext &c);
void addFinanceCommands(CommandMap &map, ShellContext &c);
void addStaffCommands(CommandMap &map, ShellContext &c);
void addStockCommands(CommandMap &map, ShellContext &c);
void addHelpCommands(CommandMap &map, ShellContext &c);
void addAdminCommands(CommandMap &map, ShellContext &c);
void addInvoicingCommands(CommandMap &map, ShellContext &c);

// The order screen on an order, in the mode of its command (issuing parts, report,
// payment): the clerk's right and the command's checks first. The number comes from the
// order list, or is asked for.
void openOrderWorksheet(ShellContext &c, const CommandMap &map, orders::SheetMode mode, std::optional<qint64> number = {});

// The order list; on one order when `order` is given (from the register of replaced
// serial numbers), over the screen it is opened from.
void openOrderList(ShellContext &c, const CommandMap &map, std::optional<qint64> order = {});
// The order list on a ready-made list (the orders behind a figure of the day).
void openOrderList(ShellContext &c, const CommandMap &map, const desk::PresetRequest &list);

// The main window's first page, the day at a glance: its figures open the lists behind
// them through the commands.
QWidget *makeDayPage(ShellContext &c, const CommandMap &map);

// The register of refused warranties; writing the protocol of `order` when it is given
// (an order just reported with its warranty refused), over the screen it is opened from.
void openRefusalProtocols(ShellContext &c, std::optional<qint64> order = {});

// The settings screen; a database chosen there, or wiped, opens once it has closed.
void openSettings(ShellContext &c);

// Reads and proves an archive the user chooses while this database is open, then has
// the main window close it, replace it and open it again (restoreArchiveClick).
void restoreAndReopen(ShellContext &c);

// The restore of a start-up that could not open the database at `location`: the archive
// the user chooses replaces it, and the user starts the program again.
void restoreAtFailedStart(core::Prompt &prompt, common::ui::DialogHost &dialogs, const QString &location,
                          const QString &templatesFolder, const std::function<void(const QString &)> &log);

// Every command of the program, in the menus' order.
void addCommands(CommandMap &map, ShellContext &c);

} // namespace shell
