#pragma once

#include "core/CodeTable.h"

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

// The texts: the reception screen's warranty list, then order lists (which show no
// guarantor name).
inline constexpr auto kWarrantyTypeCodes = core::codeTable<WarrantyType, 2>({
    {WarrantyType::NonWarranty, 0, "NonWarranty", {u"Негаранционен ремонт", u"Негаранционен ремонт"}},
    {WarrantyType::Own, 1, "Own", {u"По собствена гаранция", u"Собствена гаранция"}},
    {WarrantyType::Guarantor, 2, "Guarantor", {u"По външна гаранция", u"Външна гаранция"}},
});

// Empty for a null column or a number that is not a type.
inline std::optional<WarrantyType> warrantyTypeFromCode(qint64 value) { return kWarrantyTypeCodes.fromCode(value); }
constexpr int code(WarrantyType type) { return int(kWarrantyTypeCodes.codeOf(type)); }

inline QString warrantyReceptionText(WarrantyType type) { return kWarrantyTypeCodes.textOf<0>(type); }

// What the reception list offers, in order: the guarantor's warranty only when some
// supplier is a guarantor. The item's position is the stored type.
QList<WarrantyType> receptionWarrantyTypes(bool guarantorExists);

inline QString warrantyListText(WarrantyType type) { return kWarrantyTypeCodes.textOf<1>(type); }

// The text of printed documents and the device's earlier repairs: the guarantor's
// warranty names the guarantor, and falls back to the list text when the name is blank,
// so that no document says "Гаранция към " with nobody after it.
QString warrantyDocumentText(WarrantyType type, const QString &warName);

// Lets QCOMPARE print types by name.
inline char *toString(WarrantyType type) { return kWarrantyTypeCodes.toString(type); }

} // namespace orders
