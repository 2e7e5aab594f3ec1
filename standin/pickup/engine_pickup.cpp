// The pickup group's game code in Engine.dll: the world's placed entities, the sphere search over them, distances,
// visibility, and the floating texts the game is sent.
#define STANDIN_ENGINE_BUILD
#include "pickup/pickup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/game_content.h"
#include "pickup/pickup_api.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::pickup;

namespace {

constexpr size_t kMaxPlaced = 1024;
void* g_placed[kMaxPlaced];  // in the order they were placed
size_t g_placedCount;
// The same entities by address (open addressing, null: empty), so that asking whether one is placed costs the same
// in a world of 500 monsters as in one of 5.
constexpr size_t kPlacedSlots = 4096;
void* g_placedSet[kPlacedSlots];

size_t SlotOf(const void* entity) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(entity) >> 4) * 0x9E3779B97F4A7C15ull >> 52);
}

using standin::Get;

using standin::Put;

bool IsPlaced(const void* entity) {
    for (size_t i = SlotOf(entity); g_placedSet[i] != nullptr; i = (i + 1) % kPlacedSlots)
        if (g_placedSet[i] == entity) return true;
    return false;
}

void AddPlaced(void* entity) {
    if (IsPlaced(entity) || g_placedCount == kMaxPlaced) return;
    g_placed[g_placedCount++] = entity;
    size_t i = SlotOf(entity);
    while (g_placedSet[i] != nullptr) i = (i + 1) % kPlacedSlots;
    g_placedSet[i] = entity;
}

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A game string's text (the game's layout: inline below 16 bytes' worth of units, else a pointer).
template <class Unit>
std::basic_string<Unit> Text(const void* object, size_t offset) {
    const char* at = static_cast<const char*>(object) + offset;
    const uint64_t size = Get<uint64_t>(at, 16);
    const uint64_t capacity = Get<uint64_t>(at, 24);
    const Unit* text = capacity < 16 / sizeof(Unit) ? reinterpret_cast<const Unit*>(at) : Get<const Unit*>(at, 0);
    return std::basic_string<Unit>(text, size);
}

}  // namespace

STANDIN_PICKUP_ENGINE_API void Standin_PlaceEntity(void* entity, void* region, float x, float y, float z) {
    AddPlaced(entity);
    StandinWorldCoords coords{region, {x, y, z}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    Put(entity, kEntityCoords, coords);
    Put<uint8_t>(entity, kEntityInWorld, 1);
    Put<int32_t>(entity, standin::content::kEntityVisibility, 3);
}

STANDIN_PICKUP_ENGINE_API void Standin_ClearWorld() {
    g_placedCount = 0;
    std::memset(g_placedSet, 0, sizeof g_placedSet);
}

extern "C" bool Standin_EntityInWorld(const void* entity, bool fallback) {
    return IsPlaced(entity) ? Get<uint8_t>(entity, kEntityInWorld) != 0 : fallback;
}

extern "C" void Standin_SetEntityVisible(void* entity, bool visible) {
    Put<int32_t>(entity, standin::content::kEntityVisibility, visible ? 3 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%u %s", Get<uint32_t>(entity, kObjectId), visible ? "shown" : "hidden");
    Standin_JournalNote(kStandinNote, "visibility", text);
}

extern "C" float Standin_WorldDistance(const void* a, const void* b) {
    const auto* first = static_cast<const StandinWorldVec3*>(a);
    const auto* second = static_cast<const StandinWorldVec3*>(b);
    return Distance(first->xyz, second->xyz);
}

extern "C" void Standin_EntitiesInSphere(void* out, const void* sphere, int listType) {
    if (listType != kEveryEntity) return;
    float center[3];
    std::memcpy(center, sphere, sizeof center);
    const float radius = Get<float>(sphere, 12);
    for (size_t i = 0; i < g_placedCount; ++i) {
        const StandinWorldCoords coords = Get<StandinWorldCoords>(g_placed[i], kEntityCoords);
        if (Distance(coords.xyz, center) <= radius) Standin_PushEntity(out, g_placed[i]);
    }
}

// "kind|scale|style|text|x,y,z|first two fields"; the text's units cut to bytes (the texts are ASCII).
extern "C" void Standin_NoteEvent(const void* event, int number) {
    if (number != 27) return;
    std::string text;
    for (unsigned short unit : Text<unsigned short>(event, 0x40)) text += static_cast<char>(unit);
    const StandinWorldVec3 at = Get<StandinWorldVec3>(event, 0x08);
    char line[512];
    std::snprintf(line, sizeof line, "%d|%.2f|%s|%s|%.2f,%.2f,%.2f|%u,%d", Get<int32_t>(event, 0x60),
                  static_cast<double>(Get<float>(event, 0x64)), Text<char>(event, 0x20).c_str(), text.c_str(),
                  static_cast<double>(at.xyz[0]), static_cast<double>(at.xyz[1]), static_cast<double>(at.xyz[2]),
                  Get<uint32_t>(event, 0), Get<int32_t>(event, 4));
    Standin_JournalNote(kStandinNote, "floating text", line);
}
