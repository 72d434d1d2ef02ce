/*
 * Fills the send-out fields from a SendOutChoice and makes the address follow the workshop name
 * the user picks. The name box's enabled state is the switch between the two: showSendOutChoice
 * keeps it disabled while filling, so only a change the user makes triggers a look-up.
 */
#include "orders/ui/uSendOut.h"

#include "common/ui/ScreenKit.h"

#include <QComboBox>
#include <QLineEdit>

namespace orders {

void showSendOutChoice(const SendOutChoice &choice, QComboBox *name, QLineEdit *address)
{
    name->setEnabled(false); // no address look-ups while the list is filled
    name->clear();
    name->addItems(choice.workshops);
    name->setCurrentText(choice.name);
    address->setText(choice.address);
    name->setEnabled(!choice.fixed);
    address->setEnabled(!choice.fixed);
}

void followWorkshopAddress(common::ui::ScreenKit &kit, SendOut &sendOut, QComboBox *name, QLineEdit *address)
{
    // The lambda holds `kit` and `sendOut` by reference, so both must outlive the name box. A
    // fixed choice leaves the box disabled, so its text never looks an address up.
    QObject::connect(name, &QComboBox::currentTextChanged, address, [&kit, &sendOut, name, address](const QString &text) {
        if (name->isEnabled())
            kit.attempt([&] { address->setText(sendOut.workshopAddress(text)); });
    });
}

} // namespace orders
