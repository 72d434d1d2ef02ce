#include "staff/Right.h"

#include <QByteArray>

namespace staff {

std::optional<Right> rightAt(int position)
{
    if (position < 1 || position > kRightsLength)
        return std::nullopt;
    return static_cast<Right>(position);
}

bool hasRight(const QString &rights, int n)
{
    return n >= 1 && n <= kRightsLength && n <= rights.size() && rights.at(n - 1) == u'1';
}

char *toString(Right right)
{
    const char *name = "?";
    switch (right) {
    case Right::Unused1: name = "Unused1"; break;
    case Right::Settings: name = "Settings"; break;
    case Right::RestoreArchive: name = "RestoreArchive"; break;
    case Right::Unused4: name = "Unused4"; break;
    case Right::StaffRegister: name = "StaffRegister"; break;
    case Right::SupplierRegister: name = "SupplierRegister"; break;
    case Right::ClientRegister: name = "ClientRegister"; break;
    case Right::EditCatalogues: name = "EditCatalogues"; break;
    case Right::CompanyInformation: name = "CompanyInformation"; break;
    case Right::Unused10: name = "Unused10"; break;
    case Right::PartsCatalogue: name = "PartsCatalogue"; break;
    case Right::Deliveries: name = "Deliveries"; break;
    case Right::Sales: name = "Sales"; break;
    case Right::Unused14: name = "Unused14"; break;
    case Right::ChangePrices: name = "ChangePrices"; break;
    case Right::NewOrders: name = "NewOrders"; break;
    case Right::PartsToOrder: name = "PartsToOrder"; break;
    case Right::ReportOrder: name = "ReportOrder"; break;
    case Right::PayOrder: name = "PayOrder"; break;
    case Right::OutsideServices: name = "OutsideServices"; break;
    case Right::EditOrder: name = "EditOrder"; break;
    case Right::Unused22: name = "Unused22"; break;
    case Right::IssueInvoices: name = "IssueInvoices"; break;
    case Right::SalesWithoutInvoice: name = "SalesWithoutInvoice"; break;
    case Right::InvoiceRegister: name = "InvoiceRegister"; break;
    case Right::Unused26: name = "Unused26"; break;
    case Right::StockReport: name = "StockReport"; break;
    case Right::PartsInOrdersReport: name = "PartsInOrdersReport"; break;
    case Right::DeliveryReport: name = "DeliveryReport"; break;
    case Right::SalesReport: name = "SalesReport"; break;
    case Right::SupplierTransactions: name = "SupplierTransactions"; break;
    case Right::ClientDebts: name = "ClientDebts"; break;
    case Right::ReplacedSerialsReport: name = "ReplacedSerialsReport"; break;
    case Right::ExpensesAndIncomes: name = "ExpensesAndIncomes"; break;
    case Right::CashBook: name = "CashBook"; break;
    case Right::ProfitReport: name = "ProfitReport"; break;
    case Right::FinancialSummary: name = "FinancialSummary"; break;
    case Right::Unused38: name = "Unused38"; break;
    case Right::DeductionsAndBonuses: name = "DeductionsAndBonuses"; break;
    case Right::PayAdvances: name = "PayAdvances"; break;
    case Right::SalarySettlement: name = "SalarySettlement"; break;
    case Right::PaidSalariesReport: name = "PaidSalariesReport"; break;
    }
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(position(right)) + ')';
    return qstrdup(text.constData());
}

} // namespace staff
