// A market's data: its record and its stock.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MarketData {
public:
    std::uint8_t pad_000[0x18];
    GameString recordName;                    // 0x018
    std::uint8_t pad_038[0xb8 - 0x38];
    ListNode<ItemReplicaInfo>* stock;         // 0x0b8: the list's sentinel
    std::uint64_t stockCount;                 // 0x0c0
};
KV_GAME_FIELD(MarketData, recordName, 0x18);
KV_GAME_FIELD(MarketData, stock, 0xb8);
KV_GAME_FIELD(MarketData, stockCount, 0xc0);

}  // namespace GAME
