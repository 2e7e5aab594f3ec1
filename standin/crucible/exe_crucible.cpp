// Ashvale.exe's side of the Crucible group: the four functions that start-up finds by pattern (their carriers lie in
// patterns/exe_patterns.S). Each notes its call and runs the game's body in Game.dll.
#include <cstdint>

#include "crucible/crucible.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"

STANDIN_CRUCIBLE_API void Standin_CrucibleQueryBody(void* gameState);
STANDIN_CRUCIBLE_API bool Standin_CrucibleSessionStartBody(void* self, void* session, bool a, bool b);
STANDIN_CRUCIBLE_API bool Standin_CrucibleQuestResetGame(void* self, void* player, void* text1, void* text2,
                                                         unsigned int n, bool flag);
STANDIN_CRUCIBLE_API void Standin_CrucibleNoteForcedMode(int mode);

extern "C" char Standin_CrucibleQueryEntry[];  // patterns/exe_patterns.S: the function's entry, where a hook lies

// The main menu refreshes its list of mods through the function's entry.
void Standin_CrucibleRefreshMods() {
    reinterpret_cast<void (*)(void*)>(Standin_CrucibleQueryEntry)(Standin_HostObjects()->gameState);
}

// The list of installed mods on the game-state object.
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_CrucibleQuery(void* gameState, uint64_t,
                                                                                      uint64_t, uint64_t) {
    Standin_JournalNote(kStandinGameCall, "CrucibleQuery", "");
    Standin_CrucibleQueryBody(gameState);
    return 0;
}

// (this, session, bool, bool) -> bool
extern "C" __declspec(dllexport) __attribute__((noipa)) bool Standin_SessionStart(void* self, void* session, bool a,
                                                                                 bool b) {
    Standin_JournalNote(kStandinGameCall, "SessionStart", "");
    return Standin_CrucibleSessionStartBody(self, session, a, b);
}

// (this, mode, pointer, pointer, bool): the game starts its Crucible in this mode.
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_CrucibleForceMode(void*, int32_t mode, void*,
                                                                                          void*, bool) {
    Standin_JournalNote(kStandinGameCall, "CrucibleForceMode", "");
    Standin_CrucibleNoteForcedMode(mode);
    return static_cast<uint64_t>(mode);
}

// (this, player, text by value, text by value, number, flag) -> bool: the texts are the caller's, this destroys them.
extern "C" __declspec(dllexport) __attribute__((noipa)) bool Standin_CrucibleQuestReset(void* self, void* player,
                                                                                       void* text1, void* text2,
                                                                                       uint32_t n, bool flag) {
    Standin_JournalNote(kStandinGameCall, "CrucibleQuestReset", "");
    return Standin_CrucibleQuestResetGame(self, player, text1, text2, n, flag);
}
