// A ground-item label, as the label builder holds them.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GroundLabel {
public:
    std::uint8_t pad_000[0x8];
    float width1;                             // 0x008
    std::uint8_t pad_00c[0x18 - 0xc];
    float width2;                             // 0x018
    std::uint8_t pad_01c[0x28 - 0x1c];
    float width3;                             // 0x028
    std::uint8_t pad_02c[0x30 - 0x2c];
    GameWString text;                         // 0x030
    std::uint32_t itemId;                     // 0x050
    std::uint8_t pad_054[0x58 - 0x54];
};
KV_GAME_FIELD(GroundLabel, width1, 0x8);
KV_GAME_FIELD(GroundLabel, width2, 0x18);
KV_GAME_FIELD(GroundLabel, width3, 0x28);
KV_GAME_FIELD(GroundLabel, text, 0x30);
KV_GAME_FIELD(GroundLabel, itemId, 0x50);
static_assert(sizeof(GroundLabel) == 0x58);

}  // namespace GAME
