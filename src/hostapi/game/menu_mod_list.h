// The mod list of the main menu's mod browser.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuModRow;

class MenuModList {
public:
    std::uint8_t pad_000[0x2e8];
    MenuModRow* selected;                     // 0x2e8
};
KV_GAME_FIELD(MenuModList, selected, 0x2e8);

}  // namespace GAME
