// Engine.dll's options (mingw): see game_options.h.
#define STANDIN_ENGINE_BUILD
#include "configurator/game_options.h"

#include <windows.h>

#include <cstdio>

#include "configurator/options_api.h"
#include "impl_api.h"
#include "runtime/standin_runtime.h"

namespace {
// Also sizes the bool table. Names outside 0..63 are ignored by the setters and read back as 0 or
// false.
constexpr int kFloatNames = 64;
struct Floats {
    float value[kFloatNames];
};
// The game starts with its own values; only the held one is set apart from 0.
constexpr Floats StartValues() {
    Floats f{};
    f.value[kStandinHeldOption] = kStandinHeldOptionStart;
    return f;
}
// Initialized from a constexpr function, so option 10 already reads 0.75 before any dynamic
// initializer runs.
Floats g_floats = StartValues();
bool g_bools[kFloatNames] = {};
}  // namespace

STANDIN_OPTIONS_API bool Standin_OptionBool(int name) { return name >= 0 && name < kFloatNames && g_bools[name]; }

STANDIN_OPTIONS_API void Standin_SetOptionBool(int name, bool value) {
    if (name >= 0 && name < kFloatNames) g_bools[name] = value;
}

STANDIN_OPTIONS_API float Standin_OptionFloat(int name) {
    return name >= 0 && name < kFloatNames ? g_floats.value[name] : 0.0f;
}

STANDIN_OPTIONS_API void Standin_SetOptionFloat(int name, float value) {
    if (name >= 0 && name < kFloatNames) g_floats.value[name] = value;
}

extern "C" bool Standin_OptionsSaved(const char* path, unsigned long long size) {
    char text[512];
    // `path` need not end in a NUL: the precision copies at most `size` characters, and never more
    // than 511.
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(size < sizeof text ? size : sizeof text - 1), path);
    Standin_JournalNote(kStandinNote, "options saved", text);
    return true;
}

extern "C" unsigned long long Standin_NormalSettingsPath(char* out, unsigned long long cap) {
    char base[400];
    const unsigned long long n = Standin_BaseDataPath(base, sizeof base);
    const int len = std::snprintf(out, cap, "%.*sSettings\\options.txt", static_cast<int>(n), base);
    // Returns the written length, or cap - 1 when the text was cut short; for example, cap 10 with
    // a 30-character result returns 9. An encoding error returns 0.
    return len < 0 ? 0 : (static_cast<unsigned long long>(len) < cap ? len : cap - 1);
}
