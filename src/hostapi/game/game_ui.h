// The game's UI object (frame object + 0x2f0).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class BarEntry;

class GameUI {
public:
    std::uint8_t pad_000[0x559];
    std::uint8_t alertShift;                  // 0x559: moves alerts down while set
    std::uint8_t pad_55a[0xaa4 - 0x55a];
    std::int32_t lifeLineValueA;              // 0xaa4
    std::int32_t lifeLineValueB;              // 0xaa8
    std::uint8_t pad_aac[0x427b0 - 0xaac];
    VectorView<BarEntry*> buffBar;            // 0x427b0
    VectorView<BarEntry*> debuffBar;          // 0x427c8
    std::uint8_t pad_427e0[0x930b0 - 0x427e0];
    Color globeColour;                        // 0x930b0
    std::uint8_t globeColourOn;               // 0x930c0: switches globeColour on
};
KV_GAME_FIELD(GameUI, alertShift, 0x559);
KV_GAME_FIELD(GameUI, lifeLineValueA, 0xaa4);
KV_GAME_FIELD(GameUI, lifeLineValueB, 0xaa8);
KV_GAME_FIELD(GameUI, buffBar, 0x427b0);
KV_GAME_FIELD(GameUI, debuffBar, 0x427c8);
KV_GAME_FIELD(GameUI, globeColour, 0x930b0);
KV_GAME_FIELD(GameUI, globeColourOn, 0x930c0);

}  // namespace GAME
