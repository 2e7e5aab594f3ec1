// A merchant's market.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MarketData;

class MarketMiniMart {
public:
    VTable vtable;                            // 0x000
    MarketData* data;                         // 0x008: may be null

    // The market's name (the table its goods come from), written into a constructed string.
    static constexpr std::size_t kNameSlot = 0x38;
    using NameGetter = void (*)(const MarketMiniMart* market, GameString* name);
};
KV_GAME_FIELD(MarketMiniMart, vtable, 0x0);
KV_GAME_FIELD(MarketMiniMart, data, 0x8);

}  // namespace GAME
