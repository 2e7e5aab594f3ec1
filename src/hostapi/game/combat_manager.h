// A character's combat manager.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

// Only these fields are read; each pad fills the bytes before the next field so that field lands
// at its offset.
class CombatManager {
public:
    std::uint8_t pad_000[0x8];
    Character* owner;                         // 0x008
    // The owner pointer takes 8 bytes, from 0x8 to 0x10, where this pad starts.
    std::uint8_t pad_010[0x148 - 0x10];
    float lifeLossPercent;                    // 0x148
    std::uint8_t pad_14c[0x2a4 - 0x14c];
    float damageReduction;                    // 0x2a4
};
KV_GAME_FIELD(CombatManager, owner, 0x8);
KV_GAME_FIELD(CombatManager, lifeLossPercent, 0x148);
KV_GAME_FIELD(CombatManager, damageReduction, 0x2a4);

}  // namespace GAME
