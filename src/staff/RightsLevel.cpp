/*
 * Converts rights levels to and from their stored codes, gives each level's preset rights string,
 * and names a level for test output. A code outside the level range gives no level, and a preset
 * is always a whole 42-character string.
 */
#include "staff/RightsLevel.h"

#include <QByteArray>

namespace staff {

std::optional<RightsLevel> rightsLevelFromCode(qint64 value)
{
    if (value < code(RightsLevel::Level0) || value > code(RightsLevel::Level2))
        return std::nullopt;
    return static_cast<RightsLevel>(value);
}

QString rightsPreset(RightsLevel level)
{
    switch (level) {
    case RightsLevel::Level0: return QStringLiteral("111111111111111111111111111111111111111111");
    case RightsLevel::Level1: return QStringLiteral("321321122111123111112111131111112112231122");
    case RightsLevel::Level2: return QStringLiteral("222222222322123112222222231222222122222222");
    }
    return {};
}

char *toString(RightsLevel level)
{
    const QByteArray text = "Level" + QByteArray::number(code(level));
    return qstrdup(text.constData());
}

} // namespace staff
