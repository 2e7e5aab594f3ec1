// The teleport group's game code in Engine.dll: regions.
#define STANDIN_ENGINE_BUILD
#include "teleport/teleport.h"

#include <cstring>

#include "standin_objects.h"

namespace {

constexpr size_t kRegionSize = 0x100;
alignas(16) unsigned char g_regions[16][kRegionSize];
size_t g_regionCount;

}  // namespace

STANDIN_TELEPORT_API void* Standin_NewRegion(int32_t x, int32_t y, int32_t z) {
    // Once 16 regions exist, every call returns nullptr; regions are never released.
    if (g_regionCount == sizeof g_regions / sizeof g_regions[0]) return nullptr;
    unsigned char* region = g_regions[g_regionCount++];
    const int32_t offset[3] = {x, y, z};
    // Only the offset is written; the rest of each 256-byte block stays zero from static storage.
    std::memcpy(region + kRegionWorldOffset, offset, sizeof offset);
    return region;
}
