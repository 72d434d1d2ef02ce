#include "finance/Services.h"
#include "finance/ui/uCourse.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "store/SettingsStore.h"

namespace shell {

void addFinanceCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("mnValClick"),
             .caption = QStringLiteral("Валутни курсове"),
             .menu = QStringLiteral("mnNom"),
             .open = [&c] { openScreen<finance::TsrCourse>(c, c.finance); },
             // Shown only while the program keeps several currencies.
             .visible = [&c] { return c.settings.integer(QStringLiteral("Currency")) == 1; }});
}

} // namespace shell
