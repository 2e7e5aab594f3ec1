// What `Skill::GetSkillModifierData` fills in: the caller provides the room, the game writes into it.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillModifierData {
public:
    float duration;                           // 0x000: how long the skill's effect lasts
    std::uint8_t room[0x1fc];                 // the rest the game writes, never read here
};
KV_GAME_FIELD(SkillModifierData, duration, 0x0);
static_assert(sizeof(SkillModifierData) == 0x200);

}  // namespace GAME
