// Engine.dll's functions that start-up finds by pattern.
#include "patterns/pattern_function.h"

STANDIN_PATTERN_FUNCTION(MeasureText)
STANDIN_PATTERN_FUNCTION(LuaStateSetup)

// Where each search's pattern lies in this module, for the tests' knobs.
extern "C" const uint64_t StandinEnginePatternSites[38];
extern "C" __declspec(dllexport) const uint64_t* Standin_EnginePatternSites() { return StandinEnginePatternSites; }
