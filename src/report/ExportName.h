#pragma once

#include <QString>

namespace report {

// The lists that are saved as workbooks, each with the file name its users know.
enum class ExportName {
    Stock,
    PartsCatalogue,
    Expenses,
    Incomes,
    DeliveriesAndSales,
    Profit,
    WorkOperations,
    SymptomCodes,
    ClientRegister,
    ReplacedSerials,
    OrderSearch,
    Earnings,
    PaidSalaries,
    CashBook,
    SupplierTransactions,
    ClientDebts,
    OutsideRepairs,
    PartsInOrders,
    WarrantyReports,
    SerialStock,
    Protocols,
    PartMoves,
    QuickServices,
    ActivityLog,
};

// The name the save dialog proposes, as a workbook: "nalichnost.xlsx", "Clients.xlsx".
QString defaultFileName(ExportName name);

// Where the save dialog starts: the user's documents folder for the client register and
// the earnings (the plain name when that folder is unknown), the dialog's own folder
// for the others.
QString proposedPath(ExportName name);

} // namespace report
