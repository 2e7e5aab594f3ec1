// Game.dll's functions that start-up finds by pattern.
#include "patterns/pattern_function.h"

// ReadMaxLevel is the loot group's (loot/game_loot.cpp), GetSoundPak the content group's (content/game_content.cpp),
// AttributeJitter the rules group's (rules/game_rules.cpp).

STANDIN_PATTERN_FUNCTION(GamePatternUnused)

// Where each search's pattern lies in this module, for the tests' knobs.
extern "C" const uint64_t StandinGamePatternSites[38];
extern "C" __declspec(dllexport) const uint64_t* Standin_GamePatternSites() { return StandinGamePatternSites; }
