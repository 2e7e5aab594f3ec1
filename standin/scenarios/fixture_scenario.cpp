// The stand-in's own machinery that other scenarios rely on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/standin_runtime.h"

TEST(Fixture, MessageBoxesAreRecordedAndClosed) {
    const uint64_t before = Standin_JournalCount(kStandinMessageBox, nullptr);
    // Returns only because the watcher closes the box.
    MessageBoxA(nullptr, "Game.dll lacks a function", "ERROR!", MB_OK | MB_ICONERROR);
    ASSERT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), before + 1);
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e);) {
        if (e.kind == kStandinMessageBox) break;
        ++i;
    }
    EXPECT_EQ(std::string(e.name), "ERROR!");
    EXPECT_EQ(std::string(e.text), "Game.dll lacks a function");
}

// Run on its own: the scenario must fail at its end, although this test passes.
TEST(ForeignFree, TheGamesFreeGivenAForeignBlock) {
    void* ours = HeapAlloc(GetProcessHeap(), 0, 32);
    auto gameFree = reinterpret_cast<void (*)(void*)>(GetProcAddress(GetModuleHandleA("ashcrt.dll"), "free"));
    ASSERT_NE(gameFree, nullptr);
    gameFree(ours);
    HeapFree(GetProcessHeap(), 0, ours);
}
