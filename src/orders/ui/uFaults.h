#pragma once

#include "orders/ui/uSymp.h"

namespace orders {

// The fault codes: the same screen over the other table.
class TfrmFaults : public TfrmSymp
{
    Q_OBJECT

public:
    TfrmFaults(Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent = nullptr);
};

} // namespace orders
