// The main menu's redraw object (game-state object + 0x280).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuRedraw {
public:
    std::uint8_t pad_000[0x38a];
    std::uint8_t dirty;                       // 0x38a: set after the version text changes
};
KV_GAME_FIELD(MenuRedraw, dirty, 0x38a);

}  // namespace GAME
