#pragma once

#include "core/Result.h"
#include "printing/TemplateFill.h"

#include <QList>
#include <QString>
#include <QTextDocument>
#include <memory>

namespace printing {

// The workstation's printer: a dot-matrix printer in text mode ("Matrix") or any
// printer of the system, fed with rich text.
enum class PrinterKind { Windows, Matrix };

// The texts a service card shows, one per placeholder, as the caller made them from the
// reception screen or from a stored order. A null text prints as nothing.
struct CardValues
{
    QString serviceName;    // %servicename%
    QString serviceAddress; // %serviceaddress%
    QString servicePhone;   // %servicephone%
    QString number;         // %nomer%
    QString device;         // %ured%: article, brand and model
    QString serial;         // %serial%
    QString fiscal;         // %fiscal%: the external order line, or empty
    QString defect;         // %defect%
    QString accessories;    // %accesories%
    QString clientName;     // %clientname%
    QString clientAddress;  // %clientaddress%
    QString clientPhone;    // %clientphone%
    QString date;           // %date%
    QString warranty;       // %warranty%
    QString yearMade;       // %YearMade%
    QString saveCode;       // %SaveCode%
    QString hardwareId;     // %HardwareID%
    QString softVersion;    // %SoftVersion%
    QString hardVersion;    // %HardVersion%
    QString receivedBy;     // %Priemchik%
    QString backDate;       // %back_date%
};

// "serv_order.txt" for the dot-matrix printer, "serv_order.rtf" otherwise.
QString cardTemplateName(PrinterKind printer);

// The card's placeholders in the order they are replaced. For the dot-matrix printer the
// service name is wrapped in the control characters 14 and 20 (double width on and off),
// and cut short enough that the closing one always survives the length limit.
QList<Placeholder> cardPlaceholders(const CardValues &values, PrinterKind printer);

// Loads the card template of `printer` from `folder` (the database's folder) and fills
// it. A missing template, or one without "%servicename%", gives the message the user
// sees; the card is then not printed, and whatever the caller saved stays saved.
core::Result<std::unique_ptr<QTextDocument>> prepareServiceCard(const QString &folder, PrinterKind printer,
                                                                const CardValues &values);

} // namespace printing
