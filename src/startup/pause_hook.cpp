// Settings read: none. Flags read: LeavingPlayingModeFlag, ConfiguratorOpenFlag.
#include "startup/pause_hook.h"

#include <windows.h>

#include "hostapi/game/app_object.h"
#include "hostapi/game/game_state.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/cross_thread_flags.h"
#include "startup/hotkey_thread.h"

constinit std::atomic<HotkeyPause> HotkeyThreadPause{HotkeyPause::Starting};

namespace {

// The game state in which the thread is never suspended.
constexpr std::uint32_t kNoSuspendState = 8;

// Without a game-state object there is no state to rule the suspension out: do not suspend.
bool GameStateAllowsSuspend() noexcept {
    GAME::AppObject* app = MainAppObject;
    if (app == nullptr || app->gameState == nullptr) return false;
    return app->gameState->state != kNoSuspendState;
}

// Takes the thread from `from` through `during` to `done`, or back to `from` when the call fails. Nothing happens
// when the thread is not in `from`, or another game thread is already changing it.
void Change(HANDLE thread, HotkeyPause from, HotkeyPause during, HotkeyPause done, DWORD(WINAPI* call)(HANDLE)) {
    HotkeyPause expected = from;
    if (!HotkeyThreadPause.compare_exchange_strong(expected, during, std::memory_order_acq_rel)) return;
    const bool changed = call(thread) != static_cast<DWORD>(-1);
    HotkeyThreadPause.store(changed ? done : from, std::memory_order_release);
}

void SuspendHotkeyThread(HANDLE thread) noexcept {
    Change(thread, HotkeyPause::Running, HotkeyPause::Suspending, HotkeyPause::Suspended, &SuspendThread);
}

void ResumeHotkeyThread(HANDLE thread) noexcept {
    Change(thread, HotkeyPause::Suspended, HotkeyPause::Resuming, HotkeyPause::Running, &ResumeThread);
}

bool Is(HotkeyPause state) noexcept { return HotkeyThreadPause.load(std::memory_order_acquire) == state; }

}  // namespace

void AllowHotkeyThreadPause() noexcept {
    HotkeyPause expected = HotkeyPause::Starting;
    HotkeyThreadPause.compare_exchange_strong(expected, HotkeyPause::Running, std::memory_order_acq_rel);
}

HotkeyPauseHold::HotkeyPauseHold() noexcept {
    for (;;) {
        HotkeyPause expected = HotkeyPause::Running;
        if (HotkeyThreadPause.compare_exchange_strong(expected, HotkeyPause::Held, std::memory_order_acq_rel)) {
            held_ = true;
            return;
        }
        if (expected == HotkeyPause::Starting) return;
        // A game thread is suspending or resuming this thread: it is suspended before long, or running again.
        Sleep(1);
    }
}

HotkeyPauseHold::~HotkeyPauseHold() {
    if (held_) HotkeyThreadPause.store(HotkeyPause::Running, std::memory_order_release);
}

bool Hook_IsGameTimePaused() noexcept {
    const bool paused = host::IsGameTimePaused();
    const HANDLE thread = HotkeyThreadHandle;
    if (host::Engine::GetIdle(GetEngine()) && thread != nullptr && Is(HotkeyPause::Running) &&
        !Relaxed(LeavingPlayingModeFlag) && !Relaxed(ConfiguratorOpenFlag) && GameStateAllowsSuspend()) {
        SuspendHotkeyThread(thread);
        return paused;
    }
    if (!host::Engine::GetIdle(GetEngine()) && thread != nullptr && Is(HotkeyPause::Suspended)) {
        ResumeHotkeyThread(thread);
        return paused;
    }
    if (IsMainWindowActive() && thread != nullptr && Is(HotkeyPause::Suspended)) ResumeHotkeyThread(thread);
    return paused;
}
