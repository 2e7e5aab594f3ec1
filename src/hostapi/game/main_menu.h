// The main-menu object (game-state object + 0x278); may be null.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MenuModBrowser;

class MainMenu {
public:
    std::uint8_t pad_000[0xd8];
    void* dialog;                             // 0x0d8: the open dialog; null when none
    std::uint8_t pad_0e0[0x20b - 0xe0];
    std::uint8_t controlsBlocked;             // 0x20b: menu controls run only while 0
    std::uint8_t pad_20c[0x278 - 0x20c];
    std::uint32_t screen;                     // 0x278: menu controls run only while not 1
    std::uint8_t pad_27c[0x3b8 - 0x27c];
    MenuModBrowser* modBrowser;               // 0x3b8: first link to the selected mod row
    std::uint8_t pad_3c0[0x3f0 - 0x3c0];
    std::uint32_t characterId;                // 0x3f0: object id of the character shown
};
KV_GAME_FIELD(MainMenu, dialog, 0xd8);
KV_GAME_FIELD(MainMenu, controlsBlocked, 0x20b);
KV_GAME_FIELD(MainMenu, screen, 0x278);
KV_GAME_FIELD(MainMenu, modBrowser, 0x3b8);
KV_GAME_FIELD(MainMenu, characterId, 0x3f0);

}  // namespace GAME
