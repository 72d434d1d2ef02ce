/*
 * Builds the expenses screen as a TypedLedgerScreen over the expenses ledger, passing its titles
 * and export name; the base class does the rest.
 */
#include "finance/ui/uRazhodi.h"

#include "finance/Services.h"

namespace finance {

TsrRazh::TsrRazh(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : TypedLedgerScreen(services.expenses, kit,
                        {QStringLiteral("Разходи"), QStringLiteral("Разходи за периода"), report::ExportName::Expenses},
                        parent)
{
    setObjectName(QStringLiteral("srRazh"));
}

} // namespace finance
