// Links from the main menu to its selected mod row: menu + 0x3b8, then + 0xa8, then + 0x2e8.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuModList;

class MenuModBrowser {
public:
    std::uint8_t pad_000[0xa8];
    MenuModList* list;                        // 0x0a8
};
KV_GAME_FIELD(MenuModBrowser, list, 0xa8);

}  // namespace GAME
