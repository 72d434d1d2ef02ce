#pragma once

#include "orders/ui/uSymp.h"

namespace orders {

// The fault codes: the same screen over the other table.
class TfrmFaults : public TfrmSymp
{
    Q_OBJECT

public:
    TfrmFaults(DefectCodes &codes, DeviceCatalogue &devices, core::Prompt &prompt, report::ui::DialogHost &dialogs,
               QString printFooter, Mode mode, QWidget *parent = nullptr);
};

} // namespace orders
