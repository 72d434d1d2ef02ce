#include "desk/ui/uRTFclima.h"

#include "common/ui/ScreenKit.h"
#include "common/ui/TemplatePrinter.h"

namespace desk {

void TfrmRTFclima::print(QWidget *parent, common::ui::ScreenKit &kit, const ClimaCard &card)
{
    common::ui::TemplatePrinter(parent, kit).print(AirConditioners::cardJob(card, kit.print.printer));
}

} // namespace desk
