// Engine.dll's regions, levels and placed entities (mingw): see levels.h. The objects themselves are Game.dll's
// (objects/host_objects.h), made through its exported Standin_AddObject. No function-local statics.
#define STANDIN_ENGINE_BUILD
#include "content/levels.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::levels;

namespace {

// Holds a region's placed entities; a Level is made only by Standin_NewLevelRegion, and its
// pointer is stored in the region at kRegionLevel.
struct Level {
    std::vector<void*> entities;
};

// Every region made by Standin_NewLevelRegion, in order made; the lookups below only read region
// fields for pointers in this list and fall back otherwise.
std::vector<void*> g_regions;
// Record path to class name, set by Standin_SetRecordClass; an entry here wins over the folder
// rules in ClassOfRecord.
std::map<std::string, std::string> g_recordClasses;
std::atomic<uint32_t> g_nextEntityId{0x31000};  // above the other groups' ids

using standin::Get;
using standin::Put;

// Resolves an export of the loaded game.dll by name on every call; nothing is cached.
template <class Fn>
Fn GameExport(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"game.dll"), name));
}

bool IsWorldRegion(const void* region) {
    return std::find(g_regions.begin(), g_regions.end(), region) != g_regions.end();
}

// A region not in g_regions gives nullptr, so its memory is never read for a level pointer.
Level* LevelOf(const void* region) { return IsWorldRegion(region) ? Get<Level*>(region, kRegionLevel) : nullptr; }

// The game library's string at `at`, read.
std::string_view Text(const void* at) {
    // Reads the library's string layout: size at 16, capacity at 24, and text inline when the
    // capacity is below 16, else a pointer at 0.
    const auto size = Get<uint64_t>(at, 16);
    const char* text = Get<uint64_t>(at, 24) >= 16 ? Get<const char*>(at, 0) : static_cast<const char*>(at);
    return {text, size};
}

std::string_view RecordOf(const void* object) { return Text(static_cast<const char*>(object) + kObjectRecordName); }

// Class for a record: first the explicit map, then folder prefixes (rfind at 0 is a prefix test).
// For example "records/fx/spark.dbr" gives "EffectEntity", and "records/items/x.dbr" gives
// "Entity".
std::string ClassOfRecord(std::string_view record) {
    const auto set = g_recordClasses.find(std::string(record));
    if (set != g_recordClasses.end()) return set->second;
    for (const char* folder : {"records/creatures/ambient/", "records/creature/ambient/", "records/seasons/",
                               "records/level art/"})
        if (record.rfind(folder, 0) == 0) return "Decoration";
    if (record.rfind("records/fx/", 0) == 0) return "EffectEntity";
    return "Entity";
}

// An empty class name makes nothing. Each call that reaches Standin_AddObject takes the next id
// even when no object comes back.
void* NewObject(const std::string& className, const char* record) {
    if (className.empty()) return nullptr;
    void* object = GameExport<void* (*)(const char*, uint32_t)>("Standin_AddObject")(className.c_str(),
                                                                                      g_nextEntityId.fetch_add(1));
    if (object == nullptr) return nullptr;
    GameExport<void (*)(void*, const char*)>("Standin_SetObjectName")(object, record);
    // New objects start at scale 1, which Standin_RegionAddEntity later reports.
    Put(object, kEntityScale, 1.0f);
    return object;
}

// "x,y,z|turn t": where coordinates put a thing, and its turn about their up axis.
std::string Where(const StandinWorldCoords& c) {
    char text[128];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f|turn %.2f", static_cast<double>(c.xyz[0]),
                  static_cast<double>(c.xyz[1]), static_cast<double>(c.xyz[2]),
                  std::atan2(static_cast<double>(c.basis[6]), static_cast<double>(c.basis[8])));
    return text;
}

void Note(const char* kind, const std::string& text) { Standin_JournalNote(kStandinNote, kind, text.c_str()); }

// The coordinates are copied into the entity whatever the region; the entity joins a level's list
// only when coords.region is a registered region.
void PutInLevel(void* entity, const StandinWorldCoords& coords) {
    std::memcpy(static_cast<char*>(entity) + kEntityCoords, &coords, sizeof coords);
    if (Level* level = LevelOf(coords.region)) level->entities.push_back(entity);
}

}  // namespace

// ---- behind the exported stubs

extern "C" void Standin_RegionAddEntity(void* region, void* entity, const void* coords, bool a, bool b) {
    // Without an entity or coordinates nothing is noted or placed.
    if (entity == nullptr || coords == nullptr) return;
    StandinWorldCoords placed;
    std::memcpy(&placed, coords, sizeof placed);
    // The region argument replaces whatever region the passed coordinates name.
    placed.region = region;
    char tail[64];
    // The flags print as two digits, so a=true, b=false reads "flags 10".
    std::snprintf(tail, sizeof tail, "|scale %.2f|flags %d%d", static_cast<double>(Get<float>(entity, kEntityScale)),
                  a, b);
    Note("placed", std::string(RecordOf(entity)) + "|" + Where(placed) + tail);
    PutInLevel(entity, placed);
}

// Only the first matching entry leaves the list; the destroy flag is ignored and the object itself
// is untouched.
extern "C" void Standin_RegionRemoveEntity(void* region, void* entity, bool) {
    Level* level = LevelOf(region);
    if (level == nullptr) return;
    const auto at = std::find(level->entities.begin(), level->entities.end(), entity);
    // An entity not in the level is neither removed nor noted.
    if (at == level->entities.end()) return;
    level->entities.erase(at);
    Note("removed", std::string(RecordOf(entity)));
}

extern "C" bool Standin_RegionLevelLoaded(const void* region, bool fallback) {
    return IsWorldRegion(region) ? Get<uint8_t>(region, kRegionLevelLoaded) != 0 : fallback;
}

extern "C" unsigned int Standin_RegionIdOf(const void* region, unsigned int fallback) {
    return IsWorldRegion(region) ? Get<uint32_t>(region, kRegionId) : fallback;
}

// Accepts only a level pointer that some registered region holds; any other leaves `out`
// untouched.
extern "C" void Standin_LevelEntities(const void* level, void* out) {
    bool known = false;
    for (void* region : g_regions) known = known || Get<const void*>(region, kRegionLevel) == level;
    if (!known) return;
    const std::vector<void*>& entities = static_cast<const Level*>(level)->entities;
    // `out` is read as three pointers: first, last and end of capacity, at 0, 8 and 16.
    void** first = Get<void**>(out, 0);
    void** last = Get<void**>(out, 8);
    const size_t had = static_cast<size_t>(last - first);
    // Example: 2 entries already in `out` and 3 in the level give a 5-slot block, with the old 2
    // copied first.
    const size_t count = had + entities.size();
    if (count == 0) return;
    auto* storage = static_cast<void**>(std::malloc(count * sizeof(void*)));
    if (storage == nullptr) return;
    if (had != 0) std::memcpy(storage, first, had * sizeof(void*));
    std::copy(entities.begin(), entities.end(), storage + had);
    // The old block is released with free, and the new block's capacity ends where its entries do.
    std::free(first);
    Put(out, 0, storage);
    Put(out, 8, storage + count);
    Put(out, 16, storage + count);
}

extern "C" void* Standin_ObjectFromRecord(const char* record) {
    if (record == nullptr) return nullptr;
    return NewObject(ClassOfRecord(record), record);
}

extern "C" void Standin_SetEntityScale(void* actor, float scale) { Put(actor, kEntityScale, scale); }

// ---- for scenarios

STANDIN_LEVELS_API void* Standin_NewLevelRegion(const char* levelFile, uint32_t id) {
    // VirtualAlloc hands back zeroed pages, so an inline name below 16 characters is already
    // terminated.
    auto* region = static_cast<char*>(VirtualAlloc(nullptr, kRegionSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (region == nullptr) return nullptr;
    // The file name in the game library's layout: inline below 16 characters, else text the game keeps.
    char* at = region + kRegionLevelFile;
    const size_t n = std::strlen(levelFile);
    // A name of 15 characters stays inline with capacity 15; one of 16 is copied to a malloc'd
    // block and its capacity is set to its length.
    if (n < 16) {
        std::memcpy(at, levelFile, n);
        Put<uint64_t>(at, 24, 15);
    } else {
        char* text = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(text, levelFile, n + 1);
        Put(at, 0, text);
        Put<uint64_t>(at, 24, n);
    }
    Put<uint64_t>(at, 16, n);
    Put(region, kRegionLevel, new Level);
    Put(region, kRegionId, id);
    // A new region starts with its level loaded; Standin_SetLevelLoaded can clear it.
    Put<uint8_t>(region, kRegionLevelLoaded, 1);
    g_regions.push_back(region);
    return region;
}

STANDIN_LEVELS_API void Standin_SetLevelLoaded(void* region, bool loaded) {
    if (IsWorldRegion(region)) Put<uint8_t>(region, kRegionLevelLoaded, loaded ? 1 : 0);
}

// Places with the identity basis and writes no journal note, unlike Standin_CreateEntityAt.
STANDIN_LEVELS_API void* Standin_PlaceInLevel(void* region, const char* className, const char* record, float x,
                                              float y, float z) {
    void* entity = NewObject(className, record);
    if (entity == nullptr) return nullptr;
    StandinWorldCoords coords{region, {x, y, z}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    PutInLevel(entity, coords);
    return entity;
}

// An unregistered region or an index past the end gives nullptr.
STANDIN_LEVELS_API void* Standin_LevelEntity(const void* region, size_t i) {
    const Level* level = LevelOf(region);
    return level != nullptr && i < level->entities.size() ? level->entities[i] : nullptr;
}

STANDIN_LEVELS_API void Standin_SetRecordClass(const char* record, const char* className) {
    // A repeated call replaces the earlier class; objects already made keep theirs.
    g_recordClasses[record] = className;
}

// The region comes from the passed coordinates, so the entity joins a level only if they name a
// registered region.
STANDIN_LEVELS_API void* Standin_CreateEntityAt(const void* coords, const char* record) {
    if (coords == nullptr || record == nullptr) return nullptr;
    void* entity = NewObject(ClassOfRecord(record), record);
    if (entity == nullptr) return nullptr;
    StandinWorldCoords placed;
    std::memcpy(&placed, coords, sizeof placed);
    Note("created", std::string(record) + "|" + Where(placed));
    PutInLevel(entity, placed);
    return entity;
}
