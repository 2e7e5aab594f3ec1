// The game's random generator.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class RandomUniform {
public:
    std::uint32_t state;                      // 0x000
};
KV_GAME_FIELD(RandomUniform, state, 0x0);

}  // namespace GAME
