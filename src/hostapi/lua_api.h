#pragma once
// The game's Lua runtime, reached through the entry points of the "lua51.dll" that the game has
// loaded. We never link or load a Lua library of our own.

#include <cstddef>
#include <cstdint>

struct lua_State;  // the runtime's; only passed through

using lua_Number = double;
using lua_Integer = std::ptrdiff_t;
using lua_CFunction = int (*)(lua_State*);

inline constexpr int LUA_GLOBALSINDEX = -10002;
inline constexpr int LUA_OPEQ = 0;
inline constexpr int LUA_TNIL = 0;
inline constexpr int LUA_TBOOLEAN = 1;
inline constexpr int LUA_TNUMBER = 3;
inline constexpr int LUA_TSTRING = 4;
inline constexpr int LUA_TTABLE = 5;
inline constexpr int LUA_TFUNCTION = 6;

// One pointer per entry point, each of its published signature; null until bound.
struct LuaApiTable {
    void (*lua_getglobal)(lua_State* L, const char* name);
    int (*luaJIT_setmode)(lua_State* L, int index, int mode);
    int (*lua_gettop)(lua_State* L);
    void (*lua_settop)(lua_State* L, int index);
    const char* (*lua_tolstring)(lua_State* L, int index, std::size_t* length);
    int (*lua_type)(lua_State* L, int index);
    void (*lua_createtable)(lua_State* L, int arraySize, int recordSize);
    void (*lua_pushboolean)(lua_State* L, int value);
    void (*lua_pushnumber)(lua_State* L, lua_Number value);
    void (*lua_pushinteger)(lua_State* L, lua_Integer value);
    void (*lua_pushstring)(lua_State* L, const char* text);
    void (*lua_pushcclosure)(lua_State* L, lua_CFunction function, int upvalues);
    void (*lua_getfield)(lua_State* L, int index, const char* key);
    void (*lua_setfield)(lua_State* L, int index, const char* key);
    void (*lua_settable)(lua_State* L, int index);
    int (*lua_equal)(lua_State* L, int index1, int index2);
    lua_Number (*lua_tonumber)(lua_State* L, int index);
    int (*luaL_loadbuffer)(lua_State* L, const char* buffer, std::size_t size, const char* name);
    int (*lua_pcall)(lua_State* L, int nargs, int nresults, int errfunc);
    int (*lua_compare)(lua_State* L, int index1, int index2, int op);
};

extern LuaApiTable LuaApi;

// 1 once every entry point that our code calls is bound; while 0, Lua is unusable and the code that
// would use it skips its work. Touched only on the game's Lua thread.
extern uint8_t LuaApiBound;

// Binds LuaApi from the loaded "lua51.dll" (never loads it). Does nothing while the module is not
// loaded; leaves LuaApiBound at 0 when the runtime lacks an entry point that our code calls.
void BindLuaApi();

// Stand-ins for two entry points that some runtimes do not export.
void LuaGetGlobalShim(lua_State* L, const char* name);
int LuaEqualShim(lua_State* L, int index1, int index2);
