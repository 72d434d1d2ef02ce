#pragma once

#include "finance/ui/TypedLedgerScreen.h"

namespace finance {

// The running costs of the service: rent, phone and the like.
class TsrRazh : public TypedLedgerScreen
{
    Q_OBJECT

public:
    TsrRazh(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
};

} // namespace finance
