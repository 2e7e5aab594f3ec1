// Kelvane's functions in the game's Lua: the version, the Crucible mod set-up and the camera's position, given to
// every Lua state the game sets up (and so to the game's scripts and a Crucible mod's).
//
// Settings read: CrucibleMod.active, ModName.
#pragma once

#include <cstdint>

#include "hostapi/lua_api.h"

inline constexpr const char* KelvaneScriptVersion = "1.107.0";

// The game's set-up of a Lua state, replaced: the game's own first, then our functions in the state it set up
// (its first field of `owner`). Nothing is registered while the game's Lua runtime lacks an entry point we call.
bool Hook_LuaStateSetup(void* owner, std::uint32_t arg) noexcept;

// Registers kv_getVersion, kv_getCrucibleMode and Camera.GetCoords / Camera.SetCoords in `L`, replacing earlier
// values of those names (a `Camera` that is no table becomes one). Needs the bound runtime (LuaApiBound).
void RegisterScriptFunctions(lua_State* L) noexcept;

// The functions themselves, as the runtime calls them.
int kv_getVersion(lua_State* L) noexcept;       // "1.107.0"
int kv_getCrucibleMode(lua_State* L) noexcept;  // the mod is active, ModName
int Camera_GetCoords(lua_State* L) noexcept;    // x, y, z of the world camera; nothing before the game has one
int Camera_SetCoords(lua_State* L) noexcept;    // three numbers back; another count: a message, nothing back
