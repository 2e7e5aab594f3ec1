// An item.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Item {
public:
    std::uint8_t pad_000[0x8];
    GameString recordName;                    // 0x008
    std::uint8_t pad_028[0x778 - 0x28];
    GameString prefixTag;                     // 0x778
    GameString suffixTag;                     // 0x798
    std::uint8_t pad_7b8[0xa19 - 0x7b8];
    std::uint8_t randomizeFlag;               // 0xa19: cleared before a new item is randomized
    std::uint8_t pad_a1a[0xa28 - 0xa1a];
    std::uint64_t sparkleState;               // 0xa28: 0 for the sparkle note
    std::uint8_t pad_a30[0xc08 - 0xa30];
    GameString baseTag;                       // 0xc08
    GameString qualityTag;                    // 0xc28
    GameString styleTag;                      // 0xc48
};
KV_GAME_FIELD(Item, recordName, 0x8);
KV_GAME_FIELD(Item, prefixTag, 0x778);
KV_GAME_FIELD(Item, suffixTag, 0x798);
KV_GAME_FIELD(Item, randomizeFlag, 0xa19);
KV_GAME_FIELD(Item, sparkleState, 0xa28);
KV_GAME_FIELD(Item, baseTag, 0xc08);
KV_GAME_FIELD(Item, qualityTag, 0xc28);
KV_GAME_FIELD(Item, styleTag, 0xc48);

}  // namespace GAME
