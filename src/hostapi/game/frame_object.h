// The frame object (`MainAppObject` + 0x90): the object the game's per-frame function runs on.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class FrameScene;
class GameUI;

class FrameObject {
public:
    std::uint8_t pad_000[0x60];
    std::uint8_t viewportStart;               // 0x060: the frame's viewport is embedded here
    std::uint8_t pad_061[0x118 - 0x61];
    FrameScene* scene;                        // 0x118
    std::uint8_t pad_120[0x1d2 - 0x120];
    std::uint8_t hudVisible;                  // 0x1d2: shows or hides the HUD
    std::uint8_t pad_1d3[0x1d4 - 0x1d3];
    std::uint8_t debugCursor;                 // 0x1d4
    std::uint8_t pad_1d5[0x2d8 - 0x1d5];
    Region* debugCursorRegion;                // 0x2d8
    std::uint8_t pad_2e0[0x2f0 - 0x2e0];
    GameUI* ui;                               // 0x2f0: the game's UI object
    std::uint8_t timerStart;                  // 0x2f8: the frame's timer is embedded here

    Viewport* viewport() noexcept { return reinterpret_cast<Viewport*>(&viewportStart); }
    Timer* timer() noexcept { return reinterpret_cast<Timer*>(&timerStart); }
};
KV_GAME_FIELD(FrameObject, viewportStart, 0x60);
KV_GAME_FIELD(FrameObject, scene, 0x118);
KV_GAME_FIELD(FrameObject, hudVisible, 0x1d2);
KV_GAME_FIELD(FrameObject, debugCursor, 0x1d4);
KV_GAME_FIELD(FrameObject, debugCursorRegion, 0x2d8);
KV_GAME_FIELD(FrameObject, ui, 0x2f0);
KV_GAME_FIELD(FrameObject, timerStart, 0x2f8);

}  // namespace GAME
