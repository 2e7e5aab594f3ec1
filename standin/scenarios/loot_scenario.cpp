// Kelvane's loot and merchant rules inside the game: each replaced function called through its hooked entry, as
// the game calls it, with a table of cases. One process runs per settings file (loot/scenarios.cmake); the cases
// whose answer depends on a setting look it up in the settings file the process was given.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "frames/game_frames.h"
#include "loot/loot.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

using namespace standin::loot;

namespace {

// The constants are the exports' mangled names: GameExport looks each one up in Game.dll, and
// LastCall and Calls match it against the names of journalled game calls.
const char* const kGetMaxStackSize = "?GetMaxStackSize@Item@GAME@@UEBAHXZ";
const char* const kSparkle = "?Sparkle@Item@GAME@@IEAAX_N@Z";
const char* const kGetItemSparkleName =
    "?GetItemSparkleName@GameEngine@GAME@@QEAA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
    "W4ItemClassification@2@@Z";
const char* const kLoadFromDatabase =
    "?LoadFromDatabase@LootItemTableRandomizer_Dyn@GAME@@UEAA_NAEBV?$basic_string@DU?$char_traits@D@std@@V?$"
    "allocator@D@2@@std@@H@Z";
const char* const kResolveEquationVariable =
    "?ResolveEquationVariable@LootItemTable_DynWeight@GAME@@UEBA_NAEBV?$basic_string@DU?$char_traits@D@std@@V?$"
    "allocator@D@2@@std@@AEAM@Z";
const char* const kLoadByLocation = "?Load@LootLoader@GAME@@UEAA_NAEBVLoadTable@2@W4Location@12@II@Z";
const char* const kLoadByName = "?Load@LootLoader@GAME@@UEAA_NAEBVLoadTable@2@PEBD1II@Z";
const char* const kMerchantLoad = "?Load@NpcMerchant@GAME@@UEAA_NAEBVLoadTable@2@@Z";
// This name is not mangled, but it is looked up through GameExport and checked by Hooked in the
// same way as the others.
const char* const kReadMaxLevel = "Standin_ReadMaxLevelEntry";

// A game string's storage; the game's functions construct and read it.
struct alignas(8) GameStringStorage {
    // The test only passes the storage's address along, to the game's functions and to
    // Standin_LootMakeString and Standin_LootTakeString. Every string made here is taken back with
    // Standin_LootTakeString once the call under test returns.
    unsigned char bytes[32];
};

template <class Fn>
Fn GameExport(const char* name) {
    // GetProcAddress gives null for a name the module does not export. The cast does no checking,
    // so Fn must match the export's real signature.
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"Game.dll"), name));
}

// A hooked entry starts with the hook's jump; the stand-in's own entries never do.
int IniInt(const char* section, const char* key, int fallback) {
    // The file is found relative to the current directory, and the fallback is returned when the
    // key is absent. The cast back to int lets a written -1 compare as -1.
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, "./Kelvane.ini"));
}

bool IniBool(const char* section, const char* key, bool fallback) {
    char text[16];
    // Only the exact text "True" counts as on, so "true" or "1" reads as false. Values longer than
    // the 16-byte buffer are cut short.
    GetPrivateProfileStringA(section, key, fallback ? "True" : "False", text, sizeof text, "./Kelvane.ini");
    return std::strcmp(text, "True") == 0;
}

// These settings are read again on every call, so each test sees the settings file that its
// process was given.
bool MaxLevel200() { return IniBool("Experimental", "MaxLevel200", false); }
bool EasyMode() { return IniBool("Experimental", "MaxLevel200EasyMode", false); }

// These are the journal's "load table" notes from index `from` on, which are the keys the replaced
// code asked a table for.
std::vector<std::string> TableNotes(uint64_t from) { return JournalNotes("load table", from); }

// The last journalled call of the game function `name`.
StandinEntry LastCall(const char* name) {
    // `last` starts zeroed, so a function that was never called gives an entry with a null self
    // and zero arguments. The journal is scanned from index 0 on every call, and the latest match
    // wins.
    StandinEntry last{};
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strcmp(e.name, name) == 0) last = e;
    return last;
}

// The tests read this count before and after a call to prove that the game's own function ran
// exactly once.
uint64_t Calls(const char* name) { return Standin_JournalCount(kStandinGameCall, name); }

std::string Text(const void* object, size_t offset) {
    char text[256];
    Standin_LootReadString(object, offset, text, sizeof text);
    return text;
}

int32_t Int(const void* object, size_t offset) {
    int32_t value;
    // memcpy reads the field at any offset without an alignment or aliasing problem.
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}

// An item of the object manager with its record name and sparkle state.
void* NewItem(const char* record, uint64_t sparkleState = 0) {
    // The id is static, so it keeps counting across all the tests of the process, and each item
    // gets a fresh id from 0x19001 on.
    static uint32_t id = 0x19000;
    void* item = Standin_AddObject("Item", ++id);
    if (item == nullptr) return nullptr;
    Standin_SetObjectName(item, record);
    // This writes the full 8 bytes of the state at kItemSparkleState, overwriting whatever the new
    // object held there.
    std::memcpy(static_cast<char*>(item) + kItemSparkleState, &sparkleState, sizeof sparkleState);
    return item;
}

// The pairs become two parallel arrays, keys and values, in the order given. An empty list makes a
// table with no entries.
void* Table(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    std::vector<const char*> keys, values;
    for (const auto& p : pairs) {
        keys.push_back(p.first);
        values.push_back(p.second);
    }
    return Standin_LootNewTable(keys.data(), values.data(), keys.size());
}

}  // namespace

TEST(Loot, EveryReplacedEntryCarriesAHook) {
    for (const char* name : {kGetMaxStackSize, kSparkle, kGetItemSparkleName, kLoadFromDatabase,
                             kResolveEquationVariable, kLoadByLocation, kLoadByName, kMerchantLoad, kReadMaxLevel})
        EXPECT_TRUE(Hooked(name)) << name;
}

TEST(Loot, PotionsStackToTheSettingOthersKeepTheGamesSize) {
    // The setting as written (-1: not at all), and as it applies (kept within 100 .. 1000).
    struct Setting {
        int written;
        int applied;
    };
    // Each case maps a written value to the value that applies: 50 is raised to 100, 5000 is
    // lowered to 1000, and -1 gives 1000. A written value with no row fails the ASSERT below.
    const Setting settings[] = {{-1, 1000}, {50, 100}, {100, 100}, {1000, 1000}, {5000, 1000}};
    const int written = IniInt("Settings", "PotionMaxStackSize", -1);
    int applied = -1;
    for (const Setting& s : settings)
        if (s.written == written) applied = s.applied;
    ASSERT_NE(applied, -1) << "no case for PotionMaxStackSize=" << written;

    struct Case {
        const char* record;
        bool potion;
    };
    // Only records that begin with the exact lower-case potion prefixes count as potions. The
    // cases show that a different case, a leading "mods/" or a prefix one character short all keep
    // the game's size.
    const Case cases[] = {
        {"records/items/misc/potions/potion_health01.dbr", true},
        {"records/items/misc/potions/potion_energy_large.dbr", true},
        {"records/items/misc/potions/potion_health", true},  // the prefix itself
        {"records/items/misc/potions/potion_healt", false},  // one short of it
        {"records/items/misc/potions/potion_constitution01.dbr", false},
        {"Records/Items/Misc/Potions/Potion_Health01.dbr", false},
        {"mods/records/items/misc/potions/potion_health01.dbr", false},
        {"records/items/weapons/swords/sword01.dbr", false},
        {"", false},
    };
    const auto getMaxStackSize = GameExport<int (*)(const void*)>(kGetMaxStackSize);
    // The loop runs with two game sizes. A non-potion must return whatever the game returned,
    // while a potion ignores it.
    for (const int gameSize : {1, 250}) {
        // Standin_SetResult fixes what the game's own GetMaxStackSize returns when the replaced
        // function calls it.
        Standin_SetResult(kGetMaxStackSize, static_cast<uint64_t>(gameSize));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.record) + " game size " + std::to_string(gameSize));
            void* item = NewItem(c.record);
            const uint64_t before = Calls(kGetMaxStackSize);
            EXPECT_EQ(getMaxStackSize(item), c.potion ? applied : gameSize);
            // The game's function still runs once for a potion, even though its answer is then
            // replaced.
            EXPECT_EQ(Calls(kGetMaxStackSize), before + 1);
            EXPECT_EQ(LastCall(kGetMaxStackSize).self, item);
        }
    }
}

TEST(Loot, SparkleRunsTheGamesCodeForEveryItem) {
    struct Case {
        int prefix;
        int suffix;
        uint64_t sparkleState;
        bool on;
    };
    // The cases vary the classifications, the flag and a nonzero sparkle state. In each one the
    // game's Sparkle must be called once, on the same item and with the same flag in args[0].
    const Case cases[] = {{2, 2, 0, true}, {2, 2, 0, false}, {2, 2, 7, true}, {2, 1, 0, true}, {1, 2, 0, true},
                          {0, 0, 0, true}};
    const auto sparkle = GameExport<void (*)(void*, bool)>(kSparkle);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prefix) + "/" + std::to_string(c.suffix));
        Standin_SetResult("?GetPrefixClassification@Item@GAME@@", static_cast<uint64_t>(c.prefix));
        Standin_SetResult("?GetSuffixClassification@Item@GAME@@", static_cast<uint64_t>(c.suffix));
        void* item = NewItem("records/items/gearhead/a01_head001.dbr", c.sparkleState);
        const uint64_t before = Calls(kSparkle);
        sparkle(item, c.on);
        ASSERT_EQ(Calls(kSparkle), before + 1);
        const StandinEntry call = LastCall(kSparkle);
        EXPECT_EQ(call.self, item);
        EXPECT_EQ(call.args[0], c.on ? 1u : 0u);
    }
}

// The coloured beams are records of Kelvane's own database; without it, every beam is the game's.
TEST(Loot, BeamsStayTheGamesWithoutTheOwnDatabase) {
    const auto sparkle = GameExport<void (*)(void*, bool)>(kSparkle);
    const auto sparkleName = GameExport<void* (*)(void*, GameStringStorage*, int)>(kGetItemSparkleName);
    void* gameEngine = Standin_HostObjects()->gameEngine;
    Standin_SetResult("?GetPrefixClassification@Item@GAME@@", 2);
    Standin_SetResult("?GetSuffixClassification@Item@GAME@@", 2);
    // This one call before the loop sets up a sparkled item. No table case depends on it, because
    // every classification must still give the game's beam.
    sparkle(NewItem("records/items/gearhead/a01_head001.dbr"), true);  // a double rare

    struct Case {
        int classification;
        const char* beam;
    };
    // Classifications 1 to 4 give the game's lootsparkle records, while 0 and 5 give an empty
    // string. The repeated 2 checks that a second call answers the same.
    const Case cases[] = {{0, ""},
                          {1, "records/fx/itemfx/lootsparkle01_fx.dbr"},
                          {2, "records/fx/itemfx/lootsparkle02_fx.dbr"},
                          {2, "records/fx/itemfx/lootsparkle02_fx.dbr"},
                          {3, "records/fx/itemfx/lootsparkle03_fx.dbr"},
                          {4, "records/fx/itemfx/lootsparkle04_fx.dbr"},
                          {5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classification);
        GameStringStorage result;
        // The function returns the address of the caller's storage, where it built the string. The
        // journal records the classification in args[0].
        EXPECT_EQ(sparkleName(gameEngine, &result, c.classification), &result);
        char text[128];
        Standin_LootTakeString(&result, text, sizeof text);
        EXPECT_STREQ(text, c.beam);
        EXPECT_EQ(LastCall(kGetItemSparkleName).args[0], static_cast<uint64_t>(c.classification));
    }
}

TEST(Loot, DoubleRareWeightsFollowTheModifier) {
    struct Case {
        int modifier;
        int32_t loaded;
        int32_t expected;
    };
    // Outside modifier 0, the cases fit a weight of loaded × 10 × modifier, clamped to INT32_MAX,
    // with negatives becoming 0. For example, 214748364 × 10 = 2147483640 fits, while 214748365 ×
    // 10 would pass INT32_MAX and is clamped. Modifier 0 leaves every weight as loaded, negatives
    // included.
    const Case cases[] = {
        {0, 7, 7},
        {0, 0, 0},
        {0, -7, -7},
        {1, 7, 70},
        {1, 0, 0},
        {1, 214748364, 2147483640},
        {1, 214748365, INT32_MAX},
        {1, -7, 0},
        {3, 7, 210},
        {3, 0, 0},
        {3, 71582788, 2147483640},
        {3, 71582789, INT32_MAX},
        {3, INT32_MAX, INT32_MAX},
        {3, -7, 0},
        {1 << 30, 1, INT32_MAX},
        {1 << 30, 7, INT32_MAX},
        {1 << 30, INT32_MAX, INT32_MAX},
        {1 << 30, 0, 0},
        {1 << 30, INT32_MIN, 0},
    };
    // Only the rows for this process's modifier run. `tried` numbers them, so each row defines its
    // own record name and no two definitions collide.
    const int modifier = IniInt("Cheats", "DoubleRareDropsModifier", 0);
    const auto load = GameExport<bool (*)(void*, const GameStringStorage*, int)>(kLoadFromDatabase);
    int tried = 0;
    for (const Case& c : cases) {
        if (c.modifier != modifier) continue;
        ++tried;
        SCOPED_TRACE(std::to_string(c.modifier) + " x " + std::to_string(c.loaded));
        const std::string record = "records/items/loottables/dynamic/weight_" + std::to_string(tried) + ".dbr";
        Standin_LootDefineRecord(record.c_str(), c.loaded);
        void* randomizer = Standin_LootNewRandomizer();
        GameStringStorage name;
        Standin_LootMakeString(&name, record.c_str());
        // The last argument, 3, must reach the game unchanged, as args[1] of its call.
        EXPECT_TRUE(load(randomizer, &name, 3));
        EXPECT_EQ(LastCall(kLoadFromDatabase).args[1], 3u);
        EXPECT_EQ(Int(randomizer, kRandomizerWeight), c.expected);
        char ignored[8];
        // Taking the string back releases its storage. The text itself is not needed.
        Standin_LootTakeString(&name, ignored, sizeof ignored);
    }
    EXPECT_GT(tried, 0) << "no case for DoubleRareDropsModifier=" << modifier;

    // A record the database does not have loads nothing, and the weight stays 0.
    void* randomizer = Standin_LootNewRandomizer();
    GameStringStorage name;
    Standin_LootMakeString(&name, "records/items/loottables/dynamic/missing.dbr");
    // The randomizer's weight starts at 0, and a failed load does not scale it.
    EXPECT_FALSE(load(randomizer, &name, 0));
    EXPECT_EQ(Int(randomizer, kRandomizerWeight), 0);
    char ignored[8];
    Standin_LootTakeString(&name, ignored, sizeof ignored);
}

TEST(Loot, LevelRecordsTakeTheCapsOfTheMode) {
    struct Case {
        int32_t maxLevel;           // as the record holds it before
        const char* tableMaxLevel;  // null: the table has no "maxLevel"
        int32_t off[2];             // maximum level and second cap after, MaxLevel200 off
        int32_t on[2];              // and on
    };
    // A record that already has a maximum level keeps it: 150 stays 150 even though the table says
    // 85. With 0, the table's value is used if present, with no cap (250 stays 250), and otherwise
    // 100 or 200 by mode. The second cap is always 100 or 200.
    const Case cases[] = {
        {0, nullptr, {100, 100}, {200, 200}},
        {0, "85", {85, 100}, {85, 200}},
        {0, "250", {250, 100}, {250, 200}},
        {50, nullptr, {50, 100}, {50, 200}},
        {150, "85", {150, 100}, {150, 200}},
    };
    const bool on = MaxLevel200();
    const auto readMaxLevel = GameExport<void (*)(void*, void*)>(kReadMaxLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxLevel) + " " + (c.tableMaxLevel ? c.tableMaxLevel : "(none)"));
        void* table = c.tableMaxLevel ? Table({{"maxLevel", c.tableMaxLevel}, {"levelName", "Normal"}})
                                      : Table({{"levelName", "Normal"}});
        void* record = Standin_LootNewLevelRecord(c.maxLevel, 7);
        const uint64_t from = Standin_JournalSize();
        // The journal counts this call under "ReadMaxLevel", not under the export's name.
        const uint64_t before = Calls("ReadMaxLevel");
        readMaxLevel(record, table);
        EXPECT_EQ(Calls("ReadMaxLevel"), before + 1);
        const int32_t* expected = on ? c.on : c.off;
        EXPECT_EQ(Int(record, kLevelMax), expected[0]);
        EXPECT_EQ(Int(record, kLevelSecondCap), expected[1]);
        // Only a record without a maximum level asks the table: Kelvane with 200 in the mode, else the game.
        std::vector<std::string> asked;
        // The note records the default the table is read with: 200 in the mode, 100 otherwise.
        if (c.maxLevel == 0) asked.push_back(on ? "int maxLevel 200" : "int maxLevel 100");
        EXPECT_EQ(TableNotes(from), asked);
    }
}

TEST(Loot, ParentLevelFollowsThePlayerInTheMode) {
    struct Case {
        const char* name;
        uint32_t playerLevel;
        float gameValue;  // the loot table's own value of the variable
        float off;
        float on;
    };
    // In the mode with game info, the cases fit the larger of player level and table value, capped
    // at 100: 40 with 55 gives 55, and 101 with 150 gives 100. Other names, including
    // "parentlevel", are unknown, return false and leave the prior 7 in place.
    const Case cases[] = {
        {"parentLevel", 120, 50.0f, 50.0f, 100.0f},  {"parentLevel", 40, 55.0f, 55.0f, 55.0f},
        {"parentLevel", 60, 30.0f, 30.0f, 60.0f},    {"parentLevel", 100, 30.0f, 30.0f, 100.0f},
        {"parentLevel", 101, 150.0f, 150.0f, 100.0f}, {"parentLevel", 1, 0.0f, 0.0f, 1.0f},
        {"parentlevel", 120, 50.0f, 7.0f, 7.0f},     {"monsterLevel", 120, 50.0f, 7.0f, 7.0f},
    };
    const bool on = MaxLevel200();
    const auto resolve = GameExport<bool (*)(const void*, const GameStringStorage*, float*)>(kResolveEquationVariable);
    for (const bool withGameInfo : {true, false}) {
        // With no game info, even the mode falls back to the table's own value.
        Standin_SetResult("?GetGameInfo@Engine@GAME@@",
                          withGameInfo ? reinterpret_cast<uint64_t>(Standin_HostObjects()->gameInfo) : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.playerLevel) +
                         (withGameInfo ? "" : ", no game info"));
            Standin_SetResult("?GetPlayerLevel@GameInfo@GAME@@", c.playerLevel);
            void* table = Standin_LootNewDynWeight(c.gameValue);
            GameStringStorage name;
            Standin_LootMakeString(&name, c.name);
            float value = 7.0f;  // what the equation had before
            // The name comparison is case-sensitive, matching the lower-case "parentlevel" row.
            const bool known = std::strcmp(c.name, "parentLevel") == 0;
            EXPECT_EQ(resolve(table, &name, &value), known);
            EXPECT_EQ(value, on && withGameInfo ? c.on : c.off);
            char ignored[8];
            Standin_LootTakeString(&name, ignored, sizeof ignored);
        }
    }
    // The game info result is put back because the process's later tests expect the host's game
    // info.
    Standin_SetResult("?GetGameInfo@Engine@GAME@@", reinterpret_cast<uint64_t>(Standin_HostObjects()->gameInfo));
}

TEST(Loot, LootLoadsAtLevelTwoInEasyMode) {
    const bool easy = EasyMode();
    void* loader = Standin_LootNewRandomizer();  // any object: the game's loader only records its call
    void* table = Table({{"lootName", "common"}});
    const auto byLocation = GameExport<bool (*)(void*, const void*, int, unsigned, unsigned)>(kLoadByLocation);
    const auto byName =
        GameExport<bool (*)(void*, const void*, const char*, const char*, unsigned, unsigned)>(kLoadByName);
    // Level 0 is included because easy mode also raises 0 to 2. Answers 1 and 0 check that the
    // game's result is returned unchanged.
    for (const unsigned level : {0u, 37u, 2u}) {
        SCOPED_TRACE(level);
        for (const uint64_t answer : {1u, 0u}) {
            Standin_SetResult(kLoadByLocation, answer);
            // For a load by location, the level is the fourth argument after self. For a load by
            // name, it is the fifth.
            EXPECT_EQ(byLocation(loader, table, 5, 11, level), answer != 0);
            const StandinEntry location = LastCall(kLoadByLocation);
            EXPECT_EQ(location.self, loader);
            EXPECT_EQ(location.args[0], reinterpret_cast<uint64_t>(table));
            EXPECT_EQ(location.args[1], 5u);
            EXPECT_EQ(location.args[2], 11u);
            EXPECT_EQ(location.args[3], easy ? 2u : level);

            // The names are compared as pointers, so the replaced entry must pass the caller's
            // strings to the game rather than copies.
            const char* first = "tableA";
            const char* second = "tableB";
            Standin_SetResult(kLoadByName, answer);
            EXPECT_EQ(byName(loader, table, first, second, 11, level), answer != 0);
            const StandinEntry name = LastCall(kLoadByName);
            EXPECT_EQ(name.self, loader);
            EXPECT_EQ(name.args[0], reinterpret_cast<uint64_t>(table));
            EXPECT_EQ(name.args[1], reinterpret_cast<uint64_t>(first));
            EXPECT_EQ(name.args[2], reinterpret_cast<uint64_t>(second));
            EXPECT_EQ(name.args[3], 11u);
            EXPECT_EQ(name.args[4], easy ? 2u : level);
        }
    }
}

TEST(Loot, MerchantsTakeTheTablesMarketInEasyMode) {
    const char* const own = "records/creatures/npcs/merchants/markets/market_default.dbr";
    const char* const easyMarket = "records/creatures/npcs/merchants/markets/market_easy_200.dbr";
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> pairs;
        const char* easy;  // the merchant's market after loading, in easy mode
    };
    // In easy mode, a nonempty marketFileName from the table replaces the merchant's own market,
    // even one as short as "m.dbr". An empty or absent name keeps the merchant's own. Outside easy
    // mode the market never changes.
    const Case cases[] = {
        {"market named", {{"marketFileName", easyMarket}}, easyMarket},
        {"short name", {{"marketFileName", "m.dbr"}}, "m.dbr"},
        {"empty name", {{"marketFileName", ""}}, own},
        {"no name", {{"merchantName", "Bob"}}, own},
    };
    const bool easy = EasyMode();
    const auto load = GameExport<bool (*)(void*, const void*)>(kMerchantLoad);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* merchant = Standin_LootNewMerchant(own);
        void* table = Table(c.pairs);
        const uint64_t from = Standin_JournalSize();
        // The game's Load is made to succeed, so the load's result is true whatever the replaced
        // code does with the market.
        Standin_SetResult(kMerchantLoad, 1);
        EXPECT_TRUE(load(merchant, table));
        EXPECT_EQ(LastCall(kMerchantLoad).self, merchant);
        EXPECT_EQ(LastCall(kMerchantLoad).args[0], reinterpret_cast<uint64_t>(table));
        EXPECT_EQ(Text(merchant, kMerchantMarketFile), easy ? c.easy : own);
        // Only easy mode asks the table, and it asks exactly once, for marketFileName. Outside
        // easy mode the table is never read.
        EXPECT_EQ(TableNotes(from),
                  easy ? std::vector<std::string>{"string marketFileName 2 null"} : std::vector<std::string>{});
    }
}
