/* What the chunk reader (chunk.c) uses of the runtime (lua51.c): its own entry points, and two of its inner
   functions that every build has. */
#ifndef LUA51_INTERNAL_H
#define LUA51_INTERNAL_H

#include <stddef.h>

typedef struct lua_State lua_State;

enum { LUA_GLOBALSINDEX = -10002, LUA_MULTRET = -1 };

int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int index);
void lua_pushvalue(lua_State* L, int index);
void lua_insert(lua_State* L, int index);
void lua_remove(lua_State* L, int index);
void lua_replace(lua_State* L, int index);
void lua_pushnil(lua_State* L);
void lua_pushboolean(lua_State* L, int b);
void lua_pushnumber(lua_State* L, double n);
void lua_pushstring(lua_State* L, const char* text);
void lua_createtable(lua_State* L, int arraySize, int recordSize);
void lua_getfield(lua_State* L, int index, const char* key);
void lua_setfield(lua_State* L, int index, const char* key);
void lua_gettable(lua_State* L, int index);
double lua_tonumber(lua_State* L, int index);
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);

/* lua_settable, which a build may leave unexported. */
void standin_lua_settable(lua_State* L, int index);

/* Runs a chunk's text on the stack above the current frame's base. Returns the number of values it returned (on
   top), or -1 with its error message on top. */
int standin_run_chunk(lua_State* L, const char* text, size_t length);

#endif
