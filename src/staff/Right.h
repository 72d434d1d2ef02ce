#pragma once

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

constexpr int position(Right right) { return static_cast<int>(right); }
// Empty outside 1..42.
std::optional<Right> rightAt(int position);

// True only when position n lies in 1..42 and the string's character n is exactly "1".
// A short or empty string refuses the positions it lacks.
bool hasRight(const QString &rights, int n);
inline bool hasRight(const QString &rights, Right right) { return hasRight(rights, position(right)); }

// Lets QCOMPARE print rights by name.
char *toString(Right right);

} // namespace staff
