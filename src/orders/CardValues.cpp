#include "orders/CardValues.h"

#include "company/CompanyInfo.h"
#include "core/DateText.h"
#include "orders/Reception.h"
#include "orders/ReceptionText.h"
#include "store/Query.h"

namespace orders {

namespace {
QString fiscalLine(const QString &fiscal)
{
    return fiscal.trimmed().isEmpty() ? QString() : QStringLiteral("По външна поръчка ") + fiscal.trimmed();
}

void fillCompany(printing::CardValues &v, const company::CompanyData &company)
{
    v.serviceName = company.serviceName;
    v.serviceAddress = company.serviceAddress;
    v.servicePhone = company.servicePhones;
}
} // namespace

printing::CardValues cardValuesOfReception(const ReceptionForm &form, qint64 number, const QDate &today,
                                           const company::CompanyData &company, const QString &clerkName)
{
    printing::CardValues v;
    fillCompany(v, company);
    v.number = QString::number(number);
    v.device = form.article + u' ' + form.brand + u' ' + form.model;
    v.serial = form.serial;
    v.fiscal = fiscalLine(form.fiscal);
    v.defect = reception::defectText(form.symptomLines, form.defectMore);
    v.accessories = form.accessories;
    v.clientName = form.clientName;
    v.clientAddress = form.clientAddress;
    v.clientPhone = form.clientPhones;
    v.date = core::dateText(today);
    v.warranty = warrantyDocumentText(form.warranty, form.guarantor);
    v.yearMade = form.yearMade;
    v.saveCode = form.saveCode;
    v.hardwareId = form.hardwareId;
    v.softVersion = form.softVersion;
    v.hardVersion = form.hardVersion;
    v.receivedBy = clerkName;
    v.backDate = core::dateText(allowedPromisedDate(form.promised, today));
    return v;
}

std::optional<printing::CardValues> cardValuesOfOrder(store::Database &db, qint64 number,
                                                      const company::CompanyData &company)
{
    store::Query q(db, QStringLiteral(
        "select p.idPor, p.Art, p.Marka, p.Model, p.Serial, p.Fiscal, p.Defect, p.Aks, p.clientNames, p.clientAdres, "
        "p.clientPhones, p.PorDate, p.TypeWarr, p.WarName, p.YearMade, p.SaveCode, p.HardwareID, p.SoftVersion, "
        "p.HardVersion, c.Name, p.EndDate from porychka p left join clerks c on c.id = p.idPriel where p.idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return std::nullopt;
    printing::CardValues v;
    fillCompany(v, company);
    v.number = q.text(0);
    v.device = q.text(1) + u' ' + q.text(2) + u' ' + q.text(3);
    v.serial = q.text(4);
    v.fiscal = fiscalLine(q.text(5));
    v.defect = q.text(6);
    v.accessories = q.text(7);
    v.clientName = q.text(8);
    v.clientAddress = q.text(9);
    v.clientPhone = q.text(10);
    v.date = core::dateText(q.date(11));
    v.warranty = warrantyDocumentText(warrantyTypeFromCode(q.integer(12)).value_or(WarrantyType::NonWarranty), q.text(13));
    v.yearMade = q.text(14);
    v.saveCode = q.text(15);
    v.hardwareId = q.text(16);
    v.softVersion = q.text(17);
    v.hardVersion = q.text(18);
    // The clerk who received it may have been removed since.
    v.receivedBy = q.isNull(19) ? QString(28, u'.') : q.text(19);
    v.backDate = core::dateText(q.date(20));
    return v;
}

} // namespace orders
