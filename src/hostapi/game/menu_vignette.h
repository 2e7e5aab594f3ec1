// The main menu's vignette object (game-state object + 0x600).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuVignette {
public:
    std::uint8_t pad_000[0xc0];
    std::uint32_t valueA;                     // 0x0c0
    std::uint8_t pad_0c4[0xc8 - 0xc4];
    std::uint32_t valueB;                     // 0x0c8
};
KV_GAME_FIELD(MenuVignette, valueA, 0xc0);
KV_GAME_FIELD(MenuVignette, valueB, 0xc8);

}  // namespace GAME
