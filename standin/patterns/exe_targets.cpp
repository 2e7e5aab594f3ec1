// The executable's functions that start-up finds by pattern. The Crucible's four are crucible/exe_crucible.cpp's.
#include <windows.h>

#include "patterns/pattern_function.h"

STANDIN_PATTERN_FUNCTION(ConsoleInit)
STANDIN_PATTERN_FUNCTION(BuildLifeDisplayLine)
STANDIN_PATTERN_FUNCTION(GroundItemLabels)
STANDIN_PATTERN_FUNCTION(AddGroundItemLabel)
STANDIN_PATTERN_FUNCTION(CreateMenuPlayer)
STANDIN_PATTERN_FUNCTION(AttachMenuPlayer)
STANDIN_PATTERN_FUNCTION(SetupMenuPlayer)
STANDIN_PATTERN_FUNCTION(RefreshFrameObject)
STANDIN_PATTERN_FUNCTION(GameFrame)
STANDIN_PATTERN_FUNCTION(HudUpdate)
STANDIN_PATTERN_FUNCTION(PatternUnused)
// Neighbours of the frame table that start-up must not take for the frame functions.
STANDIN_PATTERN_FUNCTION(FrameTableDecoyLow)
STANDIN_PATTERN_FUNCTION(FrameTableDecoyHigh)

// Called by the assembly entry with a copy of the value its third argument pointed to.
extern "C" __attribute__((noipa)) uint64_t Standin_LifeManaValueText(void*, uint64_t, const double*, double)
{
    Standin_JournalNote(kStandinGameCall, "LifeManaValueText", "");
    return 0;
}

// The game's lookup of an object by id; the objects and their manager are Game.dll's.
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_LookupObjectById(void* manager, uint64_t id,
                                                                                          uint64_t, uint64_t)
{
    using Lookup = void* (*)(void*, uint32_t);
    static const auto lookup =
        reinterpret_cast<Lookup>(GetProcAddress(GetModuleHandleW(L"game.dll"), "Standin_LookupObjectById"));
    Standin_JournalNote(kStandinGameCall, "LookupObjectById", "");
    return reinterpret_cast<uint64_t>(lookup(manager, static_cast<uint32_t>(id)));
}
