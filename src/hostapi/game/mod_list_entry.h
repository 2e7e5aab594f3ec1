// One entry of the game's list of installed mods (game-state object + 0x260).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ModListEntry {
public:
    GameString name;                          // 0x000
    GameString resource;                      // 0x020: a name under the mod's resources folder
};
KV_GAME_FIELD(ModListEntry, name, 0x0);
KV_GAME_FIELD(ModListEntry, resource, 0x20);
static_assert(sizeof(ModListEntry) == 0x40);

}  // namespace GAME
