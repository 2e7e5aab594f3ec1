// The hotkey thread's passes with scripted keys, the pause hook's suspension table, and the thread's start.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
std::atomic<bool> g_idle{false};
std::atomic<bool> g_active{true};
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

    using P = HotkeyPause;
    constexpr int kNoState = -1;
    struct Case {
        const char* what;
        bool idle;
        P before;
        bool leaving, configuratorOpen;
        int state;
        bool active;
        P after;
    };
    const Case cases[] = {
        {"idle", true, P::Running, false, false, 0, true, P::Suspended},
        {"idle, its first pass not ended", true, P::Starting, false, false, 0, true, P::Starting},
        {"idle, another game thread suspending it", true, P::Suspending, false, false, 0, true, P::Suspending},
        {"idle, settings window open", true, P::Running, false, true, 0, true, P::Running},
        {"idle, settings window open, the thread holding off suspension", true, P::Held, false, true, 0, true, P::Held},
        {"idle, game state 8", true, P::Running, false, false, 8, true, P::Running},
        {"idle, leaving play", true, P::Running, true, false, 0, true, P::Running},
        {"idle, no game-state object", true, P::Running, false, false, kNoState, true, P::Running},
        {"busy again", false, P::Suspended, false, false, 0, false, P::Running},
        {"busy, another game thread resuming it", false, P::Resuming, false, false, 0, false, P::Resuming},
        {"idle, suspended, window active", true, P::Suspended, false, false, 0, true, P::Running},
        {"idle, suspended, window inactive", true, P::Suspended, false, false, 0, false, P::Suspended},
        {"busy, not suspended", false, P::Running, false, false, 0, true, P::Running},
    };
    for (const Case& c : cases) {
        for (const bool paused : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (paused ? ", game paused" : ""));
            const bool suspendedBefore = c.before == P::Suspended;
            if (suspendedBefore) {
                ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
            }
            HotkeyThreadPause = c.before;
            g_idle = c.idle;
            g_active = c.active;
            g_paused = paused;
            LeavingPlayingModeFlag = c.leaving;
            ConfiguratorOpenFlag = c.configuratorOpen;
            App()->gameState = c.state == kNoState ? nullptr : State();
            State()->state = c.state == kNoState ? 0 : static_cast<std::uint32_t>(c.state);

            EXPECT_EQ(Hook_IsGameTimePaused(), paused);
            EXPECT_EQ(HotkeyThreadPause.load(), c.after);
            const DWORD count = SuspendThread(thread);
            ResumeThread(thread);
            EXPECT_EQ(count != 0, c.after == P::Suspended || (suspendedBefore && c.after != P::Running));

            while (ResumeThread(thread) > 1) {
            }
        }
    }
    LeavingPlayingModeFlag = false;
    ConfiguratorOpenFlag = false;

    // Idle with the window active: consecutive calls suspend and resume in turn.
    HotkeyThreadPause = P::Running;
    g_idle = true;
    g_active = true;
    for (const P expected : {P::Suspended, P::Running, P::Suspended, P::Running}) {
        Hook_IsGameTimePaused();
        EXPECT_EQ(HotkeyThreadPause.load(), expected);
    }

    // Without a hotkey thread (PowerOff) nothing is suspended.
    HotkeyThreadHandle = nullptr;
    g_paused = true;
    EXPECT_TRUE(Hook_IsGameTimePaused());
    EXPECT_EQ(HotkeyThreadPause.load(), P::Running);

    while (ResumeThread(thread) > 1) {
    }
    TerminateThread(thread, 0);
    CloseHandle(thread);
}

// Game threads calling the pause test at the same moment, round after round, the engine idle and busy in turn:
// one of them suspends the thread (or resumes it), never two. The thread's suspend count is kept by stand-ins for
// SuspendThread and ResumeThread that take their time, as the system's calls do.
std::atomic<DWORD> g_suspendCount{0};
DWORD WINAPI CountedSuspend(HANDLE) {
    const DWORD before = g_suspendCount.fetch_add(1);
    Sleep(1);
    return before;
}
DWORD WINAPI CountedResume(HANDLE) {
    DWORD before = g_suspendCount.load();
    while (before > 0 && !g_suspendCount.compare_exchange_weak(before, before - 1)) {
    }
    Sleep(1);
    return before;
}

// Everyone waits here until all have arrived, then all go on at once.
class Rendezvous {
public:
    explicit Rendezvous(int parties) : parties_(parties) {}
    void Wait() {
        const int round = round_;
        if (arrived_.fetch_add(1) + 1 == parties_) {
            arrived_ = 0;
            ++round_;
        } else {
            while (round_ == round) std::this_thread::yield();
        }
    }

private:
    const int parties_;
    std::atomic<int> arrived_{0};
    std::atomic<int> round_{0};
};

TEST_F(PauseHook, GameThreadsAtOnceSuspendTheThreadOnce) {
    constexpr int kGameThreads = 4;
    constexpr int kRounds = 200;
    Rendezvous round(kGameThreads + 1);
    // Started before the stand-ins are in: starting a thread resumes it.
    std::vector<std::thread> gameThreads;
    for (int t = 0; t < kGameThreads; ++t)
        gameThreads.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                round.Wait();  // all start together
                Hook_IsGameTimePaused();
                round.Wait();
            }
        });
    const HMODULE self = GetModuleHandleW(nullptr);
    void* const suspend = PatchImport(self, "kernel32.dll", "SuspendThread", reinterpret_cast<void*>(&CountedSuspend));
    void* const resume = PatchImport(self, "kernel32.dll", "ResumeThread", reinterpret_cast<void*>(&CountedResume));
    g_suspendCount = 0;
    HotkeyThreadHandle = reinterpret_cast<HANDLE>(g_windowBytes);  // never used as a thread: the calls are counted
    HotkeyThreadPause = HotkeyPause::Running;
    g_active = false;

    int wrong = 0;
    for (int r = 0; r < kRounds; ++r) {
        const bool idle = r % 2 == 0;
        g_idle = idle;
        round.Wait();
        round.Wait();
        if (g_suspendCount != (idle ? 1u : 0u) ||
            HotkeyThreadPause != (idle ? HotkeyPause::Suspended : HotkeyPause::Running))
            ++wrong;
    }
    PatchImport(self, "kernel32.dll", "SuspendThread", suspend);
    PatchImport(self, "kernel32.dll", "ResumeThread", resume);
    for (std::thread& t : gameThreads) t.join();
    HotkeyThreadHandle = nullptr;
    ASSERT_NE(suspend, nullptr);
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(wrong, 0) << "rounds of " << kRounds;
}

// The settings window opens just as a game thread, past its look at ConfiguratorOpenFlag, suspends the hotkey
// thread. The window waits until the thread is resumed, and while it is open no game thread suspends the thread.
// SuspendThread is a stand-in that takes its time and notes whether the window was open meanwhile.
HANDLE g_suspending = nullptr;    // set once a game thread is inside SuspendThread
HANDLE g_windowOpened = nullptr;  // set by the hotkey thread once its window stands
std::atomic<bool> g_windowOpen{false};
std::atomic<int> g_suspendsWhileOpen{0};
DWORD WINAPI SlowSuspend(HANDLE) {
    SetEvent(g_suspending);
    WaitForSingleObject(g_windowOpened, 300);
    if (g_windowOpen) ++g_suspendsWhileOpen;
    return 0;
}
DWORD WINAPI PlainResume(HANDLE) { return 1; }

TEST_F(PauseHook, TheSettingsWindowWaitsForASuspensionUnderWay) {
    g_suspending = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_windowOpened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE close = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_suspendsWhileOpen = 0;
    // The hotkey thread opens its window as OpenConfigurator does, once the game thread is suspending it.
    std::thread hotkey([close] {
        WaitForSingleObject(g_suspending, INFINITE);
        const HotkeyPauseHold hold;
        ConfiguratorOpenFlag = true;
        g_windowOpen = true;
        SetEvent(g_windowOpened);
        WaitForSingleObject(close, INFINITE);
        g_windowOpen = false;
        ConfiguratorOpenFlag = false;
    });
    // Only now: starting a thread resumes it.
    const HMODULE self = GetModuleHandleW(nullptr);
    void* const suspend = PatchImport(self, "kernel32.dll", "SuspendThread", reinterpret_cast<void*>(&SlowSuspend));
    void* const resume = PatchImport(self, "kernel32.dll", "ResumeThread", reinterpret_cast<void*>(&PlainResume));
    HotkeyThreadHandle = reinterpret_cast<HANDLE>(g_windowBytes);  // never used as a thread: the calls are stand-ins
    HotkeyThreadPause = HotkeyPause::Running;
    g_active = false;
    g_idle = true;
    Hook_IsGameTimePaused();
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Suspended);
    EXPECT_FALSE(g_windowOpen) << "the window opened on a thread being suspended";
    g_idle = false;
    Hook_IsGameTimePaused();  // resumed: now the window opens
    EXPECT_EQ(WaitForSingleObject(g_windowOpened, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Held);
    g_idle = true;
    for (int i = 0; i < 3; ++i) Hook_IsGameTimePaused();
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Held);
    SetEvent(close);
    hotkey.join();
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Running);
    EXPECT_EQ(g_suspendsWhileOpen, 0);

    PatchImport(self, "kernel32.dll", "SuspendThread", suspend);
    PatchImport(self, "kernel32.dll", "ResumeThread", resume);
    HotkeyThreadHandle = nullptr;
    for (HANDLE h : {g_suspending, g_windowOpened, close}) CloseHandle(h);
    ASSERT_NE(suspend, nullptr);
    ASSERT_NE(resume, nullptr);
}

// The real thread: until its first pass has ended, an idle engine does not suspend it; after, it does.
TEST_F(PauseHook, TheHotkeyThreadIsNotSuspendedBeforeItsFirstPassHasEnded) {
    // Only the thread started here finds a game window.
    static std::atomic<DWORD> hotkeyThreadId{0};
    static void* const original = PatchImport(
        GetModuleHandleW(nullptr), "user32.dll", "FindWindowA", reinterpret_cast<void*>(+[](LPCSTR, LPCSTR) -> HWND {
            return GetCurrentThreadId() == hotkeyThreadId ? reinterpret_cast<HWND>(g_windowBytes) : nullptr;
        }));
    ASSERT_NE(original, nullptr);
    // The first pass stops inside its window test until the test lets it go.
    static HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    static std::atomic<bool> inFirstPass{false};
    ResetEvent(release);
    inFirstPass = false;
    host::WinWindow::IsActive = [](GAME::WinWindow*) {
        if (GetCurrentThreadId() != hotkeyThreadId) return false;
        inFirstPass = true;
        WaitForSingleObject(release, INFINITE);
        return false;
    };

    HotkeyThreadPause = HotkeyPause::Starting;
    DWORD id = 0;
    HotkeyThreadHandle = CreateThread(nullptr, 0, HotkeyThreadProc, nullptr, CREATE_SUSPENDED, &id);
    ASSERT_NE(HotkeyThreadHandle, nullptr);
    hotkeyThreadId = id;
    ResumeThread(HotkeyThreadHandle);
    for (int waited = 0; !inFirstPass && waited < 5000; waited += 5) Sleep(5);
    ASSERT_TRUE(inFirstPass);
    g_idle = true;
    Hook_IsGameTimePaused();
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Starting);

    SetEvent(release);
    for (int waited = 0; HotkeyThreadPause != HotkeyPause::Running && waited < 5000; waited += 5) Sleep(5);
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Running);
    Hook_IsGameTimePaused();
    EXPECT_EQ(HotkeyThreadPause.load(), HotkeyPause::Suspended);

    hotkeyThreadId = 0;
    TerminateThread(HotkeyThreadHandle, 0);
    CloseHandle(HotkeyThreadHandle);
    HotkeyThreadHandle = nullptr;
    HotkeyThreadPause = HotkeyPause::Starting;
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
