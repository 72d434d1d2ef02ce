#pragma once

#include "printing/PrinterKind.h"
#include "printing/TemplateJob.h"

#include <QList>
#include <QString>

namespace printing {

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
    QString statusUrl;      // %statusurl%, and as a QR code %qr%: the order's status page; empty when not published
};

// The width of the card's QR code in the document's units (96 an inch): 2.54 cm.
inline constexpr qreal kCardQrWidth = 96;

// "serv_order.txt" for the dot-matrix printer, "serv_order.rtf" otherwise.
QString cardTemplateName(PrinterKind printer);

// The card's placeholders in the order they are replaced, the service's name as
// serviceNameText() gives it. "%qr%" is a picture for a printer of the system and
// nothing for the dot-matrix printer.
QList<Placeholder> cardPlaceholders(const CardValues &values, PrinterKind printer);

// The service card of `printer`: its template, placeholders and messages. A missing
// template, or one without "%servicename%", gives the message the user sees; the card is
// then not printed, and whatever the caller saved stays saved.
TemplateJob serviceCardJob(const CardValues &values, PrinterKind printer);

} // namespace printing
