// A load table: a database record's values as the game hands them to the objects it loads. Read only through its
// table of virtual functions.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LoadTable {
public:
    // Slots of its table of virtual functions, by byte offset.
    static constexpr std::size_t kIntSlot = 0x38;     // (table, key, fallback) -> the key's integer
    static constexpr std::size_t kStringSlot = 0xb8;  // (table, out string, key, 2, null): the key's text into out

    using IntGetter = std::int32_t (*)(const LoadTable* table, const char* key, std::int32_t fallback);
    using StringGetter = void (*)(const LoadTable* table, GameString* out, const char* key, std::int32_t kind,
                                  const void* fallback);

    VTable vtable;  // 0x000
};
KV_GAME_FIELD(LoadTable, vtable, 0x0);

}  // namespace GAME
