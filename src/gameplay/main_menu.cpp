// Settings read: none of its own.
#include "gameplay/main_menu.h"

#include "gameplay/crucible_mod.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/pause_hook.h"

namespace {

// Flipped at every call; the menu work runs on the calls that make it 1. Game's update thread only.
std::uint8_t g_menuUpdateToggle = 1;

}  // namespace

void Hook_Region_Update(GAME::Region* region, std::int32_t elapsed) noexcept {
    Hook_IsGameTimePaused();
    host::Region::Update(region, elapsed);
    g_menuUpdateToggle ^= 1;
    GAME::GameState* state = MainAppObject == nullptr ? nullptr : MainAppObject->gameState;
    if (state == nullptr) return;
    if (g_menuUpdateToggle == 1) DetectCrucibleMod(state);
    KeepSessionDescription(state);
}
