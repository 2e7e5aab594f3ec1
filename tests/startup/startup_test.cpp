// Start-up outside the game: the date flags, and a process that is not the game.
#include "startup/startup.h"

#include <gtest/gtest.h>
#include <windows.h>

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
