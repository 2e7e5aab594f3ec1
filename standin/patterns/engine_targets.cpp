// Engine.dll's functions that start-up finds by pattern (the text measurer is the canvas's: overlay/canvas.cpp).
#include "patterns/pattern_function.h"

// Where each search's pattern lies in this module, for the tests' knobs.
extern "C" const uint64_t StandinEnginePatternSites[38];
extern "C" __declspec(dllexport) const uint64_t* Standin_EnginePatternSites() { return StandinEnginePatternSites; }

// The game's options of two integers; option 0 is the screen size, which scenarios set.
namespace {
int g_screenWidth = 1280;
int g_screenHeight = 720;
}  // namespace

extern "C" void Standin_Int2Option(int name, int* first, int* second) {
    if (name != 0) return;
    *first = g_screenWidth;
    *second = g_screenHeight;
}

extern "C" __declspec(dllexport) void Standin_SetScreenSizeOption(int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
}
