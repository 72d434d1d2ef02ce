/*
 * Gathers the menu and command names to disable from a fixed table that says which modeless screen
 * locks which names. The lists of every open screen are merged without duplicates, in table order.
 */
#include "shell/MenuLocks.h"

#include "common/ui/OpenScreens.h"

namespace shell {

QStringList lockedMenus(const common::ui::OpenScreens &open)
{
    using common::ui::ModelessScreen;
    // E.g. with Delivery and CounterSale open, the result is mnSpr, mnArchiv, mnZapl,
    // mnPrefsClick: mnArchiv appears once, at its first place.
    static const struct
    {
        ModelessScreen screen;
        QStringList menus;
    } locks[] = {
        {ModelessScreen::Delivery, {QStringLiteral("mnSpr"), QStringLiteral("mnArchiv")}},
        {ModelessScreen::CounterSale, {QStringLiteral("mnZapl"), QStringLiteral("mnArchiv"), QStringLiteral("mnPrefsClick")}},
        {ModelessScreen::PayrollEntry,
         {QStringLiteral("mnZapl"), QStringLiteral("mnArchiv"), QStringLiteral("mnPrefsClick"), QStringLiteral("mnClerksClick")}},
        {ModelessScreen::Salaries, {QStringLiteral("mnZapl"), QStringLiteral("mnArchiv"), QStringLiteral("mnClerksClick")}},
        {ModelessScreen::PaidSalaries, {QStringLiteral("mnZapl")}},
    };
    QStringList locked;
    for (const auto &lock : locks)
        if (open.isOpen(lock.screen))
            for (const QString &menu : lock.menus)
                if (!locked.contains(menu))
                    locked << menu;
    return locked;
}

} // namespace shell
