/*
 * Prints the serial change protocol of one order: the services supply the template's values for
 * the order and technician, and the shared template printer prints the job.
 */
#include "orders/ui/uChangeIMEI.h"

#include "common/ui/ScreenKit.h"
#include "common/ui/TemplatePrinter.h"
#include "orders/Services.h"
#include "printing/SerialChange.h"

namespace orders {

TfrmChangeIMEI::TfrmChangeIMEI(Services &services, common::ui::ScreenKit &kit, qint64 order, QString technician,
                               QWidget *parent)
    : m_services(services)
    , m_kit(kit)
    , m_order(order)
    , m_technician(std::move(technician))
    , m_parent(parent)
{
}

common::ui::PrintOutcome TfrmChangeIMEI::print()
{
    const auto values = m_kit.attempt([this] { return m_services.serialChangeProtocol(m_order, m_technician); });
    // The outer optional is empty when the call failed and the inner one when the order replaced
    // no serial; both end as Cancelled.
    if (!values || !*values)
        return common::ui::PrintOutcome::Cancelled;
    return common::ui::TemplatePrinter(m_parent, m_kit).print(printing::serialChangeJob(**values, m_kit.print.printer));
}

} // namespace orders
