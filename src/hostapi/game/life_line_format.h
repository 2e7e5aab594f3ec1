// The first argument of `BuildLifeDisplayLine`.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LifeLineFormat {
public:
    std::uint8_t pad_000[0x10];
    GameString formatKey;                     // 0x010
    std::uint8_t pad_030[0x70 - 0x30];
    GameString textStyle;                     // 0x070
};
KV_GAME_FIELD(LifeLineFormat, formatKey, 0x10);
KV_GAME_FIELD(LifeLineFormat, textStyle, 0x70);

}  // namespace GAME
