#include "common/ui/Screen.h"

namespace common::ui {

Screen::Screen(ScreenKit &kit, QWidget *parent)
    : QDialog(parent)
    , m_kit(kit)
{
}

} // namespace common::ui
