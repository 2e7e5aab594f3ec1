#include "hostapi/lua_api.h"

#include <windows.h>

LuaApiTable LuaApi{};
uint8_t LuaApiBound = 0;

// Every entry point in binding order, and whether our code calls it. lua_getglobal and lua_equal are
// reached through the shims when absent; lua_compare only through the lua_equal shim.
#define KELVANE_LUA_ENTRY_POINTS(X) \
    X(lua_getglobal, false)         \
    X(luaJIT_setmode, false)        \
    X(lua_gettop, true)             \
    X(lua_settop, true)             \
    X(lua_tolstring, true)          \
    X(lua_type, true)               \
    X(lua_createtable, true)        \
    X(lua_pushboolean, true)        \
    X(lua_pushnumber, true)         \
    X(lua_pushinteger, false)       \
    X(lua_pushstring, true)         \
    X(lua_pushcclosure, true)       \
    X(lua_getfield, true)           \
    X(lua_setfield, true)           \
    X(lua_settable, true)           \
    X(lua_equal, false)             \
    X(lua_tonumber, true)           \
    X(luaL_loadbuffer, true)        \
    X(lua_pcall, true)              \
    X(lua_compare, false)

void BindLuaApi() {
    const HMODULE lua = GetModuleHandleA("lua51.dll");
    if (lua == nullptr) return;  // not loaded yet: the next call tries again

#define KELVANE_BIND_LUA(name, called) \
    LuaApi.name = reinterpret_cast<decltype(LuaApi.name)>(GetProcAddress(lua, #name));
    KELVANE_LUA_ENTRY_POINTS(KELVANE_BIND_LUA)
#undef KELVANE_BIND_LUA
    if (LuaApi.lua_getglobal == nullptr) LuaApi.lua_getglobal = &LuaGetGlobalShim;
    if (LuaApi.lua_equal == nullptr) LuaApi.lua_equal = &LuaEqualShim;

    bool complete = true;
#define KELVANE_CHECK_LUA(name, called) \
    if ((called) && LuaApi.name == nullptr) complete = false;
    KELVANE_LUA_ENTRY_POINTS(KELVANE_CHECK_LUA)
#undef KELVANE_CHECK_LUA
    LuaApiBound = complete ? 1 : 0;
}

void LuaGetGlobalShim(lua_State* L, const char* name) { LuaApi.lua_getfield(L, LUA_GLOBALSINDEX, name); }

int LuaEqualShim(lua_State* L, int index1, int index2) {
    // A runtime with neither lua_equal nor lua_compare: nothing to compare with.
    if (LuaApi.lua_compare == nullptr) return 0;
    return LuaApi.lua_compare(L, index1, index2, LUA_OPEQ);
}
