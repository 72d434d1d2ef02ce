#pragma once

#include "printing/PrinterKind.h"
#include "printing/TemplateJob.h"

#include <QList>
#include <QString>

namespace printing {

// The texts of the protocol handed to a client whose device left the service with a new
// serial number, one per placeholder. A null text prints as nothing.
struct SerialChangeValues
{
    QString serviceName;    // %servicename%
    QString serviceAddress; // %serviceaddress%
    QString servicePhone;   // %servicephone%
    QString clientName;     // %clientname%
    QString clientAddress;  // %clientaddress%
    QString clientPhone;    // %clientphone%
    QString number;         // %nomer%
    QString date;           // %date%: the day the order was received
    QString fiscal;         // %fiscal%: the external order line, or empty
    QString device;         // %ured%: article, brand and model
    QString serial;         // %serial%: the serial the device came with
    QString yearMade;       // %YearMade%
    QString hardwareId;     // %HardwareID%
    QString softVersion;    // %SoftVersion%
    QString hardVersion;    // %HardVersion%
    QString warranty;       // %warranty%
    QString newSerial;      // %new_sn%
    QString clerkName;      // %clerk_name%: the technician
};

// "change_sn.txt" for the dot-matrix printer, "change_sn.rtf" otherwise.
QString serialChangeTemplateName(PrinterKind printer);

// The protocol's placeholders in the order they are replaced, the service's name as
// serviceNameText() gives it.
QList<Placeholder> serialChangePlaceholders(const SerialChangeValues &values, PrinterKind printer);

// The protocol of `printer`: its template, placeholders and messages. A missing
// template, or one without "%servicename%", gives the message the user sees, and nothing
// is printed.
TemplateJob serialChangeJob(const SerialChangeValues &values, PrinterKind printer);

} // namespace printing
