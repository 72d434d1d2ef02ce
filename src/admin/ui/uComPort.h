#pragma once

#include "devices/BarcodeScanner.h"

#include <QDialog>

class QComboBox;

namespace admin {

// The serial port of the barcode scanner: which port, and how it talks. The ports the
// system knows are offered; another name may be typed.
class TfrmComPort : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmComPort(const devices::PortSettings &port, QWidget *parent = nullptr);

    devices::PortSettings port() const;

private:
    QComboBox *m_port;
    QComboBox *m_baudRate;
    QComboBox *m_dataBits;
    QComboBox *m_parity;
    QComboBox *m_stopBits;
    QComboBox *m_flowControl;
};

} // namespace admin
