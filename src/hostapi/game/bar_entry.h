// An entry of the UI's buff or debuff bar.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class BarEntry {
public:
    std::uint8_t pad_000[0x248];
    std::int32_t kind;                        // 0x248
    std::int32_t state;                       // 0x24c: 2: its skill is not used
    std::uint8_t pad_250[0x254 - 0x250];
    std::uint32_t skillId;                    // 0x254: 0: no skill
    std::int32_t attributeType;               // 0x258: a CombatAttributeType
    std::uint32_t damagePerSecond;            // 0x25c
    std::uint8_t pad_260[0x264 - 0x260];
    std::int32_t current;                     // 0x264
    std::int32_t maximum;                     // 0x268
};
KV_GAME_FIELD(BarEntry, kind, 0x248);
KV_GAME_FIELD(BarEntry, state, 0x24c);
KV_GAME_FIELD(BarEntry, skillId, 0x254);
KV_GAME_FIELD(BarEntry, attributeType, 0x258);
KV_GAME_FIELD(BarEntry, damagePerSecond, 0x25c);
KV_GAME_FIELD(BarEntry, current, 0x264);
KV_GAME_FIELD(BarEntry, maximum, 0x268);

}  // namespace GAME
