// A monster.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Monster {
public:
    std::uint8_t pad_000[0x8];
    GameString recordName;                    // 0x008
    std::uint8_t pad_028[0x1b5c - 0x28];
    std::int32_t spawnState;                  // 0x1b5c: 19, 20 and 35 are left out of the health bars
    std::uint8_t pad_1b60[0x46b4 - 0x1b60];
    std::uint8_t countsOutsideDungeon;        // 0x46b4: a kill may count outside the endless dungeon
};
KV_GAME_FIELD(Monster, recordName, 0x8);
KV_GAME_FIELD(Monster, spawnState, 0x1b5c);
KV_GAME_FIELD(Monster, countsOutsideDungeon, 0x46b4);

}  // namespace GAME
