#pragma once

#include "core/CodeTable.h"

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

// The text is the level's 42-character rights string.
inline constexpr auto kRightsLevelCodes = core::codeTable<RightsLevel>({
    {RightsLevel::Level0, 0, "Level0", {u"111111111111111111111111111111111111111111"}},
    {RightsLevel::Level1, 1, "Level1", {u"321321122111123111112111131111112112231122"}},
    {RightsLevel::Level2, 2, "Level2", {u"222222222322123112222222231222222122222222"}},
});

// Empty for a null column or a number that is not a level.
inline std::optional<RightsLevel> rightsLevelFromCode(qint64 value) { return kRightsLevelCodes.fromCode(value); }
constexpr int code(RightsLevel level) { return int(kRightsLevelCodes.codeOf(level)); }

inline QString rightsPreset(RightsLevel level) { return kRightsLevelCodes.textOf(level); }

// Lets QCOMPARE print levels.
inline char *toString(RightsLevel level) { return kRightsLevelCodes.toString(level); }

} // namespace staff
