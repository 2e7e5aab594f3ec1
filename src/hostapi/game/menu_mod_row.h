// The selected row of the main menu's mod list.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuModRow {
public:
    std::uint8_t pad_000[0x17c];
    std::int32_t index;                       // 0x17c: index into the game's mod list
};
KV_GAME_FIELD(MenuModRow, index, 0x17c);

}  // namespace GAME
