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
        if (const auto code = m_assembler.feed(m_port->readAll()))
            Q_EMIT scanned(*code);
    });
}

std::unique_ptr<BarcodeScanner> BarcodeScanner::openFor(store::WorkstationSettings &workstation)
{
    if (!workstation.useBarcodeScanner())
        return nullptr;
    auto scanner = std::make_unique<BarcodeScanner>();
    return scanner->open(workstation.raw()) ? std::move(scanner) : nullptr;
}

BarcodeScanner::~BarcodeScanner()
{
    close();
}

bool BarcodeScanner::open(QSettings &settings)
{
    settings.beginGroup(QStringLiteral("ComPort"));
    const QString port = settings.value(QStringLiteral("Port")).toString();
    const int baud = settings.value(QStringLiteral("BaudRate"), 9600).toInt();
    const int dataBits = settings.value(QStringLiteral("DataBits"), 8).toInt();
    const int parity = settings.value(QStringLiteral("Parity"), int(QSerialPort::NoParity)).toInt();
    const int stopBits = settings.value(QStringLiteral("StopBits"), int(QSerialPort::OneStop)).toInt();
    const int flow = settings.value(QStringLiteral("FlowControl"), int(QSerialPort::NoFlowControl)).toInt();
    settings.endGroup();
    if (port.isEmpty())
        return false;
    close();
    m_port->setPortName(port);
    m_port->setBaudRate(baud);
    m_port->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    m_port->setParity(static_cast<QSerialPort::Parity>(parity));
    m_port->setStopBits(static_cast<QSerialPort::StopBits>(stopBits));
    m_port->setFlowControl(static_cast<QSerialPort::FlowControl>(flow));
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
