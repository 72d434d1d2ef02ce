#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace orders {

// `porychka.TypeWarr`: who pays for a repair. The numbers are stored.
enum class WarrantyType {
    NonWarranty = 0, // the client pays
    Own = 1,         // the service's own warranty: nobody pays
    Guarantor = 2,   // the guarantor named in `WarName` pays
};

// Empty for a null column or a number that is not a type.
std::optional<WarrantyType> warrantyTypeFromCode(qint64 value);
constexpr int code(WarrantyType type) { return static_cast<int>(type); }

// The item texts of the reception screen's warranty list.
QString warrantyReceptionText(WarrantyType type);

// What the reception list offers, in order: the guarantor's warranty only when some
// supplier is a guarantor. The item's position is the stored type.
QList<WarrantyType> receptionWarrantyTypes(bool guarantorExists);

// The text of order lists, where no guarantor name is shown.
QString warrantyListText(WarrantyType type);

// The text of printed documents and the device's earlier repairs: the guarantor's
// warranty names the guarantor, and falls back to the list text when the name is blank,
// so that no document says "Гаранция към " with nobody after it.
QString warrantyDocumentText(WarrantyType type, const QString &warName);

// Lets QCOMPARE print types by name.
char *toString(WarrantyType type);

} // namespace orders
