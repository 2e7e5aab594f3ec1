// A character's pen of pets.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct PetPenEntry {
    std::uint32_t petId;           // 0x00
    std::uint32_t pad_04;
    std::uint32_t skillReference;  // 0x08: the skill that summoned it
    std::uint8_t uncounted;        // 0x0c: 0 for a counted pet
};
KV_GAME_FIELD(PetPenEntry, skillReference, 0x08);
KV_GAME_FIELD(PetPenEntry, uncounted, 0x0c);
static_assert(offsetof(ListNode<PetPenEntry>, value.petId) == 0x10);

class PetPen {
public:
    std::uint8_t pad_000[0x8];
    ListNode<PetPenEntry>* pets;              // 0x008: the list's sentinel
    std::uint64_t count;                      // 0x010
};
KV_GAME_FIELD(PetPen, pets, 0x8);
KV_GAME_FIELD(PetPen, count, 0x10);

}  // namespace GAME
