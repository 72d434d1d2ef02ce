/*
 * Registers the staff and payroll commands. Advance, deduction and bonus entries, salary
 * settlement and the paid-salaries report open as modeless screens: created on the heap, shown
 * maximized and deleted once finished. Every payroll entry refuses to open while any of the three
 * payroll screen kinds is open. The counter sale also uses noPayrollScreenOpen. After the staff
 * register closes, the session's clerk name is refreshed.
 */
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "staff/Services.h"
#include "staff/Session.h"
#include "staff/ui/uClerk.h"
#include "staff/ui/uZapl.h"

namespace shell {

namespace {

using common::ui::ModelessScreen;

// A payroll screen stays open beside the main window, filling it, and is gone once closed.
void present(QDialog *screen)
{
    // deleteLater on finished frees the screen once it closes. Otherwise it would live until its
    // parent, the main window, is destroyed.
    QObject::connect(screen, &QDialog::finished, screen, &QObject::deleteLater);
    screen->showMaximized();
}

void openEntries(ShellContext &c, staff::PayrollMode mode)
{
    c.kit.guard([&] { present(new staff::TsrPaym(c.staff, c.kit, mode, &c.window)); });
}

void openSalaries(ShellContext &c)
{
    c.kit.guard([&] {
        // The unique_ptr owns the screen until prepare succeeds, so a failed or throwing prepare
        // deletes it. release then hands ownership to the deleteLater connection in present.
        auto screen = std::make_unique<staff::TsrZapl>(c.staff, c.kit, &c.window);
        if (screen->prepare())
            present(screen.release());
    });
}

void openStaffRegister(ShellContext &c)
{
    c.kit.guard([&] {
        // When the register reports false, the session is left as it was.
        if (!staff::TsrClerks::open(c.staff, c.kit, &c.window))
            return;
        // The clerk at work may have renamed himself.
        if (const auto self = c.staff.clerks.load(c.session.clerkId)) {
            c.session.clerkName = self->name;
            c.window.showUser(self->name);
        }
    });
}

} // namespace

bool noPayrollScreenOpen(const ShellContext &c)
{
    const auto &open = c.kit.openScreens;
    // Entry, salaries and paid-salaries screens all count, so opening any payroll command blocks
    // the others.
    return !open.isOpen(ModelessScreen::PayrollEntry) && !open.isOpen(ModelessScreen::Salaries)
        && !open.isOpen(ModelessScreen::PaidSalaries);
}

void addStaffCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("mnClerksClick"),
             .caption = QStringLiteral("Служители"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::StaffRegister,
             .open = [&c] { openStaffRegister(c); }});
    // Registers one payroll entry per mode. The caption comes from the mode, and mode is captured
    // by value so each entry keeps its own.
    const auto entries = [&map, &c](const char *handler, staff::Right right, staff::PayrollMode mode) {
        map.add({.handler = QString::fromLatin1(handler),
                 .caption = staff::payrollCaption(mode),
                 .menu = QStringLiteral("mnZapl"),
                 .right = right,
                 .checks = [&c] { return noPayrollScreenOpen(c); },
                 .open = [&c, mode] { openEntries(c, mode); }});
    };
    entries("mnAvansClick", staff::Right::PayAdvances, staff::PayrollMode::Advance);
    // Deductions and bonuses share one right and differ only in mode.
    entries("mnGlobaClick", staff::Right::DeductionsAndBonuses, staff::PayrollMode::Deduction);
    entries("mnNagradaClick", staff::Right::DeductionsAndBonuses, staff::PayrollMode::Bonus);
    map.add({.handler = QStringLiteral("mnPaymentClick"),
             .caption = QStringLiteral("Заработка и изплащане на заплати"),
             .menu = QStringLiteral("mnZapl"),
             .right = staff::Right::SalarySettlement,
             .checks = [&c] { return noPayrollScreenOpen(c); },
             .open = [&c] { openSalaries(c); }});
    map.add({.handler = QStringLiteral("mnSprPayClick"),
             .caption = QStringLiteral("Справка изплатени заплати"),
             .menu = QStringLiteral("mnZapl"),
             .right = staff::Right::PaidSalariesReport,
             .checks = [&c] { return noPayrollScreenOpen(c); },
             .open = [&c] {
                 c.kit.guard([&c] { present(new staff::TsrSprZapl(c.staff, c.kit, &c.window)); });
             }});
}

} // namespace shell
