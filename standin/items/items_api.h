// Between the exported stubs (clang, MSVC target) and the items group's behaviour in Game.dll and Engine.dll
// (mingw). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// A tooltip line in plain terms; `text` points into the line it was read from.
struct StandinTextLine {
    int textClass;
    int flag;
    const void* image;
    const unsigned short* text;
    unsigned long long size;  // in 16-bit units
};

// ---- the game's containers, handled as the game's own code does (item_containers.cpp, MSVC target)
// A mem::vector<GameTextLine>: appended to as the game's push_back does, read, and freed whole.
void Standin_LinesPush(void* lines, const StandinTextLine* line);
unsigned long long Standin_LinesCount(const void* lines);
void Standin_LinesAt(const void* lines, unsigned long long index, StandinTextLine* out);
void Standin_LinesDestroy(void* lines);
// Game strings that already exist (constructed, maybe empty).
void Standin_AssignString(void* string, const char* text, unsigned long long size);
void Standin_StringView(const void* string, const char** text, unsigned long long* size);
void Standin_AssignWString(void* string, const unsigned short* text, unsigned long long size);
void Standin_WStringView(const void* string, const unsigned short** text, unsigned long long* size);
void Standin_DestroyWString(void* string);

// ---- Game.dll's exports with behaviour (game_items.cpp)
// The body of a tooltip builder `fn` (its decorated name) on `self`: the builders it is built on, then the
// object's own lines.
void Standin_BuildTooltip(const char* fn, const void* self, void* lines);
// The description `fn` returns for `self`, assigned into the constructed, empty `result`.
void Standin_ItemDescription(const char* fn, const void* self, void* result);
// An item's classification: which 0 whole-item, 1 base item, 2 prefix, 3 suffix; `fallback` when not set.
int Standin_ItemClassification(const void* item, int which, int fallback);
void Standin_FillReplicaInfo(const void* item, void* replica);
void Standin_ItemColorText(int classification, void* result);

// ---- Engine.dll's
void* Standin_LoadTexture(const char* path, unsigned long long size);
}
