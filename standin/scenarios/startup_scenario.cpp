// The stand-in game starts as the game does and Kelvane loads into it quietly.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ashvale.h"
#include "runtime/standin_runtime.h"

TEST(Startup, GameWindowModulesAndKelvaneAreInPlace) {
    wchar_t cls[32] = {}, title[32] = {};
    GetClassNameW(Ashvale().window, cls, 32);
    GetWindowTextW(Ashvale().window, title, 32);
    EXPECT_STREQ(cls, L"Ashvale");
    EXPECT_STREQ(title, L"Ashvale");
    EXPECT_NE(FindWindowW(L"Ashvale", L"Ashvale"), nullptr);
    // The game's modules come from x64/ beside the executable, Kelvane from the root.
    EXPECT_NE(GetModuleHandleW(L"game.dll"), nullptr);
    EXPECT_NE(GetModuleHandleW(L"engine.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Game.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Engine.dll"), nullptr);
    EXPECT_NE(GetModuleHandleA("x64/Ashvale.exe"), nullptr);
    ASSERT_NE(Ashvale().kelvane, nullptr);
}

TEST(Startup, NoMessageBoxAndNoForeignFree) {
    Sleep(200);  // the watcher looks every 50 ms
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), 0u);
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

namespace {
bool DebugStringSeen(const std::string& text) {
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && text == e.text) return true;
    return false;
}
}  // namespace

TEST(Startup, KelvaneReportsEveryGameFunctionBound) {
    EXPECT_TRUE(DebugStringSeen("Kelvane: 381 of 381 game functions bound\n"));
}

// Run without a settings file and with one.
TEST(Startup, SaysWhenThereIsNoSettingsFile) {
    const bool none = GetFileAttributesA("./Kelvane.ini") == INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(DebugStringSeen("Kelvane: no Kelvane.ini in the game folder: every setting has its default\n"), none);
}

// With the variant Game.dll, whose Character::IsGod is declared without const.
TEST(StartupVariant, KelvaneNamesTheFunctionTheGameLacks) {
    EXPECT_TRUE(DebugStringSeen("Kelvane: 380 of 381 game functions bound\n"));
    EXPECT_TRUE(DebugStringSeen("Kelvane: not bound: Character::IsGod (game.dll ?IsGod@Character@GAME@@QEBA_NXZ)\n"));
}

TEST(Startup, DebugStringsReachTheJournal) {
    OutputDebugStringA("Ashvale: debug string probe");
    EXPECT_TRUE(DebugStringSeen("Ashvale: debug string probe"));
}
