// The loot group's game code in Game.dll: what its exports and its pattern-found level reader do with
// randomizers, loot tables, level records, merchants and load tables, and the pools scenarios take them from.
#define STANDIN_GAME_BUILD
#include "loot/loot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loot/loot_api.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

using namespace standin::loot;

namespace {

// Objects live as long as the process: scenarios make a few dozen.
template <size_t Size, size_t Count>
struct Pool {
    alignas(16) unsigned char blocks[Count][Size];
    size_t used;
    // Hands out blocks in order and never takes one back; once all Count are used it returns null.
    // As globals, `used` and every block start at zero.
    unsigned char* Next() { return used < Count ? blocks[used++] : nullptr; }
};
// Fixed capacities: 64 randomizers, level records and dynamic weight tables, and 16 merchants.
Pool<kRandomizerSize, 64> g_randomizers;
Pool<kLevelRecordSize, 64> g_levels;
Pool<kDynWeightSize, 64> g_dynWeights;
Pool<kMerchantSize, 16> g_merchants;

// A load table: the game's table of virtual functions (loot/load_table.cpp), then its pairs.
constexpr size_t kMaxPairs = 8;
// Standin_LootConstructTable builds the game's LoadTable at the start of a Table, and its only
// member, the table of virtual functions, lands in `vtable`; Lookup then reads `count` and the
// pairs behind it.
struct Table {
    const void* vtable;
    size_t count;
    // Copy truncates keys to 63 characters and values to 127.
    char keys[kMaxPairs][64];
    char values[kMaxPairs][128];
};
Table g_tables[32];
size_t g_tableCount;

// A record's weight, which Standin_LootLoadRandomizer writes into a randomizer loaded under that
// name.
struct DatabaseRecord {
    char name[128];
    int32_t weight;
};
DatabaseRecord g_records[32];
size_t g_recordCount;

using standin::Get;
using standin::Put;

// Constructs a game string at object + offset before assigning, so the storage must not already
// hold a live string.
void* NewString(void* object, size_t offset, const char* text) {
    void* string = static_cast<char*>(object) + offset;
    Standin_LootConstructString(string);
    Standin_LootAssignString(string, text, std::strlen(text));
    return string;
}

// Linear search; the first pair with the key wins, and null tells the getters to use their
// fallback.
const char* Lookup(const void* table, const char* key) {
    const Table* t = static_cast<const Table*>(table);
    for (size_t i = 0; i < t->count; ++i)
        if (std::strcmp(t->keys[i], key) == 0) return t->values[i];
    return nullptr;
}

// Always terminates and keeps at most capacity - 1 bytes: size 10 into capacity 4 copies 3 bytes
// and writes out[3] = 0. Capacity 0 writes nothing.
void Copy(char* out, size_t capacity, const char* text, size_t size) {
    if (capacity == 0) return;
    const size_t n = size < capacity ? size : capacity - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

// ---- objects

STANDIN_LOOT_API void* Standin_LootNewRandomizer() { return g_randomizers.Next(); }

STANDIN_LOOT_API void* Standin_LootNewLevelRecord(int32_t maxLevel, int32_t secondCap) {
    unsigned char* record = g_levels.Next();
    if (record == nullptr) return nullptr;
    Put(record, kLevelMax, maxLevel);
    Put(record, kLevelSecondCap, secondCap);
    return record;
}

STANDIN_LOOT_API void* Standin_LootNewDynWeight(float parentLevel) {
    unsigned char* table = g_dynWeights.Next();
    if (table != nullptr) Put(table, kDynWeightParentLevel, parentLevel);
    return table;
}

STANDIN_LOOT_API void* Standin_LootNewMerchant(const char* marketFile) {
    unsigned char* merchant = g_merchants.Next();
    if (merchant != nullptr) NewString(merchant, kMerchantMarketFile, marketFile);
    return merchant;
}

// A table slot is taken only after both checks pass, so a rejected call costs nothing.
STANDIN_LOOT_API void* Standin_LootNewTable(const char* const* keys, const char* const* values, size_t count) {
    if (g_tableCount == sizeof g_tables / sizeof g_tables[0] || count > kMaxPairs) return nullptr;
    Table* table = &g_tables[g_tableCount++];
    Standin_LootConstructTable(table);
    table->count = count;
    for (size_t i = 0; i < count; ++i) {
        Copy(table->keys[i], sizeof table->keys[i], keys[i], std::strlen(keys[i]));
        Copy(table->values[i], sizeof table->values[i], values[i], std::strlen(values[i]));
    }
    return table;
}

// Defining a known name again replaces its weight. A new name is appended; once 32 names exist,
// new ones are dropped.
STANDIN_LOOT_API void Standin_LootDefineRecord(const char* record, int32_t weight) {
    size_t i = 0;
    while (i < g_recordCount && std::strcmp(g_records[i].name, record) != 0) ++i;
    if (i == sizeof g_records / sizeof g_records[0]) return;
    Copy(g_records[i].name, sizeof g_records[i].name, record, std::strlen(record));
    g_records[i].weight = weight;
    if (i == g_recordCount) ++g_recordCount;
}

// The game string is not terminated, so its view's size bounds the copy.
STANDIN_LOOT_API void Standin_LootReadString(const void* object, size_t offset, char* out, size_t capacity) {
    const char* text = nullptr;
    unsigned long long size = 0;
    Standin_LootStringView(static_cast<const char*>(object) + offset, &text, &size);
    Copy(out, capacity, text, size);
}

STANDIN_LOOT_API void Standin_LootMakeString(void* storage, const char* text) { NewString(storage, 0, text); }

// Destroys the string after reading it, so its storage holds no live string afterwards.
STANDIN_LOOT_API void Standin_LootTakeString(void* string, char* out, size_t capacity) {
    Standin_LootReadString(string, 0, out, capacity);
    Standin_LootDestroyString(string);
}

// ---- the game's behaviour

// The sparkles of the classifications that have one: 1 to 4.
extern "C" void Standin_LootSparkleName(int classification, void* result) {
    // Outside 1 to 4, `result` is left as it was; classification 3 gives
    // "records/fx/itemfx/lootsparkle03_fx.dbr".
    if (classification < 1 || classification > 4) return;
    char record[64];
    const int n = std::snprintf(record, sizeof record, "records/fx/itemfx/lootsparkle%02d_fx.dbr", classification);
    Standin_LootAssignString(result, record, static_cast<unsigned long long>(n));
}

// `name` is not terminated, so lengths are compared before bytes. An undefined name returns false
// and leaves the randomizer untouched; the last argument is ignored.
extern "C" bool Standin_LootLoadRandomizer(void* randomizer, const char* name, unsigned long long size, int) {
    for (size_t i = 0; i < g_recordCount; ++i) {
        if (std::strlen(g_records[i].name) == size && std::memcmp(g_records[i].name, name, size) == 0) {
            Put(randomizer, kRandomizerWeight, g_records[i].weight);
            return true;
        }
    }
    return false;
}

// Only "parentLevel" resolves (size 11, without the terminator), to the parent level set in
// Standin_LootNewDynWeight.
extern "C" bool Standin_LootResolveVariable(const void* table, const char* name, unsigned long long size,
                                            float* value) {
    static const char kParentLevel[] = "parentLevel";
    if (size != sizeof kParentLevel - 1 || std::memcmp(name, kParentLevel, size) != 0) return false;
    *value = Get<float>(table, kDynWeightParentLevel);
    return true;
}

// Both getters journal what they were asked, as "int <key> <fallback>" and "string <key> <kind> <fallback>".
extern "C" int Standin_LootTableInt(const void* table, const char* key, int fallback) {
    char note[160];
    std::snprintf(note, sizeof note, "int %s %d", key, fallback);
    Standin_JournalNote(kStandinNote, "load table", note);
    const char* value = Lookup(table, key);
    // strtol in base 10: a value that is not a number reads as 0, not the fallback.
    return value != nullptr ? static_cast<int>(std::strtol(value, nullptr, 10)) : fallback;
}

extern "C" void Standin_LootTableText(const void* table, const char* key, int kind, const char* fallback,
                                      const char** text, unsigned long long* size) {
    char note[160];
    // A null fallback is journaled as "null"; a note over 159 characters is cut short.
    std::snprintf(note, sizeof note, "string %s %d %s", key, kind, fallback != nullptr ? fallback : "null");
    Standin_JournalNote(kStandinNote, "load table", note);
    const char* value = Lookup(table, key);
    // With neither a value nor a fallback, the caller gets a null text of size 0, and GetString
    // leaves its output alone.
    if (value == nullptr) value = fallback;
    *text = value;
    *size = value != nullptr ? std::strlen(value) : 0;
}

extern "C" void Standin_LootUnexpectedSlot(int slot) {
    char note[64];
    std::snprintf(note, sizeof note, "unexpected slot %d", slot);
    Standin_JournalNote(kStandinNote, "load table", note);
}

// Found by pattern (search 37): a level record without a maximum level takes the table's, or the game's cap; the
// second cap is always the game's.
extern "C" __declspec(dllexport) __attribute__((noipa)) void Standin_ReadMaxLevel(void* record, const void* table) {
    Standin_JournalNote(kStandinGameCall, "ReadMaxLevel", "");
    // Only a zero maximum level is replaced. The lookup goes through the table's slot 7 getter,
    // which journals the request.
    if (Get<int32_t>(record, kLevelMax) == 0)
        Put(record, kLevelMax, Standin_LootTableGetInt(table, "maxLevel", kGameMaxLevel));
    // Written whatever the record held before.
    Put(record, kLevelSecondCap, kGameMaxLevel);
}
