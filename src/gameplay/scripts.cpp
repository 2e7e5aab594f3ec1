/*
 * Adds functions to each Lua state the game sets up. The hooked setup binds the Lua API when it is
 * not yet bound, runs the game's own setup, then registers kv_getVersion, kv_getCrucibleMode and
 * two entries of the script's Camera table, which is created if the global is not a table.
 */
#include "gameplay/scripts.h"

#include <cstdio>

#include "gameplay/console.h"
#include "gameplay/crucible_mod.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

namespace {

// A value that is not a string or a number has no text of its own: its type name stands for it.
const char* TypeName(int type) noexcept {
    switch (type) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return "boolean";
        // In Lua 5.1's type codes, 2 is light userdata and 7 full userdata, so both read as
        // userdata.
        case 2: return "userdata";
        case LUA_TNUMBER: return "number";
        case LUA_TSTRING: return "string";
        case LUA_TTABLE: return "table";
        case LUA_TFUNCTION: return "function";
        case 7: return "userdata";
        case 8: return "thread";
        default: return "no value";
    }
}

// `Camera` as a table on top of the stack: the script's own table, or a new one in its place.
void PushCameraTable(lua_State* L) noexcept {
    // Leaves exactly one value on the stack, the Camera table: a non-table Camera is replaced by a
    // new table, the old value is popped, and the new table is fetched again.
    LuaApi.lua_getfield(L, LUA_GLOBALSINDEX, "Camera");
    if (LuaApi.lua_type(L, -1) == LUA_TTABLE) return;
    LuaApi.lua_createtable(L, 0, 1);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "Camera");
    LuaApi.lua_settop(L, -2);
    LuaApi.lua_getfield(L, LUA_GLOBALSINDEX, "Camera");
}

void SetCameraFunction(lua_State* L, const char* name, lua_CFunction function) noexcept {
    PushCameraTable(L);
    LuaApi.lua_pushstring(L, name);
    LuaApi.lua_pushcclosure(L, function, 0);
    // The table sits at -3, below the name and the closure; settable pops both, and the next step
    // pops the table, leaving the stack as it was.
    LuaApi.lua_settable(L, -3);
    LuaApi.lua_settop(L, -2);
}

}  // namespace

bool Hook_LuaStateSetup(void* owner, std::uint32_t arg) noexcept {
    if (LuaApiBound == 0) BindLuaApi();
    const bool result = host::LuaStateSetup(owner, arg);
    // The owner's first field is read as the state; without an owner or a bound API nothing is
    // registered.
    lua_State* L = owner != nullptr ? *static_cast<lua_State**>(owner) : nullptr;
    if (LuaApiBound != 0 && L != nullptr) RegisterScriptFunctions(L);
    return result;
}

void RegisterScriptFunctions(lua_State* L) noexcept {
    LuaApi.lua_pushcclosure(L, &kv_getVersion, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "kv_getVersion");
    LuaApi.lua_pushcclosure(L, &kv_getCrucibleMode, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "kv_getCrucibleMode");
    SetCameraFunction(L, "SetCoords", &Camera_SetCoords);
    SetCameraFunction(L, "GetCoords", &Camera_GetCoords);
}

int kv_getVersion(lua_State* L) noexcept {
    LuaApi.lua_pushstring(L, KelvaneScriptVersion);
    return 1;
}

int kv_getCrucibleMode(lua_State* L) noexcept {
    LuaApi.lua_pushboolean(L, CrucibleMod.active ? 1 : 0);
    LuaApi.lua_pushstring(L, ModNameAsListed());
    return 2;
}

int Camera_GetCoords(lua_State* L) noexcept {
    GAME::GameEngine* gameEngine = CachedGameEngine;
    if (gameEngine == nullptr) return 0;  // a state set up before the console: no game engine known yet
    GAME::WorldCoords coords{};
    host::WorldCamera::GetCoords(gameEngine->camera(), &coords);
    LuaApi.lua_pushnumber(L, coords.origin.x);
    LuaApi.lua_pushnumber(L, coords.origin.y);
    LuaApi.lua_pushnumber(L, coords.origin.z);
    return 3;
}

int Camera_SetCoords(lua_State* L) noexcept {
    const int n = LuaApi.lua_gettop(L);
    // Any count but three prints the count and the last argument, as its text or else its type
    // name, and returns no results.
    if (n != 3) {
        std::printf(" wrong number of input arguments #%d: \n", n);
        if (n > 0) {
            const int type = LuaApi.lua_type(L, -1);
            const bool hasText = type == LUA_TSTRING || type == LUA_TNUMBER;
            const char* text = hasText ? LuaApi.lua_tolstring(L, -1, nullptr) : nullptr;
            std::printf(" input argument #%d: %s\n", n, text != nullptr ? text : TypeName(type));
            LuaApi.lua_settop(L, -2);
        }
        std::fflush(stdout);
        return 0;
    }
    // The arguments are read from the top down, z then y then x, and lua_tonumber gives 0 for a
    // non-number; the three numbers go back to the script in x, y, z order.
    const lua_Number z = LuaApi.lua_tonumber(L, -1);
    LuaApi.lua_settop(L, -2);
    const lua_Number y = LuaApi.lua_tonumber(L, -1);
    LuaApi.lua_settop(L, -2);
    const lua_Number x = LuaApi.lua_tonumber(L, -1);
    LuaApi.lua_pushnumber(L, x);
    LuaApi.lua_pushnumber(L, y);
    LuaApi.lua_pushnumber(L, z);
    return 3;
}
