// Settings read: none. Flags read: LeavingPlayingModeFlag, ConfiguratorOpenFlag.
#include "startup/pause_hook.h"

#include <windows.h>

#include "hostapi/game/app_object.h"
#include "hostapi/game/game_state.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/cross_thread_flags.h"
#include "startup/hotkey_thread.h"

constinit std::atomic<bool> HotkeyThreadSuspended{false};

namespace {

// The game state in which the thread is never suspended.
constexpr std::uint32_t kNoSuspendState = 8;

// Without a game-state object there is no state to rule the suspension out: do not suspend.
bool GameStateAllowsSuspend() noexcept {
    GAME::AppObject* app = MainAppObject;
    if (app == nullptr || app->gameState == nullptr) return false;
    return app->gameState->state != kNoSuspendState;
}

void ResumeHotkeyThread(HANDLE thread) noexcept {
    if (ResumeThread(thread) != static_cast<DWORD>(-1)) SetRelaxed(HotkeyThreadSuspended, false);
}

}  // namespace

bool Hook_IsGameTimePaused() noexcept {
    const bool paused = host::IsGameTimePaused();
    const HANDLE thread = HotkeyThreadHandle;
    if (host::Engine::GetIdle(GetEngine()) && thread != nullptr && !Relaxed(HotkeyThreadSuspended) &&
        !Relaxed(LeavingPlayingModeFlag) && !Relaxed(ConfiguratorOpenFlag) && GameStateAllowsSuspend()) {
        if (SuspendThread(thread) != static_cast<DWORD>(-1)) SetRelaxed(HotkeyThreadSuspended, true);
        return paused;
    }
    if (!host::Engine::GetIdle(GetEngine()) && thread != nullptr && Relaxed(HotkeyThreadSuspended)) {
        ResumeHotkeyThread(thread);
        return paused;
    }
    if (IsMainWindowActive() && thread != nullptr && Relaxed(HotkeyThreadSuspended)) ResumeHotkeyThread(thread);
    return paused;
}
