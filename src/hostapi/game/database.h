// The game's database (GameEngine::GetDatabase): read only through its table of virtual functions.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Database {
public:
    VTable vtable;  // 0x000

    // The text of a value of the game's records by its name and index; null when there is none.
    static constexpr std::size_t kValueSlot = 0x28;
    using ValueText = const char* (*)(const Database* database, const char* name, std::int32_t index);
};
KV_GAME_FIELD(Database, vtable, 0x0);

}  // namespace GAME
