/* What the stand-in Lua runtime offers beyond the entry points the DLL binds: making and closing a
   state, calling a global function as a script would, and reading what happened. The game's own code
   (the stand-in executable) and the tests use these; the DLL never does. */
#ifndef LUA51_STANDIN_H
#define LUA51_STANDIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lua_State lua_State;

/* Exported under these names. */
typedef lua_State* (*standin_newstate_fn)(void);          /* "luaL_newstate" */
typedef void (*standin_close_fn)(lua_State* L);            /* "lua_close" */

/* "standin_lua_callglobal": calls the global `name` with the top `nargs` stack values as its arguments
   and leaves all its results on the stack. Returns the number of results, or -1 when the call failed
   (the error message is then on the stack). */
typedef int (*standin_callglobal_fn)(lua_State* L, const char* name, int nargs);

/* "standin_lua_faultcount" / "standin_lua_lastfault": uses of the interface that a real runtime would
   reject (an index out of range, a field of a value that is not a table, a stack underflow). */
typedef int (*standin_faultcount_fn)(lua_State* L);
typedef const char* (*standin_lastfault_fn)(lua_State* L);

/* "standin_lua_chunkrun": the i-th chunk run by lua_pcall (0 first): its text, text length and chunk
   name, and the pcall's nargs, nresults and errfunc. Returns 0 when fewer chunks were run. */
typedef int (*standin_chunkrun_fn)(lua_State* L, int i, const char** text, size_t* length, const char** name,
                                   int pcallArguments[3]);

#ifdef __cplusplus
}
#endif

#endif
