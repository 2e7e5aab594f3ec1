// A game entity (an object placed in the world).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Entity {
public:
    std::uint8_t pad_000[0x8];
    GameString recordName;                    // 0x008
    std::uint8_t pad_028[0x2c - 0x28];
    std::uint32_t sortKey;                    // 0x02c: order of the ground labels
    std::uint8_t pad_030[0xe0 - 0x30];
    float placementA;                         // 0x0e0: moved by the main-menu showcase
    std::uint8_t pad_0e4[0xe8 - 0xe4];
    float placementB;                         // 0x0e8: moved by the main-menu showcase
};
KV_GAME_FIELD(Entity, recordName, 0x8);
KV_GAME_FIELD(Entity, sortKey, 0x2c);
KV_GAME_FIELD(Entity, placementA, 0xe0);
KV_GAME_FIELD(Entity, placementB, 0xe8);

}  // namespace GAME
