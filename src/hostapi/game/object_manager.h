// The game's object manager (`Singleton<ObjectManager>::Get`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct ObjectListEntry {
    std::uint64_t key;
    Object* object;  // 0x08 of the value, 0x18 of its list node
};
static_assert(offsetof(ListNode<ObjectListEntry>, value.object) == 0x18);

class ObjectManager {
public:
    std::uint8_t pad_000[0x38];
    List<ObjectListEntry> objects;            // 0x038
    std::uint8_t pad_048[0x170 - 0x48];
    std::uint8_t tableDepotStart;             // 0x170: the table depot is embedded here

    TableDepot* tableDepot() noexcept { return reinterpret_cast<TableDepot*>(&tableDepotStart); }
};
KV_GAME_FIELD(ObjectManager, objects, 0x38);
KV_GAME_FIELD(ObjectManager, tableDepotStart, 0x170);

}  // namespace GAME
