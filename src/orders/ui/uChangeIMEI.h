#pragma once

#include "common/ui/Printout.h"

#include <QString>

class QWidget;

namespace common::ui { class ScreenKit; }

namespace orders {

class Services;

// The protocol handed to a client whose device leaves with a new serial number, filled
// from the service's template ("change_sn.rtf", or "change_sn.txt" for the dot-matrix
// printer) and printed through the shared template printer.
class TfrmChangeIMEI
{
public:
    // `technician`: the one chosen on the order screen; empty for the order's own.
    TfrmChangeIMEI(Services &services, common::ui::ScreenKit &kit, qint64 order, QString technician,
                   QWidget *parent = nullptr);

    // Prints the protocol: previewed for the system's printers, through the dot-matrix
    // window otherwise. An order that replaced no serial prints nothing and says nothing;
    // a missing or wrong template is said.
    common::ui::PrintOutcome print();

private:
    Services &m_services;
    common::ui::ScreenKit &m_kit;
    qint64 m_order;
    QString m_technician;
    QWidget *m_parent;
};

} // namespace orders
