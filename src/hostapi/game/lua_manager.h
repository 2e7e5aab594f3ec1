// The engine's Lua manager (engine + 0x68).
#pragma once

#include "hostapi/game/layout.h"

struct lua_State;

namespace GAME {

class LuaManager {
public:
    lua_State* state;                         // 0x000
};
KV_GAME_FIELD(LuaManager, state, 0x0);

}  // namespace GAME
