/*
 * Maps each exported list to the file name a save dialog proposes, and picks the folder where that
 * dialog starts. Names come from a fixed table. Any ".xls" ending is turned into ".xlsx", and a
 * name with no extension gets ".xlsx" appended. Only two lists start in the user's documents
 * folder.
 */
#include "report/ExportName.h"

#include <QDir>
#include <QStandardPaths>

namespace report {

namespace {

// The names as the users have always had them, several still with the old ".xls".
QString knownName(ExportName name)
{
    switch (name) {
    case ExportName::Stock: return QStringLiteral("nalichnost.xls");
    case ExportName::PartsCatalogue: return QStringLiteral("nomenklatura.xls");
    case ExportName::Expenses: return QStringLiteral("Razhodi.xls");
    case ExportName::Incomes: return QStringLiteral("Prihodi.xls");
    case ExportName::DeliveriesAndSales: return QStringLiteral("Dostavki.xls");
    case ExportName::Profit: return QStringLiteral("pechalbi.xls");
    case ExportName::WorkOperations: return QStringLiteral("work_operations");
    case ExportName::SymptomCodes: return QStringLiteral("symptom codes");
    case ExportName::ClientRegister: return QStringLiteral("Clients");
    case ExportName::ReplacedSerials: return QStringLiteral("imei_replacement");
    case ExportName::OrderSearch: return QStringLiteral("spr_porychki.xls");
    case ExportName::Earnings: return QStringLiteral("Payments");
    case ExportName::PaidSalaries: return QStringLiteral("Spravka_Zaplati");
    case ExportName::CashBook: return QStringLiteral("Spravka_Kasa");
    case ExportName::SupplierTransactions: return QStringLiteral("Zadylzhenia_Dostavchici.xls");
    case ExportName::ClientDebts: return QStringLiteral("Zadylzhenia_Clients.xls");
    case ExportName::OutsideRepairs: return QStringLiteral("vynshni_remonti");
    case ExportName::PartsInOrders: return QStringLiteral("PartsInPor.xls");
    case ExportName::WarrantyReports: return QStringLiteral("Warranties");
    case ExportName::SerialStock: return QStringLiteral("nal_serials");
    case ExportName::Protocols: return QStringLiteral("protocols.xls");
    case ExportName::PartMoves: return QStringLiteral("spr_parts.xls");
    case ExportName::QuickServices: return QStringLiteral("spr_uslugi");
    case ExportName::ActivityLog: return QStringLiteral("Dejstvia");
    }
    // Each enumerator returns inside the switch, so only a value outside the enum could reach this
    // line.
    Q_UNREACHABLE();
}

} // namespace

QString defaultFileName(ExportName name)
{
    QString file = knownName(name);
    // The comparison ignores case. "nalichnost.xls" becomes "nalichnost.xlsx", "Clients" becomes
    // "Clients.xlsx", and "symptom codes" becomes "symptom codes.xlsx".
    if (file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file.chop(4);
    return file + QStringLiteral(".xlsx");
}

QString proposedPath(ExportName name)
{
    const QString file = defaultFileName(name);
    // Every list except these two gets the bare file name, leaving the folder to the dialog.
    if (name != ExportName::ClientRegister && name != ExportName::Earnings)
        return file;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty location means the documents folder is unknown, and the bare name is used.
    return documents.isEmpty() ? file : QDir(documents).filePath(file);
}

} // namespace report
