// A skill.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Skill {
public:
    std::uint8_t pad_000[0xb6];
    std::uint8_t ownBuffRules;                // 0x0b6: never a shield, own buff rules
    std::uint8_t pad_0b7[0x3d8 - 0xb7];
    std::int32_t devotionKind;                // 0x3d8: 3 for devotion lines
};
KV_GAME_FIELD(Skill, ownBuffRules, 0xb6);
KV_GAME_FIELD(Skill, devotionKind, 0x3d8);

}  // namespace GAME
