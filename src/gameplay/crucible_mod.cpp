#include "gameplay/crucible_mod.h"

#include "hostapi/host_functions.h"

bool Hook_LuaManager_Load(GAME::LuaManager* self, const GameString& script) noexcept {
    return host::LuaManager::Load(self, script);
}
