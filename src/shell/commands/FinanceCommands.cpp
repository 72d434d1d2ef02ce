/*
 * Registers the finance commands in the command map: currency rates, the cash book, supplier
 * transactions, expenses, extra incomes, the profit report and the financial summary. Each entry
 * pairs a handler name and caption with a menu and, for most, a right, and its open callback
 * builds a screen over the shared finance services. Screens that handle currencies are told
 * whether several are kept. That value is read each time the command runs, not once at
 * registration.
 */
#include "finance/Services.h"
#include "finance/ui/uCourse.h"
#include "finance/ui/uFinSum.h"
#include "finance/ui/uKasa.h"
#include "finance/ui/uPrihodi.h"
#include "finance/ui/uRazhodi.h"
#include "finance/ui/uSprPech.h"
#include "finance/ui/uTransact.h"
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
             .visible = [&c] { return severalCurrencies(c); }});
    // The menu item and the panel button share this one callback, so both open the cash book the
    // same way and read the currency setting at each open.
    const auto cashBook = [&c] { openScreen<finance::TsrKasa>(c, c.finance, severalCurrencies(c)); };
    map.add({.handler = QStringLiteral("mnKasaClick"),
             .caption = QStringLiteral("Каса"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::CashBook,
             .open = cashBook});
    map.add({.handler = QStringLiteral("bKasaClick"),
             .caption = QStringLiteral("Каса"),
             .right = staff::Right::CashBook,
             .open = cashBook});
    // The checks callback runs before open, and the result of the supplier-party check, run
    // through attempt, decides whether the transactions screen opens.
    map.add({.handler = QStringLiteral("N8Click"),
             .caption = QStringLiteral("Финансови операции с доставчици"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::SupplierTransactions,
             .checks = [&c] { return c.kit.attempt([&c] { return c.finance.suppliers.checkHasParties(); }); },
             .open = [&c] { openScreen<finance::TsrTransact>(c, c.finance, severalCurrencies(c)); }});
    // Expenses and additional incomes are gated by the same right but open separate screens.
    map.add({.handler = QStringLiteral("btRazhClick"),
             .caption = QStringLiteral("Разходи"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ExpensesAndIncomes,
             .open = [&c] { openScreen<finance::TsrRazh>(c, c.finance); }});
    map.add({.handler = QStringLiteral("bPrihClick"),
             .caption = QStringLiteral("Допълнителни приходи"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ExpensesAndIncomes,
             .open = [&c] { openScreen<finance::TsrPrih>(c, c.finance); }});
    map.add({.handler = QStringLiteral("mnPechClick"),
             .caption = QStringLiteral("Справка печалби"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::ProfitReport,
             .open = [&c] { openScreen<finance::TsrSprPech>(c, c.finance); }});
    // The financial summary has its own right, separate from the profit report's.
    map.add({.handler = QStringLiteral("TBItem20Click"),
             .caption = QStringLiteral("Финансов резултат"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::FinancialSummary,
             .open = [&c] { openScreen<finance::TfrmFinSum>(c, c.finance); }});
}

} // namespace shell
