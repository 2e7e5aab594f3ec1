// An equipment item.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ItemEquipment {
public:
    std::uint8_t pad_000[0xc00];
    std::uint8_t usesArmorQuality;            // 0xc00: an ingredient uses the armor quality description
};
KV_GAME_FIELD(ItemEquipment, usesArmorQuality, 0xc00);

}  // namespace GAME
