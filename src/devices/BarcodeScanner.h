#pragma once

#include "devices/BarcodeAssembler.h"

#include <QObject>
#include <QString>

#include <memory>

class QSerialPort;
class QSettings;

namespace store { class WorkstationSettings; }

namespace devices {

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
    // The workstation's scanner, open, when it uses one and its port opens; screens of
    // every area that take codes (reception, sales, deliveries) listen to it.
    static std::unique_ptr<BarcodeScanner> openFor(store::WorkstationSettings &workstation);
    void close();
    bool isOpen() const;

Q_SIGNALS:
    void scanned(const QString &code);

private:
    QSerialPort *m_port;
    BarcodeAssembler m_assembler;
};

} // namespace devices
