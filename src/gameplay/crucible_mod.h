// Crucible sessions with a mod: the mod's scripts, resources and databases.
//
// Settings read: CrucibleMod.active.
#pragma once

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"

// Replaces the game's LuaManager::Load: loads `script` into the game's Lua. Until the mod's own scripts are
// built it is the game's own loading.
bool Hook_LuaManager_Load(GAME::LuaManager* self, const GameString& script) noexcept;
