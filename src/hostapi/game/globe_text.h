// The life or energy globe's text object, as the game hands it to `LifeManaValueText`.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GlobeText {
public:
    std::uint8_t pad_000[0x68];
    float x;                                  // 0x068: horizontal screen position
    std::uint8_t pad_06c[0x7c - 0x6c];
    std::int32_t value;                       // 0x07c
    std::int32_t limit;                       // 0x080
    std::int32_t base;                        // 0x084
    std::uint8_t pad_088[0x8c - 0x88];
    std::int32_t mode;                        // 0x08c: 2 when the text is replaced
    GameWString text;                         // 0x090
};
KV_GAME_FIELD(GlobeText, x, 0x68);
KV_GAME_FIELD(GlobeText, value, 0x7c);
KV_GAME_FIELD(GlobeText, limit, 0x80);
KV_GAME_FIELD(GlobeText, base, 0x84);
KV_GAME_FIELD(GlobeText, mode, 0x8c);
KV_GAME_FIELD(GlobeText, text, 0x90);

}  // namespace GAME
