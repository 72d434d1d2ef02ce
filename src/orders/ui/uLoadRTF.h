#pragma once

#include "printing/ServiceCard.h"

class QWidget;

namespace common::ui { class ScreenKit; }

namespace orders {

// Fills the service card's template and prints it: previewed for the system's printers,
// through the dot-matrix window otherwise. A missing or wrong template is said and
// nothing is printed; whatever the caller saved stays saved.
void printServiceCard(QWidget *parent, common::ui::ScreenKit &kit, const printing::CardValues &values);

} // namespace orders
