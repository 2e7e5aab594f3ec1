// A player's hot-slot control: its hot slots, the slot queued for use, and the two bytes that let a slot be
// activated. A hot slot (and a controller's hot-slot option) is read only through its virtual functions.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class PlayerHotSlotCtrl {
public:
    std::uint8_t pad_000[0x20];
    VectorView<void*> slots;                  // 0x020: null entries are empty slots
    void* queuedSlot;                         // 0x038: may be null
    std::uint8_t activate[2];                 // 0x040: the second also marks a slot as queued

    // A hot slot's virtual functions, by table offset, each (slot) -> i32: its kind (0 skill, 1 legacy potion,
    // 2 health potion, 3 energy potion, 4 scroll; the offset is our reading), its status (1 ready) and its skill's
    // object id.
    static constexpr std::size_t kSlotTypeSlot = 0x20;
    static constexpr std::size_t kSlotStateSlot = 0x28;
    static constexpr std::size_t kSlotSkillIdSlot = 0x70;
    static constexpr std::int32_t kSlotReady = 1;
    using SlotValue = std::int32_t (*)(const void* slot);
};
KV_GAME_FIELD(PlayerHotSlotCtrl, slots, 0x20);
KV_GAME_FIELD(PlayerHotSlotCtrl, queuedSlot, 0x38);
KV_GAME_FIELD(PlayerHotSlotCtrl, activate, 0x40);

}  // namespace GAME
