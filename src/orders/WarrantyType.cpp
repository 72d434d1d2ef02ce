#include "orders/WarrantyType.h"

#include <QByteArray>

namespace orders {

std::optional<WarrantyType> warrantyTypeFromCode(qint64 value)
{
    if (value < code(WarrantyType::NonWarranty) || value > code(WarrantyType::Guarantor))
        return std::nullopt;
    return static_cast<WarrantyType>(value);
}

QString warrantyReceptionText(WarrantyType type)
{
    switch (type) {
    case WarrantyType::NonWarranty: return QStringLiteral("Негаранционен ремонт");
    case WarrantyType::Own: return QStringLiteral("По собствена гаранция");
    case WarrantyType::Guarantor: return QStringLiteral("По външна гаранция");
    }
    return {};
}

QList<WarrantyType> receptionWarrantyTypes(bool guarantorExists)
{
    QList<WarrantyType> types{WarrantyType::NonWarranty, WarrantyType::Own};
    if (guarantorExists)
        types.append(WarrantyType::Guarantor);
    return types;
}

QString warrantyListText(WarrantyType type)
{
    switch (type) {
    case WarrantyType::NonWarranty: return QStringLiteral("Негаранционен ремонт");
    case WarrantyType::Own: return QStringLiteral("Собствена гаранция");
    case WarrantyType::Guarantor: return QStringLiteral("Външна гаранция");
    }
    return {};
}

QString warrantyDocumentText(WarrantyType type, const QString &warName)
{
    if (type == WarrantyType::Guarantor && !warName.trimmed().isEmpty())
        return QStringLiteral("Гаранция към ") + warName;
    return warrantyListText(type);
}

char *toString(WarrantyType type)
{
    const char *name = "?";
    switch (type) {
    case WarrantyType::NonWarranty: name = "NonWarranty"; break;
    case WarrantyType::Own: name = "Own"; break;
    case WarrantyType::Guarantor: name = "Guarantor"; break;
    }
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(code(type)) + ')';
    return qstrdup(text.constData());
}

} // namespace orders
