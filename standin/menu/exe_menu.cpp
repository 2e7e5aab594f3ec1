// Ashvale.exe's side of the main menu: the three dialog functions that start-up finds by pattern (their carriers lie
// in patterns/exe_patterns.S). Each notes its call and runs the game's body in Game.dll.
#include <cstdint>

#include "menu/menu.h"
#include "runtime/standin_runtime.h"

// (storage, menu, game-state object, text, flag) -> the dialog built in the storage
extern "C" __declspec(dllexport) __attribute__((noipa)) void* Standin_CreateMenuPlayer(void* storage, void* menu,
                                                                                     void* state, const void* text,
                                                                                     bool flag) {
    Standin_JournalNote(kStandinGameCall, "CreateMenuPlayer", "");
    return Standin_MenuDialogBuild(storage, menu, state, text, flag);
}

// (menu, dialog)
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_SetupMenuPlayer(void* menu, void* dialog) {
    Standin_JournalNote(kStandinGameCall, "SetupMenuPlayer", "");
    Standin_MenuDialogNote("dialog setup", menu, dialog);
    return 0;
}

extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_AttachMenuPlayer(void* menu, void* dialog) {
    Standin_JournalNote(kStandinGameCall, "AttachMenuPlayer", "");
    Standin_MenuDialogNote("dialog attach", menu, dialog);
    return 0;
}
