// A skill's profile (`Skill::GetSkillProfile`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillProfile {
public:
    std::uint8_t pad_000[0x88];
    GameString iconPath;                      // 0x088
    std::uint8_t pad_0a8[0x120 - 0xa8];
    std::int32_t maxPoints;                   // 0x120
};
KV_GAME_FIELD(SkillProfile, iconPath, 0x88);
KV_GAME_FIELD(SkillProfile, maxPoints, 0x120);

}  // namespace GAME
