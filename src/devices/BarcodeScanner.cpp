/*
 * Reads a barcode scanner on a serial port set up from the "ComPort" settings group. Each read is
 * emitted raw as received, then fed to a BarcodeAssembler, and scanned is emitted when a code is
 * complete. openFor yields null when the workstation does not use a scanner, when no port name is
 * stored, or when the port fails to open.
 */
#include "devices/BarcodeScanner.h"

#include "store/WorkstationSettings.h"

#include <QSerialPort>
#include <QSettings>

namespace devices {

BarcodeScanner::BarcodeScanner(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        const QByteArray bytes = m_port->readAll();
        Q_EMIT received(bytes);
        // When one read ends several codes, only the last one is emitted.
        if (const auto code = m_assembler.feed(bytes))
            Q_EMIT scanned(*code);
    });
}

std::unique_ptr<BarcodeScanner> BarcodeScanner::openFor(store::WorkstationSettings &workstation)
{
    if (!workstation.useBarcodeScanner())
        return nullptr;
    auto scanner = std::make_unique<BarcodeScanner>();
    // A scanner whose port did not open is dropped, so callers get either an open scanner or null.
    return scanner->open(workstation.raw()) ? std::move(scanner) : nullptr;
}

BarcodeScanner::~BarcodeScanner()
{
    close();
}

PortSettings PortSettings::read(QSettings &settings)
{
    PortSettings port;
    settings.beginGroup(QStringLiteral("ComPort"));
    port.port = settings.value(QStringLiteral("Port")).toString();
    // A missing key keeps the struct's default. The port name has none, so a missing one is empty
    // and open refuses it.
    port.baudRate = settings.value(QStringLiteral("BaudRate"), port.baudRate).toInt();
    port.dataBits = settings.value(QStringLiteral("DataBits"), port.dataBits).toInt();
    port.parity = settings.value(QStringLiteral("Parity"), port.parity).toInt();
    port.stopBits = settings.value(QStringLiteral("StopBits"), port.stopBits).toInt();
    port.flowControl = settings.value(QStringLiteral("FlowControl"), port.flowControl).toInt();
    settings.endGroup();
    return port;
}

void PortSettings::write(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("ComPort"));
    settings.setValue(QStringLiteral("Port"), port);
    settings.setValue(QStringLiteral("BaudRate"), baudRate);
    settings.setValue(QStringLiteral("DataBits"), dataBits);
    settings.setValue(QStringLiteral("Parity"), parity);
    settings.setValue(QStringLiteral("StopBits"), stopBits);
    settings.setValue(QStringLiteral("FlowControl"), flowControl);
    settings.endGroup();
    // The values are flushed to storage at once, not left for QSettings to write later.
    settings.sync();
}

bool BarcodeScanner::open(QSettings &settings)
{
    const PortSettings port = PortSettings::read(settings);
    if (port.port.isEmpty())
        return false;
    // An open port is closed first, so calling open again applies the new settings.
    close();
    m_port->setPortName(port.port);
    m_port->setBaudRate(port.baudRate);
    // The stored numbers are cast directly to the QSerialPort enums, so they must hold those
    // enums' values.
    m_port->setDataBits(static_cast<QSerialPort::DataBits>(port.dataBits));
    m_port->setParity(static_cast<QSerialPort::Parity>(port.parity));
    m_port->setStopBits(static_cast<QSerialPort::StopBits>(port.stopBits));
    m_port->setFlowControl(static_cast<QSerialPort::FlowControl>(port.flowControl));
    // The port is opened for reading only.
    return m_port->open(QIODevice::ReadOnly);
}

void BarcodeScanner::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool BarcodeScanner::isOpen() const
{
    return m_port->isOpen();
}

} // namespace devices
