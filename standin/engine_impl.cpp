// Engine.dll's behaviour behind the exported stubs (mingw). Object layouts here are the
// stand-in's own choice wherever the DLL does not read a field at a fixed offset.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "impl_api.h"
#include "localization/localization.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

extern "C" void** Standin_EngineGlobal();  // &GAME::gEngine (stubs_engine.cpp)

extern "C" void Standin_EntityCoords(const void* entity, void* coords, unsigned long long size) {
    memcpy(coords, static_cast<const char*>(entity) + kEntityCoords,
           size < sizeof(StandinWorldCoords) ? size : sizeof(StandinWorldCoords));
}

extern "C" void Standin_RegionOffset(const void* region, int* xyz) {
    memcpy(xyz, static_cast<const char*>(region) + kRegionWorldOffset, 3 * sizeof(int));
}

extern "C" unsigned int Standin_ObjectId(const void* object) {
    unsigned int id;
    memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

extern "C" const void* Standin_ObjectName(const void* object) { return static_cast<const char*>(object) + kObjectRecordName; }

extern "C" __declspec(dllexport) unsigned long long Standin_BaseDataPath(char* out, unsigned long long cap) {
    char dir[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    const int len = snprintf(out, cap, "%.*s\\", static_cast<int>(n < sizeof dir ? n : 0), dir);
    return len < 0 ? 0 : (static_cast<unsigned long long>(len) < cap ? len : cap - 1);
}

extern "C" __declspec(dllexport) void* Standin_CreateEngine() {
    void* engine = VirtualAlloc(nullptr, kEngineSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    *Standin_EngineGlobal() = engine;
    Standin_SetupLocalization();
    return engine;
}

extern "C" __declspec(dllexport) void Standin_SetEngine(void* engine) { *Standin_EngineGlobal() = engine; }

extern "C" void Standin_NoteCinematic(const unsigned short* title, unsigned long long titleSize,
                                      const unsigned short* text, unsigned long long textSize, int flag,
                                      const void* scale) {
    // "title|text|flag|scale", the 16-bit text cut to bytes (the notices are ASCII).
    char line[400];
    size_t n = 0;
    auto put = [&](const unsigned short* units, unsigned long long count) {
        for (unsigned long long i = 0; i < count && n + 1 < 300; ++i) line[n++] = static_cast<char>(units[i]);
    };
    put(title, titleSize);
    line[n++] = '|';
    put(text, textSize);
    // The game reads the whole colour the pointer leads to, not just its first float.
    float c[4] = {0, 0, 0, 0};
    if (scale) memcpy(c, scale, sizeof c);
    snprintf(line + n, sizeof line - n, "|%d|%.2f,%.2f,%.2f,%.2f", flag, static_cast<double>(c[0]),
             static_cast<double>(c[1]), static_cast<double>(c[2]), static_cast<double>(c[3]));
    Standin_JournalNote(kStandinNote, "cinematic", line);
}
