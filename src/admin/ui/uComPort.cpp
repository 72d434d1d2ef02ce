/*
 * A dialog that edits a barcode scanner's serial port settings. The port box lists the ports the
 * system reports, is editable, and keeps a stored name even when that port is absent. Every other
 * setting is a combo box built by choice from text and integer pairs. port() reads each box's
 * selected item data back into a PortSettings. Parity, stop bits and flow control are stored as
 * QSerialPort enum values converted to int, so the stored integers must match those enums.
 */
#include "admin/ui/uComPort.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace admin {

namespace {

// Builds a combo box of display texts with integer data and selects the item whose data equals
// current. When no item matches, findData gives -1 and qMax turns it into 0, so a stored data-bits
// value of 9 selects "5".
QComboBox *choice(const char *name, const QList<std::pair<QString, int>> &items, int current)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (const auto &[text, value] : items)
        box->addItem(text, value);
    box->setCurrentIndex(qMax(0, box->findData(current)));
    return box;
}

} // namespace

TfrmComPort::TfrmComPort(const devices::PortSettings &port, QWidget *parent)
    : QDialog(parent)
    , m_port(new QComboBox)
{
    setObjectName(QStringLiteral("frmComPort"));
    setWindowTitle(QStringLiteral("Настройка на COM-порта"));
    m_port->setObjectName(QStringLiteral("cmbPort"));
    // Being editable, the box takes the stored name through setCurrentText even when that port is
    // not listed, and the user may type any other name.
    m_port->setEditable(true);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        m_port->addItem(info.portName());
    m_port->setCurrentText(port.port);

    QList<std::pair<QString, int>> bauds;
    // The baud list starts from the rates the serial port module reports as standard.
    for (const qint32 rate : QSerialPortInfo::standardBaudRates())
        bauds.append({QString::number(rate), rate});
    // A stored rate outside the standard list is appended, so choice can select it and port()
    // returns it unchanged.
    if (std::none_of(bauds.begin(), bauds.end(), [&](const auto &b) { return b.second == port.baudRate; }))
        bauds.append({QString::number(port.baudRate), port.baudRate});
    m_baudRate = choice("cmbBaudRate", bauds, port.baudRate);
    m_dataBits = choice("cmbDataBits", {{QStringLiteral("5"), 5}, {QStringLiteral("6"), 6}, {QStringLiteral("7"), 7},
                                        {QStringLiteral("8"), 8}},
                        port.dataBits);
    m_parity = choice("cmbParity",
                      {{QStringLiteral("Без"), QSerialPort::NoParity}, {QStringLiteral("Четна"), QSerialPort::EvenParity},
                       {QStringLiteral("Нечетна"), QSerialPort::OddParity},
                       {QStringLiteral("Интервал"), QSerialPort::SpaceParity},
                       {QStringLiteral("Маркер"), QSerialPort::MarkParity}},
                      port.parity);
    m_stopBits = choice("cmbStopBits",
                        {{QStringLiteral("1"), QSerialPort::OneStop}, {QStringLiteral("1,5"), QSerialPort::OneAndHalfStop},
                         {QStringLiteral("2"), QSerialPort::TwoStop}},
                        port.stopBits);
    m_flowControl = choice("cmbFlowControl",
                           {{QStringLiteral("Без"), QSerialPort::NoFlowControl},
                            {QStringLiteral("Хардуерно (RTS/CTS)"), QSerialPort::HardwareControl},
                            {QStringLiteral("Софтуерно (XON/XOFF)"), QSerialPort::SoftwareControl}},
                           port.flowControl);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Порт:"), m_port);
    form->addRow(QStringLiteral("&Скорост (бода):"), m_baudRate);
    form->addRow(QStringLiteral("&Битове данни:"), m_dataBits);
    form->addRow(QStringLiteral("Па&ритет:"), m_parity);
    form->addRow(QStringLiteral("С&топ битове:"), m_stopBits);
    form->addRow(QStringLiteral("&Управление на потока:"), m_flowControl);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    // Only the Cancel button is relabelled; OK keeps its default text.
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

devices::PortSettings TfrmComPort::port() const
{
    // The port name is trimmed. Each other field is the integer data of the selected item, so it
    // is always one of the values given to choice.
    return {.port = m_port->currentText().trimmed(),
            .baudRate = m_baudRate->currentData().toInt(),
            .dataBits = m_dataBits->currentData().toInt(),
            .parity = m_parity->currentData().toInt(),
            .stopBits = m_stopBits->currentData().toInt(),
            .flowControl = m_flowControl->currentData().toInt()};
}

} // namespace admin
