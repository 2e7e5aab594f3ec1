// A character's manager of damage over time; its nodes carry the effect's CombatAttributeType at + 0x1c.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class DurationDamageManager {
public:
    std::uint8_t pad_000[0x30];
    TreeNodeHeader* effects;                  // 0x030

    static constexpr std::size_t kNodeAttributeType = 0x1c;
};
KV_GAME_FIELD(DurationDamageManager, effects, 0x30);

}  // namespace GAME
