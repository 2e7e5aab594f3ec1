// A region of the world.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Region {
public:
    std::uint8_t pad_000[0x48];
    GameString levelFileName;                 // 0x048
    Level* level;                             // 0x068
};
KV_GAME_FIELD(Region, levelFileName, 0x48);
KV_GAME_FIELD(Region, level, 0x68);

}  // namespace GAME
