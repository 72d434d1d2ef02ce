/*
 * Lists the warranty types the reception screen offers and gives the text that printed documents
 * show for a type.
 */
#include "orders/WarrantyType.h"

namespace orders {

QList<WarrantyType> receptionWarrantyTypes(bool guarantorExists)
{
    // The codes 0 and 1 come first and 2 last, so each item's position equals its stored code.
    QList<WarrantyType> types{WarrantyType::NonWarranty, WarrantyType::Own};
    if (guarantorExists)
        types.append(WarrantyType::Guarantor);
    return types;
}

QString warrantyDocumentText(WarrantyType type, const QString &warName)
{
    if (type == WarrantyType::Guarantor && !warName.trimmed().isEmpty())
        return QStringLiteral("Гаранция към ") + warName;
    return warrantyListText(type);
}

} // namespace orders
