#include "orders/ui/uFaults.h"

namespace orders {

TfrmFaults::TfrmFaults(DefectCodes &codes, DeviceCatalogue &devices, core::Prompt &prompt,
                       report::ui::DialogHost &dialogs, QString printFooter, Mode mode, QWidget *parent)
    : TfrmSymp(codes, devices, prompt, dialogs, std::move(printFooter), mode, parent)
{
    Q_ASSERT(codes.kind() == DefectCodes::Kind::Fault);
    setObjectName(QStringLiteral("frmFaults"));
}

} // namespace orders
