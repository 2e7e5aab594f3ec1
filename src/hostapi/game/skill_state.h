// A skill's state (`Skill::GetSkillState`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillState {
public:
    std::uint8_t pad_000[0x8];
    std::uint32_t points;                     // 0x008
};
KV_GAME_FIELD(SkillState, points, 0x8);

}  // namespace GAME
