// A character's skill services.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillServices_Character {
public:
    std::uint8_t pad_000[0x18];
    Character* owner;                         // 0x018
};
KV_GAME_FIELD(SkillServices_Character, owner, 0x18);

}  // namespace GAME
