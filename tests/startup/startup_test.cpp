// Start-up outside the game: the date flags, a process that is not the game, and start-up without memory.
#include "startup/startup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "../../standin/import_patch.h"
#include "debug_output.h"
#include "game_folder_fixture.h"
#include "hostapi/host_functions.h"

TEST(DateFlags, YearAndHalloween) {
    struct Case {
        int year, month, day;  // as the C library counts: years since 1900, months from 0
        bool year2021, halloween;
    };
    const Case cases[] = {
        {121, 9, 31, true, true},   {124, 9, 31, false, true},  {121, 9, 30, true, false},
        {121, 10, 1, true, false},  {121, 11, 31, true, false}, {120, 9, 31, false, true},
        {122, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        IsYear2021 = true;
        IsHalloween = false;
        std::tm t{};
        t.tm_year = c.year;
        t.tm_mon = c.month;
        t.tm_mday = c.day;
        SetDateFlags(t);
        EXPECT_EQ(IsYear2021, c.year2021) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(IsHalloween, c.halloween) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The test program is not the game, whatever else runs on the machine.
TEST(FindHostProcessId, IsZeroInAProcessThatIsNotTheGame) {
    EXPECT_EQ(FindHostProcessId(), 0u);
}

// The game's modules are only ever referenced, never loaded: with a DLL named like one on the search
// path, loading Kelvane into a process without them must leave them unloaded.
TEST(KelvaneDll, NeverLoadsTheGameModulesByName) {
    ASSERT_EQ(GetModuleHandleW(L"Engine.dll"), nullptr);
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetFullPathNameW(L"standin\\x64", MAX_PATH, folder, nullptr), 0u);
    ASSERT_TRUE(SetDllDirectoryW(folder));

    HMODULE dll = LoadLibraryW(L"dist\\Kelvane.dll");
    ASSERT_NE(dll, nullptr) << GetLastError();
    EXPECT_EQ(GetModuleHandleW(L"Engine.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"Game.dll"), nullptr);
    EXPECT_TRUE(FreeLibrary(dll));

    // A bare name would have found one.
    HMODULE planted = LoadLibraryW(L"Engine.dll");
    EXPECT_NE(planted, nullptr);
    if (planted) FreeLibrary(planted);
    SetDllDirectoryW(nullptr);
}

// ---- start-up without memory

namespace {

// One allocation of this program fails on demand: the one that finds the countdown at zero.
std::atomic<long> g_allocationsBeforeFailure{-1};

// Start-up's error boxes, while a test swallows them.
std::atomic<bool> g_swallowBoxes{false};
std::atomic<int> g_boxes{0};
decltype(&MessageBoxW) g_realMessageBox = nullptr;

int WINAPI CountedMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    if (!g_swallowBoxes) return g_realMessageBox(owner, text, caption, style);
    ++g_boxes;
    return IDOK;
}

class StartInTheGameTest : public GameFolderTest {
protected:
    StartInTheGameTest() : GameFolderTest("kv-startup-") {}
};

}  // namespace

void* operator new(std::size_t size) {
    if (g_allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
        g_allocationsBeforeFailure.fetch_sub(1) == 0) {
        g_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

// Every allocation of the start-up that runs in the game fails in turn: each ends start-up where it happens, with
// the player told, and nothing leaves it (an exception would fail this test).
TEST_F(StartInTheGameTest, RunningOutOfMemoryEndsStartUpWhereverItHappens) {
    static void* const real = PatchImport(GetModuleHandleW(nullptr), "user32.dll", "MessageBoxW",
                                          reinterpret_cast<void*>(&CountedMessageBox));
    ASSERT_NE(real, nullptr);
    g_realMessageBox = reinterpret_cast<decltype(&MessageBoxW)>(real);
    g_swallowBoxes = true;
    // No hotkey thread; nothing of the game is bound in this program, so start-up ends at that check with a box.
    std::ofstream("Kelvane.ini") << "[Settings]\nPowerOff=True\n[CrucibleMod]\nactive=True\nModName=Missing\n";

    DebugOutput output;
    int failures = 0;
    int stopped = 0;
    for (long n = 0; n < 10000; ++n) {
        output.Clear();
        g_allocationsBeforeFailure = n;
        StartInTheGame();
        const bool failed = g_allocationsBeforeFailure.exchange(-1) == -1;
        if (!failed) break;  // start-up ran to its end: every allocation before that has failed once
        ++failures;
        const std::vector<std::string> told = output.Holding("Kelvane: ");
        ASSERT_EQ(told.size(), 1u) << "allocation " << n;
        if (told[0] == "Kelvane: start-up stopped (std::bad_alloc); no hook is attached\n") ++stopped;
    }
    // All but the last: the copy of the box's text, whose failure leaves only the box out.
    EXPECT_GT(failures, 10);
    EXPECT_EQ(stopped, failures - 1);
    EXPECT_EQ(host::IsGameTimePaused, nullptr);
    // The boxes come from threads of their own: let the last ones come before boxes are real again.
    for (int seen = -1; seen != g_boxes;) {
        seen = g_boxes;
        Sleep(300);
    }
    EXPECT_GT(g_boxes, 0);
    g_swallowBoxes = false;
}
