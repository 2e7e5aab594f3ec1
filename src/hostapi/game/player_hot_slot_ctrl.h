// A player's hot-slot control. Each slot's virtual function at table offset 0x70 gives its skill's object id, the
// one at 0x28 its state (1: ready).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class PlayerHotSlotCtrl {
public:
    std::uint8_t pad_000[0x20];
    VectorView<void*> slots;                  // 0x020
    std::uint8_t pad_038[0x40 - 0x38];
    std::uint8_t activate[2];                 // 0x040

    static constexpr std::size_t kSlotSkillIdSlot = 0x70;
    static constexpr std::size_t kSlotStateSlot = 0x28;
    static constexpr std::int32_t kSlotReady = 1;
};
KV_GAME_FIELD(PlayerHotSlotCtrl, slots, 0x20);
KV_GAME_FIELD(PlayerHotSlotCtrl, activate, 0x40);

}  // namespace GAME
