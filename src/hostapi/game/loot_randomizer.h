// A dynamic loot randomizer.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LootItemTableRandomizer_Dyn {
public:
    std::uint8_t pad_000[0xa8];
    std::int32_t weight;                      // 0x0a8
};
KV_GAME_FIELD(LootItemTableRandomizer_Dyn, weight, 0xa8);

}  // namespace GAME
