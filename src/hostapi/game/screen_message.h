// One entry of the game engine's queue of on-screen messages (`gGameEngine` + 0x38).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ScreenMessage {
public:
    GameWString text;                         // 0x000
    std::uint64_t kind;                       // 0x020
    std::uint8_t flag1;                       // 0x028
    std::uint8_t flag2;                       // 0x029
    std::uint8_t flag3;                       // 0x02a
    std::uint8_t pad_02b[0x30 - 0x2b];
};
KV_GAME_FIELD(ScreenMessage, text, 0x0);
KV_GAME_FIELD(ScreenMessage, kind, 0x20);
KV_GAME_FIELD(ScreenMessage, flag1, 0x28);
KV_GAME_FIELD(ScreenMessage, flag2, 0x29);
KV_GAME_FIELD(ScreenMessage, flag3, 0x2a);
static_assert(sizeof(ScreenMessage) == 0x30);

}  // namespace GAME
