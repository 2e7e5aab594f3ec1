// Requests to unload Kelvane while its code runs in the game, and the box of a refused start-up, which must not
// hold the loader: each ctest scenario runs one process with its own knobs.
#include <gtest/gtest.h>
#include <windows.h>

#include "ashvale.h"
#include "e2e_support.h"
#include "frames/game_frames.h"
#include "runtime/standin_runtime.h"

extern "C" uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);

namespace {

bool KelvaneMapped() {
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, Ashvale().kelvanePath.c_str(), &module) &&
           module == Ashvale().kelvane;
}

// What an outside tool would do to take Kelvane out of the game: let go of every reference it may hold.
void AskToUnload() {
    for (int i = 0; i < 3; ++i) FreeLibrary(Ashvale().kelvane);
}

const void* PauseTest() {
    return reinterpret_cast<const void*>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "?IsGameTimePaused@GAME@@YA_NXZ"));
}

}  // namespace

// Start-up went in: the hotkey thread polls and hooks carry the frames. After the request the image is still
// there, the thread keeps polling inside it and the hooked frames run it.
TEST(Unload, TheGameRunsOn) {
    Standin_SetupFrames();
    Standin_RunFrame(1000);
    ASSERT_TRUE(Standin_WaitHotkeyPasses(1));
    AskToUnload();
    EXPECT_TRUE(KelvaneMapped());
    Sleep(600);  // the hotkey thread faulted within 500 ms when the image went away
    EXPECT_TRUE(Standin_WaitHotkeyPasses(3));
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);
}

// A required pattern missing: no hook, but the hotkey thread and the box's thread run code of Kelvane's.
TEST(Unload, ARefusedStartUpRunsOn) {
    ASSERT_EQ(Standin_WaitMessageBoxes(1, 5000), 1u);
    ASSERT_TRUE(Standin_WaitHotkeyPasses(1));
    AskToUnload();
    EXPECT_TRUE(KelvaneMapped());
    Sleep(600);
    EXPECT_TRUE(Standin_WaitHotkeyPasses(3));
}

// Not the game: nothing of Kelvane's runs, so nothing holds it.
TEST(Unload, NotTheGameLetsItGo) {
    ASSERT_TRUE(KelvaneMapped());
    AskToUnload();
    EXPECT_FALSE(KelvaneMapped());
}

// A start-up that is refused shows its box from a thread of its own: the loader returned while the box is still
// open, the loader lock is free, nothing is attached, and the box is the one start-up always showed.
TEST(RefusedStartup, TheBoxComesFromAThreadOfItsOwn) {
    ASSERT_EQ(Standin_WaitMessageBoxes(1, 5000), 1u);
    StandinEntry box{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &box) && box.kind != kStandinMessageBox; ++i) {
    }
    ASSERT_EQ(box.kind, kStandinMessageBox);
    const HWND window = static_cast<HWND>(const_cast<void*>(box.self));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(box.args[0], GetCurrentThreadId());  // this thread loaded Kelvane
    EXPECT_STREQ(box.name, "ERROR!");
    EXPECT_STREQ(box.text, "serious error!");
    EXPECT_EQ(box.args[1], 1u);  // the error icon
    EXPECT_EQ(box.args[2], 1u);  // OK alone

    // While it is open, threads start and end and libraries load.
    const HANDLE thread = CreateThread(nullptr, 0, [](void*) -> DWORD { return 7; }, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    const HMODULE library = LoadLibraryW(L"version.dll");
    EXPECT_NE(library, nullptr);
    if (library) FreeLibrary(library);

    EXPECT_FALSE(Hooked(reinterpret_cast<const void*>(&Standin_GameFrame)));
    EXPECT_FALSE(Hooked(PauseTest()));

    Standin_HoldMessageBoxes(0);
    for (int waited = 0; IsWindowVisible(window) && waited < 5000; waited += 20) Sleep(20);
    EXPECT_FALSE(IsWindowVisible(window));
}
