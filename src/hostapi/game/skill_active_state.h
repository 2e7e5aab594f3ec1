// A skill's active state (`Skill::GetActiveState`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillActiveState {
public:
    std::uint8_t pad_000[0x4];
    std::uint8_t active;                      // 0x004
};
KV_GAME_FIELD(SkillActiveState, active, 0x4);

}  // namespace GAME
