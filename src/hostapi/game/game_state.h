// The game-state object (`MainAppObject` + 0x88); may be null.
#pragma once

#include "hostapi/game/layout.h"
#include "hostapi/game/mod_list_entry.h"

namespace GAME {

class SessionDescription;
class MainMenu;
class MenuRedraw;
class MusicOwner;
class TextWidget;
class MenuVignette;

class GameState {
public:
    VTable vtable;                            // 0x000: its virtual function at table offset 0x250 is kSetMenuSceneSlot
    std::uint8_t pad_008[0x218 - 0x8];
    SessionDescription* sessionDescription;   // 0x218: may be null
    std::uint8_t pad_220[0x230 - 0x220];
    std::uint32_t phase;                      // 0x230: 1 and 2 are tested
    std::uint8_t pad_234[0x240 - 0x234];
    std::uint32_t state;                      // 0x240: 8 is tested
    std::uint8_t pad_244[0x260 - 0x244];
    mem::vector<ModListEntry> mods;           // 0x260: the installed mods (begin, end at 0x268, capacity)
    MainMenu* mainMenu;                       // 0x278: may be null
    MenuRedraw* redraw;                       // 0x280
    std::uint8_t pad_288[0x370 - 0x288];
    float menuCameraAngle;                    // 0x370
    float menuCameraHeight;                   // 0x374
    float menuCameraSecondAngle;              // 0x378
    float menuCameraDistance;                 // 0x37c
    std::uint8_t pad_380[0x398 - 0x380];
    Region* debugCursorRegion;                // 0x398: may be null
    std::uint8_t pad_3a0[0x3b0 - 0x3a0];
    float menuSceneReference[3];              // 0x3b0: reference point of the menu scene
    std::uint8_t pad_3bc[0x3c8 - 0x3bc];
    float menuCameraFifth;                    // 0x3c8: restored by the reset key
    std::uint8_t pad_3cc[0x558 - 0x3cc];
    MusicOwner* musicOwner;                   // 0x558
    std::uint8_t pad_560[0x5e8 - 0x560];
    TextWidget* versionText;                  // 0x5e8
    TextWidget* crucibleLabel;                // 0x5f0
    std::uint8_t pad_5f8[0x600 - 0x5f8];
    MenuVignette* vignette;                   // 0x600: may be null
    std::uint8_t pad_608[0x610 - 0x608];
    GraphicsTexture* vignetteTexture;         // 0x610: the vignette texture in use

    static constexpr std::size_t kSetMenuSceneSlot = 0x250;
};
KV_GAME_FIELD(GameState, vtable, 0x0);
KV_GAME_FIELD(GameState, sessionDescription, 0x218);
KV_GAME_FIELD(GameState, phase, 0x230);
KV_GAME_FIELD(GameState, state, 0x240);
KV_GAME_FIELD(GameState, mods, 0x260);
KV_GAME_FIELD(GameState, mainMenu, 0x278);
KV_GAME_FIELD(GameState, redraw, 0x280);
KV_GAME_FIELD(GameState, menuCameraAngle, 0x370);
KV_GAME_FIELD(GameState, menuCameraHeight, 0x374);
KV_GAME_FIELD(GameState, menuCameraSecondAngle, 0x378);
KV_GAME_FIELD(GameState, menuCameraDistance, 0x37c);
KV_GAME_FIELD(GameState, debugCursorRegion, 0x398);
KV_GAME_FIELD(GameState, menuSceneReference, 0x3b0);
KV_GAME_FIELD(GameState, menuCameraFifth, 0x3c8);
KV_GAME_FIELD(GameState, musicOwner, 0x558);
KV_GAME_FIELD(GameState, versionText, 0x5e8);
KV_GAME_FIELD(GameState, crucibleLabel, 0x5f0);
KV_GAME_FIELD(GameState, vignette, 0x600);
KV_GAME_FIELD(GameState, vignetteTexture, 0x610);

}  // namespace GAME
