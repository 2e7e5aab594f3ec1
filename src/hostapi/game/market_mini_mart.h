// A merchant's market.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MarketData;

class MarketMiniMart {
public:
    std::uint8_t pad_000[0x8];
    MarketData* data;                         // 0x008
};
KV_GAME_FIELD(MarketMiniMart, data, 0x8);

}  // namespace GAME
