#include "printing/ServiceCard.h"

#include "printing/Templates.h"

#include <QDir>
#include <QFileInfo>

namespace printing {

namespace {
const QString kServiceName = QStringLiteral("%servicename%");
}

QString cardTemplateName(PrinterKind printer)
{
    return printer == PrinterKind::Matrix ? QStringLiteral("serv_order.txt") : QStringLiteral("serv_order.rtf");
}

QList<Placeholder> cardPlaceholders(const CardValues &v, PrinterKind printer)
{
    const QString serviceName = printer == PrinterKind::Matrix
        ? QChar(14) + v.serviceName.left(kTemplateValueLimit - 2) + QChar(20)
        : v.serviceName;
    return {
        {kServiceName, serviceName},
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
    };
}

core::Result<std::unique_ptr<QTextDocument>> prepareServiceCard(const QString &folder, PrinterKind printer,
                                                                const CardValues &values)
{
    const QString path = QDir(folder).filePath(cardTemplateName(printer));
    if (!QFileInfo(path).isFile())
        return core::DomainError{QStringLiteral("Не е намерен файла за печат на сервизната карта!\nФалът трябва да е ")
                                     + QDir::toNativeSeparators(path),
                                 QStringLiteral("Грешка")};

    auto document = loadTemplate(path);
    if (!document)
        return document;
    if (!containsPlaceholder(**document, kServiceName))
        return core::DomainError{
            QStringLiteral("Не е намерена променливата за името на сервиза!\nНе можете да отпечатате сервизна карта"),
            QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};

    fillPlaceholders(**document, cardPlaceholders(values, printer));
    return document;
}

} // namespace printing
