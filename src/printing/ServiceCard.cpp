/*
 * Builds the print job for a service card. The template file is chosen by printer kind, and every
 * CardValues field is paired with its placeholder. serviceCardJob then bundles these with the
 * message for a missing file, the required service-name placeholder and the job's title. The
 * resulting TemplateJob holds all that fillTemplate needs to load, check and fill the card.
 */
#include "printing/ServiceCard.h"

#include "printing/QrCode.h"

namespace printing {

QString cardTemplateName(PrinterKind printer)
{
    return printer == PrinterKind::Matrix ? QStringLiteral("serv_order.txt") : QStringLiteral("serv_order.rtf");
}

QList<Placeholder> cardPlaceholders(const CardValues &v, PrinterKind printer)
{
    // Placeholders are replaced in this list's order. Text that a replacement inserted is never
    // searched again, so a value that spells another placeholder's name prints as typed. "%qr%"
    // has a null text value. On the dot-matrix printer its image is null too, so it is replaced by
    // nothing. On other printers it is replaced by the status URL's QR picture, kCardQrWidth wide.
    return {
        {serviceNameRequired().name, serviceNameText(v.serviceName, printer)},
        {QStringLiteral("%serviceaddress%"), v.serviceAddress},
        {QStringLiteral("%servicephone%"), v.servicePhone},
        {QStringLiteral("%nomer%"), v.number},
        {QStringLiteral("%ured%"), v.device},
        {QStringLiteral("%serial%"), v.serial},
        {QStringLiteral("%fiscal%"), v.fiscal},
        {QStringLiteral("%defect%"), v.defect},
        {QStringLiteral("%accesories%"), v.accessories},
        {QStringLiteral("%clientname%"), v.clientName},
        {QStringLiteral("%clientaddress%"), v.clientAddress},
        {QStringLiteral("%clientphone%"), v.clientPhone},
        {QStringLiteral("%date%"), v.date},
        {QStringLiteral("%warranty%"), v.warranty},
        {QStringLiteral("%YearMade%"), v.yearMade},
        {QStringLiteral("%SaveCode%"), v.saveCode},
        {QStringLiteral("%HardwareID%"), v.hardwareId},
        {QStringLiteral("%SoftVersion%"), v.softVersion},
        {QStringLiteral("%HardVersion%"), v.hardVersion},
        {QStringLiteral("%Priemchik%"), v.receivedBy},
        {QStringLiteral("%back_date%"), v.backDate},
        {QStringLiteral("%statusurl%"), v.statusUrl},
        // About 2.5 cm on the card: a phone's camera reads it from arm's length.
        {QStringLiteral("%qr%"), QString(),
         printer == PrinterKind::Matrix ? QImage() : qrCodeImage(v.statusUrl), kCardQrWidth},
    };
}

// Builds the job from the same printer kind for both the file name and the placeholders, so a
// ".txt" template always gets the control-character form of the service name.
TemplateJob serviceCardJob(const CardValues &values, PrinterKind printer)
{
    return {
        .fileName = cardTemplateName(printer),
        .printer = printer,
        .placeholders = cardPlaceholders(values, printer),
        .missing = [](const QString &path) {
            // Receives the template's full path in native separators and appends it to the card's
            // own message. The other fields of DomainError keep their defaults.
            return core::DomainError{
                QStringLiteral("Не е намерен файла за печат на сервизната карта!\nФалът трябва да е ") + path,
                QStringLiteral("Грешка")};
        },
        .required = serviceNameRequired(),
        .title = QStringLiteral("Сервизна карта ") + values.number,
    };
}

} // namespace printing
