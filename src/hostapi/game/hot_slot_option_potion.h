// The potion hot-slot option.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class HotSlotOptionPotion {
public:
    std::uint8_t pad_000[0x8];
    Character* character;                     // 0x008
    std::int32_t potionType;                  // 0x010: 2 health, 3 energy
};
KV_GAME_FIELD(HotSlotOptionPotion, character, 0x8);
KV_GAME_FIELD(HotSlotOptionPotion, potionType, 0x10);

}  // namespace GAME
