#pragma once

#include "admin/Services.h"
#include "desk/Services.h"
#include "finance/Services.h"
#include "invoicing/Services.h"
#include "shell/CommandMap.h"
#include "shell/HourClock.h"
#include "shell/commands/Commands.h"
#include "shell/uMain.h"
#include "staff/Services.h"
#include "staff/Session.h"
#include "stock/Services.h"
#include "OrdersDesk.h"

namespace testing {

// Every area's services, the main window and its commands, made as the program makes
// them, for a clerk's session (the kit's, with every right, unless one is given).
struct ShellDesk
{
    OrdersDesk &d;
    staff::Session &session;
    desk::Services desk{d.t.db(), d.k.clock, session, d.services, d.workstation};
    finance::Services finance{d.t.db(), d.k.clock, session};
    stock::Services stock{d.t.db(), d.workstation};
    staff::Services staff{d.t.db(), d.k.clock, session};
    admin::Services admin{d.t.db(), d.settings, d.workstation, d.folder.path(), d.folder.path(), d.t.location()};
    invoicing::Services invoicing{d.t.db(), d.k.clock, d.workstation, stock};
    shell::CommandMap map{session};
    shell::HourClock hourClock{d.k.clock};
    shell::TsrMain window;
    shell::ShellContext context{.window = window,
                                .kit = d.k.kit,
                                .company = d.company,
                                .orders = d.services,
                                .desk = desk,
                                .finance = finance,
                                .stock = stock,
                                .settings = d.settings,
                                .workstation = d.workstation,
                                .staff = staff,
                                .session = session,
                                .admin = admin,
                                .invoicing = invoicing};

    explicit ShellDesk(OrdersDesk &orders) : ShellDesk(orders, orders.k.session) {}
    ShellDesk(OrdersDesk &orders, staff::Session &who)
        : d(orders)
        , session(who)
        , window(d.k.prompt, map, hourClock, [](const QString &, const QString &) { return std::nullopt; })
    {
        shell::addCommands(map, context);
    }
};

} // namespace testing
