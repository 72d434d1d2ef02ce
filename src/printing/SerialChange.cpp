/*
 * Builds the print job for a serial-number change protocol. It picks the template file by printer
 * kind, pairs each placeholder token with a value from the form, and supplies the error shown when
 * the template file is missing. serialChangeJob joins these with the required service-name
 * placeholder and a title that ends in the protocol number.
 */
#include "printing/SerialChange.h"

namespace printing {

QString serialChangeTemplateName(PrinterKind printer)
{
    // Matrix printers get the plain-text template, and every other printer kind gets the RTF one.
    return printer == PrinterKind::Matrix ? QStringLiteral("change_sn.txt") : QStringLiteral("change_sn.rtf");
}

QList<Placeholder> serialChangePlaceholders(const SerialChangeValues &v, PrinterKind printer)
{
    // The service-name entry takes its token from serviceNameRequired and its text formatted for
    // the printer, while every other value is inserted unchanged.
    return {
        {serviceNameRequired().name, serviceNameText(v.serviceName, printer)},
        {QStringLiteral("%serviceaddress%"), v.serviceAddress},
        {QStringLiteral("%servicephone%"), v.servicePhone},
        {QStringLiteral("%clientname%"), v.clientName},
        {QStringLiteral("%clientaddress%"), v.clientAddress},
        {QStringLiteral("%clientphone%"), v.clientPhone},
        {QStringLiteral("%nomer%"), v.number},
        {QStringLiteral("%date%"), v.date},
        {QStringLiteral("%fiscal%"), v.fiscal},
        {QStringLiteral("%ured%"), v.device},
        {QStringLiteral("%serial%"), v.serial},
        {QStringLiteral("%YearMade%"), v.yearMade},
        {QStringLiteral("%HardwareID%"), v.hardwareId},
        {QStringLiteral("%SoftVersion%"), v.softVersion},
        {QStringLiteral("%HardVersion%"), v.hardVersion},
        {QStringLiteral("%warranty%"), v.warranty},
        {QStringLiteral("%new_sn%"), v.newSerial},
        {QStringLiteral("%clerk_name%"), v.clerkName},
    };
}

TemplateJob serialChangeJob(const SerialChangeValues &values, PrinterKind printer)
{
    return {
        .fileName = serialChangeTemplateName(printer),
        .printer = printer,
        .placeholders = serialChangePlaceholders(values, printer),
        .missing = [](const QString &path) {
            // The Bulgarian message says the print template was not found and appends the path it
            // was looked for at.
            return core::DomainError{
                QStringLiteral("Не е намерен файла с поръчката за печат!\nФайлът трябва да е ") + path,
                QStringLiteral("Съобщение"), {}, core::PromptIcon::Error};
        },
        .required = serviceNameRequired(),
        .title = QStringLiteral("Протокол за смяна на сериен № ") + values.number,
    };
}

} // namespace printing
