#pragma once

#include "orders/BarcodeAssembler.h"

#include <QObject>
#include <QString>

class QSerialPort;
class QSettings;

namespace orders {

// A barcode scanner on a serial port. Its port settings are the workstation's, in the
// "ComPort" group: Port, BaudRate, DataBits, Parity, StopBits, FlowControl.
class BarcodeScanner : public QObject
{
    Q_OBJECT

public:
    explicit BarcodeScanner(QObject *parent = nullptr);
    ~BarcodeScanner() override;

    // Opens the port the settings name; false (and nothing else) when it cannot.
    bool open(QSettings &settings);
    void close();
    bool isOpen() const;

Q_SIGNALS:
    void scanned(const QString &code);

private:
    QSerialPort *m_port;
    BarcodeAssembler m_assembler;
};

} // namespace orders
