// The record `Item::GetItemReplicaInfo` fills into storage the caller provides.
//
// Unlike the other classes here, callers make this one themselves: `GAME::ItemReplicaInfo info{};` starts with
// the eight strings empty and inline (the state the game expects before the call), and going out of scope frees
// them on the game's heap, from the last to the first.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ItemReplicaInfo {
public:
    std::uint32_t objectId;                   // 0x000: the item's object id
    std::uint8_t pad_004[0x8 - 0x4];
    GameString baseRecord;                    // 0x008
    GameString prefixRecord;                  // 0x028
    GameString suffixRecord;                  // 0x048
    std::uint32_t seed;                       // 0x068
    std::uint8_t pad_06c[0x70 - 0x6c];
    GameString text4;                         // 0x070
    GameString text5;                         // 0x090
    GameString text6;                         // 0x0b0
    std::uint8_t pad_0d0[0xd8 - 0xd0];
    GameString text7;                         // 0x0d8
    std::uint8_t pad_0f8[0x100 - 0xf8];
    GameString text8;                         // 0x100
    std::uint8_t pad_120[0x138 - 0x120];
    std::uint32_t ownerIdA;                   // 0x138: compared with the main player's id
    std::uint32_t ownerId;                    // 0x13c: the object that owns the item
};
KV_GAME_FIELD(ItemReplicaInfo, objectId, 0x0);
KV_GAME_FIELD(ItemReplicaInfo, baseRecord, 0x8);
KV_GAME_FIELD(ItemReplicaInfo, prefixRecord, 0x28);
KV_GAME_FIELD(ItemReplicaInfo, suffixRecord, 0x48);
KV_GAME_FIELD(ItemReplicaInfo, seed, 0x68);
KV_GAME_FIELD(ItemReplicaInfo, text4, 0x70);
KV_GAME_FIELD(ItemReplicaInfo, text5, 0x90);
KV_GAME_FIELD(ItemReplicaInfo, text6, 0xb0);
KV_GAME_FIELD(ItemReplicaInfo, text7, 0xd8);
KV_GAME_FIELD(ItemReplicaInfo, text8, 0x100);
KV_GAME_FIELD(ItemReplicaInfo, ownerIdA, 0x138);
KV_GAME_FIELD(ItemReplicaInfo, ownerId, 0x13c);
static_assert(sizeof(ItemReplicaInfo) == 0x140);

}  // namespace GAME
