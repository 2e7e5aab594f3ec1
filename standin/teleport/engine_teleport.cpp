// The teleport group's game code in Engine.dll: regions and the player's name.
#define STANDIN_ENGINE_BUILD
#include "teleport/teleport.h"

#include <cstring>
#include <string>

#include "standin_objects.h"
#include "teleport/teleport_api.h"

namespace {

constexpr size_t kRegionSize = 0x100;
alignas(16) unsigned char g_regions[16][kRegionSize];
size_t g_regionCount;
std::wstring g_playerName = L"Hero";

}  // namespace

STANDIN_TELEPORT_API void* Standin_NewRegion(int32_t x, int32_t y, int32_t z) {
    if (g_regionCount == sizeof g_regions / sizeof g_regions[0]) return nullptr;
    unsigned char* region = g_regions[g_regionCount++];
    const int32_t offset[3] = {x, y, z};
    std::memcpy(region + kRegionWorldOffset, offset, sizeof offset);
    return region;
}

STANDIN_TELEPORT_API void Standin_SetGameInfoPlayerName(const wchar_t* name) { g_playerName = name; }

extern "C" unsigned long long Standin_GameInfoPlayerName(unsigned short* out, unsigned long long cap) {
    if (cap == 0) return 0;
    const size_t n = g_playerName.size() < cap ? g_playerName.size() : cap - 1;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned short>(g_playerName[i]);
    out[n] = 0;
    return n;
}
