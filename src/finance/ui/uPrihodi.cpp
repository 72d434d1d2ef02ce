/*
 * Builds the extra-incomes screen as a TypedLedgerScreen over the incomes ledger, passing its two
 * titles and its export name; the base class does the rest.
 */
#include "finance/ui/uPrihodi.h"

#include "finance/Services.h"

namespace finance {

TsrPrih::TsrPrih(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : TypedLedgerScreen(services.incomes, kit,
                        {QStringLiteral("Допълнителни приходи"), QStringLiteral("Допълнителни приходи за периода"),
                         report::ExportName::Incomes},
                        parent)
{
    setObjectName(QStringLiteral("srPrih"));
}

} // namespace finance
