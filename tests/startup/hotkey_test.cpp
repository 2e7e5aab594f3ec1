// The hotkey thread's passes with scripted keys, the pause hook's suspension table, and the thread's start.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "../../standin/import_patch.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/game_state.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/cross_thread_flags.h"
#include "startup/hotkey_thread.h"
#include "startup/pause_hook.h"
#include "startup/settings.h"

namespace {

// What the game answers, set by each case.
bool g_idle = false;
bool g_active = true;
bool g_paused = false;
int g_activeCalls = 0;

bool FakeIsActive(GAME::WinWindow*) {
    ++g_activeCalls;
    return g_active;
}
bool FakeGetIdle(const GAME::Engine*) { return g_idle; }
bool FakeIsGameTimePaused() { return g_paused; }

// The keyboard, as this program's import of GetAsyncKeyState sees it.
std::set<int> g_held;
int g_keyReads = 0;
SHORT WINAPI ScriptedKeyState(int key) {
    ++g_keyReads;
    return g_held.count(key) ? static_cast<SHORT>(0x8000) : 0;
}

alignas(16) unsigned char g_appBytes[sizeof(GAME::AppObject)];
alignas(16) unsigned char g_stateBytes[sizeof(GAME::GameState)];
alignas(16) unsigned char g_windowBytes[64];

GAME::AppObject* App() { return reinterpret_cast<GAME::AppObject*>(g_appBytes); }
GAME::GameState* State() { return reinterpret_cast<GAME::GameState*>(g_stateBytes); }

class GameSide : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {host::WinWindow::IsActive, host::Engine::GetIdle, host::IsGameTimePaused};
        host::WinWindow::IsActive = &FakeIsActive;
        host::Engine::GetIdle = &FakeGetIdle;
        host::IsGameTimePaused = &FakeIsGameTimePaused;
        std::memset(g_appBytes, 0, sizeof g_appBytes);
        std::memset(g_stateBytes, 0, sizeof g_stateBytes);
        App()->window = reinterpret_cast<GAME::WinWindow*>(g_windowBytes);
        App()->gameState = State();
        MainAppObject = App();
        static void* const original =
            PatchImport(GetModuleHandleW(nullptr), "user32.dll", "GetAsyncKeyState",
                        reinterpret_cast<void*>(&ScriptedKeyState));
        ASSERT_NE(original, nullptr) << "this program must import GetAsyncKeyState";
        g_held.clear();
        g_keyReads = 0;
        g_activeCalls = 0;
        g_active = true;
        g_idle = false;
    }
    void TearDown() override {
        host::WinWindow::IsActive = saved_.isActive;
        host::Engine::GetIdle = saved_.getIdle;
        host::IsGameTimePaused = saved_.paused;
        MainAppObject = nullptr;
    }
    struct {
        decltype(host::WinWindow::IsActive) isActive;
        decltype(host::Engine::GetIdle) getIdle;
        decltype(host::IsGameTimePaused) paused;
    } saved_{};
};

using Hotkeys = GameSide;
using PauseHook = GameSide;

}  // namespace

TEST_F(Hotkeys, EachCombinationTogglesItsFlagOncePerPass) {
    enum Objects { Present, NoApp, NoWindow };
    struct Case {
        const char* what;
        int vkF1;
        std::set<int> held;
        bool active;
        Objects app;
        bool infoToggled;
        bool hudToggled;
    };
    const int F1 = 0x70, F5 = 0x74, F6 = 0x75;
    const Case cases[] = {
        {"Shift+F1", F1, {VK_SHIFT, F1}, true, Present, true, false},
        {"Ctrl+F1", F1, {VK_CONTROL, F1}, true, Present, false, true},
        {"Shift+Ctrl+F1", F1, {VK_SHIFT, VK_CONTROL, F1}, true, Present, true, true},
        {"F1 alone", F1, {F1}, true, Present, false, false},
        {"Shift alone", F1, {VK_SHIFT}, true, Present, false, false},
        {"Ctrl+F5 opens nothing yet", F1, {VK_CONTROL, F5}, true, Present, false, false},
        {"F1 remapped to F6: F1 does nothing", F6, {VK_SHIFT, VK_CONTROL, F1}, true, Present, false, false},
        {"F1 remapped to F6: F6 works", F6, {VK_SHIFT, F6}, true, Present, true, false},
        {"window inactive", F1, {VK_SHIFT, VK_CONTROL, F1}, false, Present, false, false},
        {"no application object yet", F1, {VK_SHIFT, VK_CONTROL, F1}, true, NoApp, false, false},
        {"no window object yet", F1, {VK_SHIFT, VK_CONTROL, F1}, true, NoWindow, false, false},
    };
    const int savedF1 = ConfiguratorVK_F1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfiguratorVK_F1 = c.vkF1;
        g_held = c.held;
        g_active = c.active;
        g_keyReads = 0;
        MainAppObject = c.app == NoApp ? nullptr : App();
        App()->window = c.app == NoWindow ? nullptr : reinterpret_cast<GAME::WinWindow*>(g_windowBytes);
        InfoBoxVisible = true;
        HudVisible = true;

        PollHotkeysOnce();
        EXPECT_EQ(InfoBoxVisible.load(), !c.infoToggled);
        EXPECT_EQ(HudVisible.load(), !c.hudToggled);
        if (!c.active || c.app != Present) {
            EXPECT_EQ(g_keyReads, 0) << "no key is read while the window is inactive";
        }
    }
    ConfiguratorVK_F1 = savedF1;
}

TEST_F(PauseHook, SuspendsTheHotkeyThreadWhileTheEngineIdles) {
    // A thread standing in for the hotkey thread; its real suspend count is checked after each case.
    const HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD {
            for (;;) Sleep(5);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HotkeyThreadHandle = thread;

    constexpr int kNoState = -1;
    struct Case {
        const char* what;
        bool idle, suspended, leaving, configuratorOpen;
        int state;
        bool active;
        bool suspendedAfter;
    };
    const Case cases[] = {
        {"idle", true, false, false, false, 0, true, true},
        {"idle, settings window open", true, false, false, true, 0, true, false},
        {"idle, game state 8", true, false, false, false, 8, true, false},
        {"idle, leaving play", true, false, true, false, 0, true, false},
        {"idle, no game-state object", true, false, false, false, kNoState, true, false},
        {"busy again", false, true, false, false, 0, false, false},
        {"idle, suspended, window active", true, true, false, false, 0, true, false},
        {"idle, suspended, window inactive", true, true, false, false, 0, false, true},
        {"busy, not suspended", false, false, false, false, 0, true, false},
    };
    for (const Case& c : cases) {
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (paused ? ", game paused" : ""));
            if (c.suspended) {
                ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
            }
            HotkeyThreadSuspended = c.suspended;
            g_idle = c.idle;
            g_active = c.active;
            g_paused = paused;
            LeavingPlayingModeFlag = c.leaving;
            ConfiguratorOpenFlag = c.configuratorOpen;
            App()->gameState = c.state == kNoState ? nullptr : State();
            State()->state = c.state == kNoState ? 0 : static_cast<std::uint32_t>(c.state);

            EXPECT_EQ(Hook_IsGameTimePaused(), paused);
            EXPECT_EQ(HotkeyThreadSuspended.load(), c.suspendedAfter);
            const DWORD count = SuspendThread(thread);
            ResumeThread(thread);
            EXPECT_EQ(count != 0, c.suspendedAfter);

            while (ResumeThread(thread) > 1) {
            }
            HotkeyThreadSuspended = false;
        }
    }
    LeavingPlayingModeFlag = false;
    ConfiguratorOpenFlag = false;

    // Idle with the window active: consecutive calls suspend and resume in turn.
    g_idle = true;
    g_active = true;
    for (const bool expected : {true, false, true, false}) {
        Hook_IsGameTimePaused();
        EXPECT_EQ(HotkeyThreadSuspended.load(), expected);
    }

    // Without a hotkey thread (PowerOff) nothing is suspended.
    HotkeyThreadHandle = nullptr;
    HotkeyThreadSuspended = false;
    g_paused = true;
    EXPECT_TRUE(Hook_IsGameTimePaused());
    EXPECT_FALSE(HotkeyThreadSuspended.load());

    while (ResumeThread(thread) > 1) {
    }
    TerminateThread(thread, 0);
    CloseHandle(thread);
}

TEST(HotkeyThread, KeepsOffProcessorZeroOnlyWithMoreThanTwoHardwareThreads) {
    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    // The thread waits for the game window; game scenarios running beside us open one, so it must never see it.
    static void* const original = PatchImport(GetModuleHandleW(nullptr), "user32.dll", "FindWindowA",
                                              reinterpret_cast<void*>(+[](LPCSTR, LPCSTR) -> HWND { return nullptr; }));
    ASSERT_NE(original, nullptr);
    static unsigned char parameter = 0;
    HotkeyThreadHandle = nullptr;
    StartHotkeyThread(&parameter);
    ASSERT_NE(HotkeyThreadHandle, nullptr);
    const bool restricted = std::thread::hardware_concurrency() > 2 && (processMask & ~DWORD_PTR{1}) != 0;
    const DWORD_PTR previous = SetThreadAffinityMask(HotkeyThreadHandle, processMask);
    EXPECT_EQ(previous, restricted ? processMask & ~DWORD_PTR{1} : processMask);
    HotkeyThreadHandle = nullptr;
}
