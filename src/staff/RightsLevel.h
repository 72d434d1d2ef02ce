#pragma once

#include <QString>
#include <optional>

namespace staff {

// `clerks.Nivo`: the preset a clerk's rights were last set from. Choosing a level
// writes its whole rights string; rights changed by hand afterwards keep the level.
enum class RightsLevel {
    Level0 = 0, // every right
    Level1 = 1,
    Level2 = 2, // the level a new clerk starts with
};

inline constexpr RightsLevel kNewClerkLevel = RightsLevel::Level2;

// Empty for a null column or a number that is not a level.
std::optional<RightsLevel> rightsLevelFromCode(qint64 value);
constexpr int code(RightsLevel level) { return static_cast<int>(level); }

// The 42-character rights string of a level.
QString rightsPreset(RightsLevel level);

// Lets QCOMPARE print levels.
char *toString(RightsLevel level);

} // namespace staff
