#include "staff/EarningOrigin.h"

#include <QByteArray>

namespace staff {

QString earningNote(EarningOrigin origin, const QString &typedReason)
{
    switch (origin) {
    case EarningOrigin::OrderReported: return QStringLiteral("От поръчка");
    case EarningOrigin::QuickService: return QStringLiteral("От услуги");
    case EarningOrigin::OrderAnnulled: return QStringLiteral("Анулирана поръчка");
    case EarningOrigin::WarrantyCorrection: return QStringLiteral("Корекция гаранционна поръчка");
    case EarningOrigin::Advance: return QStringLiteral("Аванс");
    case EarningOrigin::Deduction:
    case EarningOrigin::Bonus: return typedReason;
    }
    return {};
}

char *toString(EarningOrigin origin)
{
    const char *name = "?";
    switch (origin) {
    case EarningOrigin::OrderReported: name = "OrderReported"; break;
    case EarningOrigin::QuickService: name = "QuickService"; break;
    case EarningOrigin::OrderAnnulled: name = "OrderAnnulled"; break;
    case EarningOrigin::WarrantyCorrection: name = "WarrantyCorrection"; break;
    case EarningOrigin::Advance: name = "Advance"; break;
    case EarningOrigin::Deduction: name = "Deduction"; break;
    case EarningOrigin::Bonus: name = "Bonus"; break;
    }
    return qstrdup(name);
}

} // namespace staff
