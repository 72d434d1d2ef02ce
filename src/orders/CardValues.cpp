/*
 * Fills the printed service card's texts from a stored order, the company's service details and,
 * when a status-page folder is given, the order's status-page address. cardValuesOfOrder reads the
 * order through readOrder and copies its fields, turning dates into display text. Absent optional
 * fields get fixed defaults.
 */
#include "orders/CardValues.h"

#include "company/CompanyInfo.h"
#include "core/DateText.h"
#include "orders/ClientMessages.h"
#include "orders/OrderRow.h"
#include "store/Query.h"

namespace orders {

namespace {
QString fiscalLine(const QString &fiscal)
{
    // A blank fiscal number gives an empty line; otherwise the trimmed number follows the prefix.
    return fiscal.trimmed().isEmpty() ? QString() : QStringLiteral("По външна поръчка ") + fiscal.trimmed();
}

void fillCompany(printing::CardValues &v, const company::CompanyData &company)
{
    v.serviceName = company.serviceName;
    v.serviceAddress = company.serviceAddress;
    v.servicePhone = company.servicePhones;
}
} // namespace

std::optional<printing::CardValues> cardValuesOfOrder(store::Database &db, qint64 number,
                                                      const company::CompanyData &company,
                                                      const QString &statusFolderAddress)
{
    const auto order = readOrder(db, number);
    if (!order)
        return std::nullopt;
    printing::CardValues v;
    fillCompany(v, company);
    v.number = QString::number(order->number);
    v.device = order->device();
    v.serial = order->serial;
    v.fiscal = fiscalLine(order->fiscal);
    v.defect = order->defect.value_or(QString());
    v.accessories = order->accessories;
    v.clientName = order->clientName;
    v.clientAddress = order->clientAddress;
    v.clientPhone = order->clientPhones;
    v.date = core::dateText(order->received);
    // An order with no warranty type recorded is printed as non-warranty.
    v.warranty = warrantyDocumentText(order->warranty.value_or(WarrantyType::NonWarranty), order->guarantor);
    v.yearMade = order->yearMade;
    v.saveCode = order->saveCode;
    v.hardwareId = order->hardwareId;
    v.softVersion = order->softVersion;
    v.hardVersion = order->hardVersion;
    // The clerk who received it may have been removed since.
    v.receivedBy = order->receivedBy.value_or(QString(28, u'.'));
    v.backDate = core::dateText(order->promised);
    // The token is looked up only when a folder address is set. statusPageAddress also gives an
    // empty address when the token is empty.
    if (!statusFolderAddress.trimmed().isEmpty()) {
        store::Query token(db, QStringLiteral("select StatusToken from porychka where idPor = :n"));
        token.bind(QStringLiteral(":n"), number).exec();
        if (token.next())
            v.statusUrl = statusPageAddress(statusFolderAddress, token.text(0));
    }
    return v;
}

} // namespace orders
