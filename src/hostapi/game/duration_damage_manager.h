// A character's manager of damage over time: its active effects, an ordered map keyed by CombatAttributeType
// (the key's i32 at + 0x1c of each node; what a node holds past it is not read).
#pragma once

#include "hostapi/game/layout.h"
#include "hostapi/game_map.h"

namespace GAME {

class DurationDamageManager {
public:
    std::uint8_t pad_000[0x30];
    mem::IntMap effects;                      // 0x030
};
KV_GAME_FIELD(DurationDamageManager, effects, 0x30);
static_assert(offsetof(mem::IntMap::node, value) == 0x1c, "the effect's type lies at + 0x1c of its node");

}  // namespace GAME
