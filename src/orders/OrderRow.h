#pragma once

#include "core/Money.h"
#include "orders/OrderState.h"
#include "orders/WarrantyType.h"

#include <QDate>
#include <QString>
#include <optional>

namespace store {
class Database;
class Query;
} // namespace store

namespace orders {

// A stored repair order (`porychka`) as the printouts and the device's history read it.
struct OrderRow
{
    qint64 number = 0;                    // idPor
    QString article;                      // Art
    QString brand;                        // Marka
    QString model;                        // Model
    QString serial;                       // Serial
    QString fiscal;                       // Fiscal: the number of an outside order
    std::optional<QString> defect;        // Defect; empty when it was never described
    QString accessories;                  // Aks
    QString clientName;                   // clientNames
    QString clientAddress;                // clientAdres
    QString clientPhones;                 // clientPhones
    QDate received;                       // PorDate
    QDate ready;                          // readyDate
    QDate paid;                           // payDate
    QDate promised;                       // EndDate
    std::optional<WarrantyType> warranty; // TypeWarr (a null reads as 0); empty for no type
    QString guarantor;                    // WarName
    std::optional<OrderState> state;      // porState; empty when null or no state
    QString yearMade;                     // YearMade
    QString saveCode;                     // SaveCode
    QString hardwareId;                   // HardwareID
    QString softVersion;                  // SoftVersion
    QString hardVersion;                  // HardVersion
    core::Money fee;                      // taksa
    core::Money labour;                   // sumTrud
    core::Money parts;                    // sumParts
    core::Money total;                    // sumAll
    std::optional<QString> receivedBy;    // the clerk of idPriel; empty when none is found
    QString technician;                   // the clerk of idClerk

    QString device() const { return article + u' ' + brand + u' ' + model; }
};

// "select <an order row's columns>[, extraColumns] from <from> left join clerks ...":
// `from` names `porychka` as p, alone or joined; conditions and order follow. Read each
// row with orderRow() and the extra columns by name, or by their place from
// kOrderRowColumns on.
inline constexpr int kOrderRowColumns = 29;
QString selectOrderRows(const QString &extraColumns = {}, const QString &from = QStringLiteral("porychka p"));

// The current row of a statement that selectOrderRows() began.
OrderRow orderRow(const store::Query &q);

// The order with this number; empty when there is none.
std::optional<OrderRow> readOrder(store::Database &db, qint64 number);

} // namespace orders
