// Settings read: ConfiguratorVK_F1, ConfiguratorVK_F5.
#include "startup/hotkey_thread.h"

#include <thread>

#include "configurator/open_configurator.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/cross_thread_flags.h"
#include "startup/pause_hook.h"
#include "startup/settings.h"

HANDLE HotkeyThreadHandle = nullptr;

namespace {

constexpr DWORD kPassMs = 50;
constexpr DWORD kAfterToggleMs = 250;

bool Held(int key) noexcept { return (GetAsyncKeyState(key) & 0x8000) != 0; }

void Toggle(std::atomic<bool>& flag) noexcept { SetRelaxed(flag, !Relaxed(flag)); }

}  // namespace

bool IsMainWindowActive() noexcept {
    GAME::AppObject* app = MainAppObject;
    if (app == nullptr || app->window == nullptr) return false;
    return host::WinWindow::IsActive(app->window);
}

void StartHotkeyThread(void* parameter) {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    if (std::thread::hardware_concurrency() > 2 &&
        GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask)) {
        HotkeyThreadHandle = CreateThread(nullptr, 0, HotkeyThreadProc, parameter, 0, nullptr);
        // Keep processor 0 to the game; without the restriction the thread still runs.
        if (HotkeyThreadHandle != nullptr) SetThreadAffinityMask(HotkeyThreadHandle, processMask & ~DWORD_PTR{1});
        return;
    }
    HotkeyThreadHandle = CreateThread(nullptr, 0, HotkeyThreadProc, parameter, 0, nullptr);
}

DWORD WINAPI HotkeyThreadProc(LPVOID) {
    while (FindWindowA(nullptr, "Ashvale") == nullptr) Sleep(100);
    PollHotkeys();
}

void PollHotkeys() {
    // The first pass sets up what the thread needs of the system (its window state among it), inside the system's
    // own locks; a suspension there could stop the game's threads that wait on them.
    PollHotkeysOnce();
    AllowHotkeyThreadPause();
    for (;;) PollHotkeysOnce();
}

void PollHotkeysOnce() {
    if (!IsMainWindowActive()) {
        Sleep(kPassMs);
        return;
    }
    // All tests run in every pass: Shift, Ctrl and the key together toggle both.
    const int key = ConfiguratorVK_F1;
    if (Held(key) && Held(VK_SHIFT)) {
        Toggle(InfoBoxVisible);
        Sleep(kAfterToggleMs);
    }
    if (Held(key) && Held(VK_CONTROL)) {
        Toggle(HudVisible);
        Sleep(kAfterToggleMs);
    }
    if (Held(ConfiguratorVK_F5) && Held(VK_CONTROL)) {
        OpenConfigurator();
        Sleep(kAfterToggleMs);
    }
    Sleep(kPassMs);
}
