// A character's animation set (character + 0x1db8): the active slot, and a slot object per animation slot number
// (null where the set has none); a slot's virtual function at table offset 0x30 updates it.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class AnimationSet {
public:
    std::uint8_t pad_000[0x8];
    std::int32_t activeSlot;                  // 0x008
    std::uint8_t pad_00c[0x10 - 0xc];
    void* slots[18];                          // 0x010: by slot number, up to the highest the main menu plays

    static constexpr std::size_t kSlotUpdateSlot = 0x30;
    using SlotUpdate = void (*)(void* slot, Character* character, float speed);
};
KV_GAME_FIELD(AnimationSet, activeSlot, 0x8);
KV_GAME_FIELD(AnimationSet, slots, 0x10);

}  // namespace GAME
