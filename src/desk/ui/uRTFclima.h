#pragma once

#include "desk/AirConditioners.h"

class QWidget;

namespace common::ui { class ScreenKit; }

namespace desk {

// The air-conditioner work card: "conditioners.rtf" previewed for the system's printers,
// "conditioners.txt" through the dot-matrix window. A missing or wrong template is said
// and nothing is printed; the order stays stored.
class TfrmRTFclima
{
public:
    static void print(QWidget *parent, common::ui::ScreenKit &kit, const ClimaCard &card);
};

} // namespace desk
