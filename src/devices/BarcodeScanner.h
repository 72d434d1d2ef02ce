#pragma once

#include "devices/BarcodeAssembler.h"

#include <QObject>
#include <QString>

#include <memory>

class QSerialPort;
class QSettings;

namespace store { class WorkstationSettings; }

namespace devices {

// How the scanner's serial port is set up, kept in the workstation's "ComPort" group.
// The numbers are QSerialPort's own.
struct PortSettings
{
    QString port;
    int baudRate = 9600;
    int dataBits = 8;
    int parity = 0;      // QSerialPort::NoParity
    int stopBits = 1;    // QSerialPort::OneStop
    int flowControl = 0; // QSerialPort::NoFlowControl

    static PortSettings read(QSettings &settings);
    void write(QSettings &settings) const;
    bool operator==(const PortSettings &) const = default;
};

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
    // Whatever arrives on the port, as it arrives (the scanner's test).
    void received(const QByteArray &bytes);

private:
    QSerialPort *m_port;
    BarcodeAssembler m_assembler;
};

} // namespace devices
