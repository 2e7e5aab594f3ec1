// The loot group of the stand-in game: loot randomizers, loot tables with their dynamic weights, level records,
// merchants and the load tables they are all loaded from. Game.dll keeps them (loot/game_loot.cpp); scenarios make
// them and read them back through the API below. Items are the object manager's (Standin_AddObject).
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_LOOT_API extern "C" __declspec(dllexport)
#else
#define STANDIN_LOOT_API extern "C" __declspec(dllimport)
#endif

namespace standin::loot {
// An item (game): its sparkle state at + 0xa28.
constexpr size_t kItemSparkleState = 0xa28;  // u64
// A dynamic loot randomizer (game): the weight it loaded at + 0xa8.
constexpr size_t kRandomizerWeight = 0xa8;  // i32
constexpr size_t kRandomizerSize = 0x100;
// A level record (game): the maximum level as loaded at + 0x24, a second cap at + 0x74.
constexpr size_t kLevelMax = 0x24;        // i32
constexpr size_t kLevelSecondCap = 0x74;  // i32
constexpr size_t kLevelRecordSize = 0x80;
// A loot table with dynamic weights: the level of the loot's source at + 0x10.
constexpr size_t kDynWeightParentLevel = 0x10;  // float
constexpr size_t kDynWeightSize = 0x40;
// A merchant (game): its market file name, a game string, at + 0x41d8.
constexpr size_t kMerchantMarketFile = 0x41d8;
constexpr size_t kMerchantSize = 0x4200;

// The game's own level cap: a level record without "maxLevel" takes it, and every record's second cap is it.
constexpr int32_t kGameMaxLevel = 100;
}  // namespace standin::loot

// ---- objects, from pools that last the whole process
STANDIN_LOOT_API void* Standin_LootNewRandomizer();
STANDIN_LOOT_API void* Standin_LootNewLevelRecord(int32_t maxLevel, int32_t secondCap);
STANDIN_LOOT_API void* Standin_LootNewDynWeight(float parentLevel);
// A merchant whose market is `marketFile`.
STANDIN_LOOT_API void* Standin_LootNewMerchant(const char* marketFile);
// A load table of `count` key and value pairs: keys[i] = values[i]. Its integers are its values read as decimal.
STANDIN_LOOT_API void* Standin_LootNewTable(const char* const* keys, const char* const* values, size_t count);

// The game's loot database: a randomizer loaded from `record` takes `weight`; unknown records load nothing.
STANDIN_LOOT_API void Standin_LootDefineRecord(const char* record, int32_t weight);

// ---- game strings (32 bytes), made and freed on the game's heap as the game's code does
// Constructs a game string holding `text` in `storage`.
STANDIN_LOOT_API void Standin_LootMakeString(void* storage, const char* text);
// The text of the game string at `offset` of `object`, cut to `capacity` - 1 characters.
STANDIN_LOOT_API void Standin_LootReadString(const void* object, size_t offset, char* out, size_t capacity);
// Reads a game string that a game function constructed for the caller (as Standin_LootReadString), then destroys it.
STANDIN_LOOT_API void Standin_LootTakeString(void* string, char* out, size_t capacity);
