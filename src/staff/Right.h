#pragma once

#include "core/CodeTable.h"

#include <QString>
#include <optional>

namespace staff {

// The access rights: right n is character n (counted from 1) of `clerks.preferences`.
// A character is "1" granted, "2" refused, "3" partly granted (a heading whose rights
// underneath are mixed); only "1" grants.
inline constexpr int kRightsLength = 42;

enum class Right {
    Unused1 = 1, // tested by no command; the rights editor keeps a node for it
    Settings = 2,
    RestoreArchive = 3,
    Unused4 = 4,
    StaffRegister = 5,
    SupplierRegister = 6,
    ClientRegister = 7,
    EditCatalogues = 8, // the work-operation and quick-service catalogues
    CompanyInformation = 9,
    Unused10 = 10,
    PartsCatalogue = 11,
    Deliveries = 12,
    Sales = 13, // counter and package sales, the discount table, returns to suppliers
    Unused14 = 14,
    ChangePrices = 15, // delivery, counter-sale and package-sale prices
    NewOrders = 16,    // new repair orders and quick services
    PartsToOrder = 17,
    ReportOrder = 18, // and rejected warranties
    PayOrder = 19,    // taking payment for an order and cancelling one
    OutsideServices = 20, // including sending an order out from the list or at reception
    EditOrder = 21,       // from the order list
    Unused22 = 22,
    IssueInvoices = 23,
    SalesWithoutInvoice = 24,
    InvoiceRegister = 25,
    Unused26 = 26,
    StockReport = 27, // and the serial-number stock
    PartsInOrdersReport = 28, // and the part moves
    DeliveryReport = 29,
    SalesReport = 30,
    SupplierTransactions = 31, // also warranty reports to guarantors and purchase prices
    ClientDebts = 32,
    ReplacedSerialsReport = 33,
    ExpensesAndIncomes = 34,
    CashBook = 35,
    ProfitReport = 36, // the order list tests it too
    FinancialSummary = 37,
    Unused38 = 38,
    DeductionsAndBonuses = 39,
    PayAdvances = 40,
    SalarySettlement = 41,
    PaidSalariesReport = 42,
};

// The code of a right is its position.
inline constexpr auto kRightCodes = core::codeTable<Right, 0>({
    {Right::Unused1, 1, "Unused1"},
    {Right::Settings, 2, "Settings"},
    {Right::RestoreArchive, 3, "RestoreArchive"},
    {Right::Unused4, 4, "Unused4"},
    {Right::StaffRegister, 5, "StaffRegister"},
    {Right::SupplierRegister, 6, "SupplierRegister"},
    {Right::ClientRegister, 7, "ClientRegister"},
    {Right::EditCatalogues, 8, "EditCatalogues"},
    {Right::CompanyInformation, 9, "CompanyInformation"},
    {Right::Unused10, 10, "Unused10"},
    {Right::PartsCatalogue, 11, "PartsCatalogue"},
    {Right::Deliveries, 12, "Deliveries"},
    {Right::Sales, 13, "Sales"},
    {Right::Unused14, 14, "Unused14"},
    {Right::ChangePrices, 15, "ChangePrices"},
    {Right::NewOrders, 16, "NewOrders"},
    {Right::PartsToOrder, 17, "PartsToOrder"},
    {Right::ReportOrder, 18, "ReportOrder"},
    {Right::PayOrder, 19, "PayOrder"},
    {Right::OutsideServices, 20, "OutsideServices"},
    {Right::EditOrder, 21, "EditOrder"},
    {Right::Unused22, 22, "Unused22"},
    {Right::IssueInvoices, 23, "IssueInvoices"},
    {Right::SalesWithoutInvoice, 24, "SalesWithoutInvoice"},
    {Right::InvoiceRegister, 25, "InvoiceRegister"},
    {Right::Unused26, 26, "Unused26"},
    {Right::StockReport, 27, "StockReport"},
    {Right::PartsInOrdersReport, 28, "PartsInOrdersReport"},
    {Right::DeliveryReport, 29, "DeliveryReport"},
    {Right::SalesReport, 30, "SalesReport"},
    {Right::SupplierTransactions, 31, "SupplierTransactions"},
    {Right::ClientDebts, 32, "ClientDebts"},
    {Right::ReplacedSerialsReport, 33, "ReplacedSerialsReport"},
    {Right::ExpensesAndIncomes, 34, "ExpensesAndIncomes"},
    {Right::CashBook, 35, "CashBook"},
    {Right::ProfitReport, 36, "ProfitReport"},
    {Right::FinancialSummary, 37, "FinancialSummary"},
    {Right::Unused38, 38, "Unused38"},
    {Right::DeductionsAndBonuses, 39, "DeductionsAndBonuses"},
    {Right::PayAdvances, 40, "PayAdvances"},
    {Right::SalarySettlement, 41, "SalarySettlement"},
    {Right::PaidSalariesReport, 42, "PaidSalariesReport"},
});
static_assert(kRightCodes.all().size() == kRightsLength);

constexpr int position(Right right) { return int(kRightCodes.codeOf(right)); }
// Empty outside 1..42.
inline std::optional<Right> rightAt(int position) { return kRightCodes.fromCode(position); }

// True only when position n lies in 1..42 and the string's character n is exactly "1".
// A short or empty string refuses the positions it lacks.
bool hasRight(const QString &rights, int n);
inline bool hasRight(const QString &rights, Right right) { return hasRight(rights, position(right)); }

// Lets QCOMPARE print rights by name.
inline char *toString(Right right) { return kRightCodes.toString(right); }

} // namespace staff
