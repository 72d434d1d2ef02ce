/*
 * Builds the fault-code screen by running the symptom screen's code over the services' fault
 * codes; only the object name differs.
 */
#include "orders/ui/uFaults.h"

#include "orders/Services.h"

namespace orders {

TfrmFaults::TfrmFaults(Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent)
    : TfrmSymp(services.faults, services, kit, mode, parent)
{
    setObjectName(QStringLiteral("frmFaults"));
}

} // namespace orders
