// A spawn proxy.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Proxy {
public:
    std::uint8_t pad_000[0x4d0];
    std::uint32_t levelLimit;                 // 0x4d0
};
KV_GAME_FIELD(Proxy, levelLimit, 0x4d0);

}  // namespace GAME
