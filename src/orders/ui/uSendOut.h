#pragma once

#include "orders/SendOut.h"

class QComboBox;
class QLineEdit;

namespace common::ui { class ScreenKit; }

namespace orders {

// The two fields where a device's send-out is chosen, alike on reception and the order
// list: the workshop's name (a list of the catalogue, or typed) and its address.

// Shows where the device may go; the guarantor's name and address cannot be changed.
void showSendOutChoice(const SendOutChoice &choice, QComboBox *name, QLineEdit *address);

// A workshop chosen by its name brings its address from the catalogue.
void followWorkshopAddress(common::ui::ScreenKit &kit, SendOut &sendOut, QComboBox *name, QLineEdit *address);

} // namespace orders
