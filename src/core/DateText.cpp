#include "core/DateText.h"

namespace core {

QString dateText(const QDate &day)
{
    // A fixed format, not the locale's: grounds stored in the ledger must not depend on
    // the workstation that wrote them.
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace core
