// A main-menu text widget (game-state object + 0x5e8 and + 0x5f0).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class TextWidget {
public:
    std::uint8_t pad_000[0x98];
    GameWString text;                         // 0x098
};
KV_GAME_FIELD(TextWidget, text, 0x98);

}  // namespace GAME
