// The executable's functions that start-up finds by pattern. The Crucible's four are crucible/exe_crucible.cpp's,
// GroundItemLabels and AddGroundItemLabel the drops group's (drops/exe_labels.cpp), the main menu's dialog
// functions menu/exe_menu.cpp's.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "patterns/pattern_function.h"

STANDIN_PATTERN_FUNCTION(ConsoleInit)
STANDIN_PATTERN_FUNCTION(BuildLifeDisplayLine)
STANDIN_PATTERN_FUNCTION(RefreshFrameObject)
STANDIN_PATTERN_FUNCTION(GameFrame)
STANDIN_PATTERN_FUNCTION(HudUpdate)
STANDIN_PATTERN_FUNCTION(PatternUnused)
// Neighbours of the frame table that start-up must not take for the frame functions.
STANDIN_PATTERN_FUNCTION(FrameTableDecoyLow)
STANDIN_PATTERN_FUNCTION(FrameTableDecoyHigh)

// Called by the assembly entry with a copy of the value its third argument pointed to. Journals what it was given
// ("second argument|the value|the fourth argument") and the text the globe shows then.
extern "C" __attribute__((noipa)) uint64_t Standin_LifeManaValueText(void* globe, uint64_t a, const double* b, double c)
{
    char text[256];
    int n = std::snprintf(text, sizeof text, "%llu|%g|%g|", static_cast<unsigned long long>(a), b != nullptr ? *b : 0.0, c);
    if (globe != nullptr && n > 0) {
        // The globe's text (game: a 16-bit string at + 0x90), cut to bytes.
        const char* s = static_cast<const char*>(globe) + 0x90;
        uint64_t size, capacity;
        std::memcpy(&size, s + 16, sizeof size);
        std::memcpy(&capacity, s + 24, sizeof capacity);
        const uint16_t* units = reinterpret_cast<const uint16_t*>(s);
        if (capacity >= 8) std::memcpy(&units, s, sizeof units);
        for (uint64_t i = 0; i < size && n + 1 < static_cast<int>(sizeof text); ++i) text[n++] = static_cast<char>(units[i]);
        text[n] = '\0';
    }
    Standin_JournalNote(kStandinGameCall, "LifeManaValueText", text);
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
