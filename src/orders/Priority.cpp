#include "orders/Priority.h"

#include <QByteArray>

namespace orders {

std::optional<Priority> priorityFromCode(qint64 value)
{
    if (value < code(Priority::Normal) || value > code(Priority::Express))
        return std::nullopt;
    return static_cast<Priority>(value);
}

QDate promisedDate(const QDate &receptionDay, Priority priority)
{
    return receptionDay.addDays(promisedAfterDays(priority));
}

QDate allowedPromisedDate(const QDate &chosen, const QDate &today)
{
    if (!chosen.isValid() || chosen < today)
        return today;
    return chosen;
}

char *toString(Priority priority)
{
    const char *name = "?";
    switch (priority) {
    case Priority::Normal: name = "Normal"; break;
    case Priority::Fast: name = "Fast"; break;
    case Priority::Express: name = "Express"; break;
    }
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(code(priority)) + ')';
    return qstrdup(text.constData());
}

} // namespace orders
