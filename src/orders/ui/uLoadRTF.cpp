/*
 * Hands the card's values to the shared template printer as a service card job for the configured
 * printer; the print outcome is not passed back.
 */
#include "orders/ui/uLoadRTF.h"

#include "common/ui/ScreenKit.h"
#include "common/ui/TemplatePrinter.h"

namespace orders {

void printServiceCard(QWidget *parent, common::ui::ScreenKit &kit, const printing::CardValues &values)
{
    common::ui::TemplatePrinter(parent, kit).print(printing::serviceCardJob(values, kit.print.printer));
}

} // namespace orders
