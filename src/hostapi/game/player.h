// A player character.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Player {
public:
    std::uint8_t pad_000[0x184];
    std::int32_t visibility;                  // 0x184: 0 hides, 3 shows
};
KV_GAME_FIELD(Player, visibility, 0x184);

}  // namespace GAME
