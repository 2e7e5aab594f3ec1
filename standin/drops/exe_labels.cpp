// The executable's ground-label functions, which start-up finds by pattern: the builder the game runs for each
// frame, and the label it adds for one entity. Their bodies are Game.dll's (drops/game_drops.cpp).
#include "drops/drops.h"
#include "runtime/standin_runtime.h"

extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_GroundItemLabels(void* builder, uint64_t,
                                                                                         uint64_t, uint64_t) {
    Standin_JournalNote(kStandinGameCall, "GroundItemLabels", "");
    Standin_GameGroundItemLabels(builder);
    return 0;
}

extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_AddGroundItemLabel(void* builder,
                                                                                           uint64_t entity, uint64_t,
                                                                                           uint64_t) {
    Standin_JournalNote(kStandinGameCall, "AddGroundItemLabel", "");
    Standin_GameAddGroundItemLabel(builder, reinterpret_cast<void*>(entity));
    return 0;
}
