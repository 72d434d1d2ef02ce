#pragma once

#include "finance/ui/TypedLedgerScreen.h"

namespace finance {

// Incomes that come neither from orders nor from sales.
class TsrPrih : public TypedLedgerScreen
{
    Q_OBJECT

public:
    TsrPrih(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
};

} // namespace finance
