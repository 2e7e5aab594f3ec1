// Engine.dll's textures as the items group needs them (mingw): what LoadTexture gives for a file, journalled.
#define STANDIN_ENGINE_BUILD
#include <map>
#include <string>

#include "items/items.h"
#include "runtime/standin_runtime.h"

namespace {
std::map<std::string, void*> g_textures;
}

extern "C" void* Standin_LoadTexture(const char* path, unsigned long long size) {
    const std::string file(path, size);
    Standin_JournalNote(kStandinNote, "texture", file.c_str());
    const auto found = g_textures.find(file);
    return found == g_textures.end() ? nullptr : found->second;
}

STANDIN_ENGINE_ITEMS_API void Standin_SetTextureFile(const char* path, void* texture) { g_textures[path] = texture; }
