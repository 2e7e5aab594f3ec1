// The loot rules where the stand-in game cannot take them: the beams with Kelvane's own database mounted, and the
// double-rare weight over the whole range of weights and modifiers. Everything else runs in the game
// (standin/scenarios/loot_scenario.cpp).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "gameplay/content.h"
#include "gameplay/loot_rules.h"
#include "hostapi/game/item.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

namespace {

const std::string kRare = "records/fx/itemfx/lootsparkle02_fx.dbr";
const std::string kGreen = "records/fx/itemfx/lootsparkle02_green_fx.dbr";
const std::string kLegendary = "records/fx/itemfx/lootsparkle04_fx.dbr";
const std::string kPurple = "records/fx/itemfx/lootsparkle04_purple_fx.dbr";

// The game's beam records by classification, and the classifications of the item that sparkles.
struct Game {
    std::vector<std::string> beams;
    int prefix = 0;
    int suffix = 0;
    int sparkles = 0;
} g;

GameString* FakeSparkleName(GAME::GameEngine*, GameString* result, GAME::ItemClassification classification) {
    const auto i = static_cast<std::size_t>(classification);
    new (result) GameString(i < g.beams.size() ? g.beams[i] : std::string());
    return result;
}
GAME::ItemClassification FakePrefix(GAME::Item*) { return GAME::ItemClassification(g.prefix); }
GAME::ItemClassification FakeSuffix(GAME::Item*) { return GAME::ItemClassification(g.suffix); }
void FakeSparkle(GAME::Item*, bool) { ++g.sparkles; }

class LootBeams : public testing::Test {
protected:
    void SetUp() override {
        savedLootBeam_ = LootBeam;
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::GameEngine::GetItemSparkleName = &FakeSparkleName;
        host::Item::GetPrefixClassification = &FakePrefix;
        host::Item::GetSuffixClassification = &FakeSuffix;
        host::Item::Sparkle = &FakeSparkle;
        g = Game{};
        g.beams = {"", "records/fx/itemfx/lootsparkle01_fx.dbr", kRare, "records/fx/itemfx/lootsparkle03_fx.dbr",
                   kLegendary};
        LootBeam = true;
        OwnDatabaseLoaded = true;
        DoubleRareSparkle = false;
    }
    void TearDown() override {
        LootBeam = savedLootBeam_;
        OwnDatabaseLoaded = false;
        DoubleRareSparkle = false;
    }

    std::string Beam(int classification) {
        alignas(GameString) unsigned char storage[sizeof(GameString)];
        GameString* result = reinterpret_cast<GameString*>(storage);
        EXPECT_EQ(Hook_GameEngine_GetItemSparkleName(nullptr, result, GAME::ItemClassification(classification)),
                  result);
        std::string text(result->view());
        result->~GameString();
        return text;
    }

    // An item with these affix classifications starts to sparkle.
    void Sparkle(int prefix, int suffix, std::uint64_t sparkleState = 0) {
        g.prefix = prefix;
        g.suffix = suffix;
        item_.sparkleState = sparkleState;
        const int before = g.sparkles;
        Hook_Item_Sparkle(&item_, true);
        EXPECT_EQ(g.sparkles, before + 1) << "the game's sparkle runs for every item";
    }

    GAME::Item item_{};
    bool savedLootBeam_ = false;
};

TEST_F(LootBeams, LegendaryIsPurpleOnlyWithTheSettingAndTheOwnDatabase) {
    struct Case {
        bool lootBeam;
        bool ownDatabase;
        std::string legendary;
    };
    const Case cases[] = {{true, true, kPurple}, {true, false, kLegendary}, {false, true, kLegendary},
                          {false, false, kLegendary}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lootBeam) + std::to_string(c.ownDatabase));
        LootBeam = c.lootBeam;
        OwnDatabaseLoaded = c.ownDatabase;
        EXPECT_EQ(Beam(4), c.legendary);
        for (int classification : {0, 1, 2, 3}) EXPECT_EQ(Beam(classification), g.beams[classification]);
        EXPECT_EQ(Beam(5), "");
    }
    // Only the game's own legendary record is replaced.
    g.beams[4] = "records/fx/itemfx/lootsparkle04_custom_fx.dbr";
    EXPECT_EQ(Beam(4), g.beams[4]);
}

TEST_F(LootBeams, EachDoubleRareSparkleTurnsTheNextRareBeamGreen) {
    // Two double rares in a row: each note is taken by one rare beam.
    Sparkle(2, 2);
    EXPECT_EQ(Beam(2), kGreen);
    EXPECT_EQ(Beam(2), kRare);
    Sparkle(2, 2);
    EXPECT_EQ(Beam(4), kPurple);  // other classifications leave the note
    EXPECT_EQ(Beam(3), g.beams[3]);
    EXPECT_EQ(Beam(2), kGreen);
    Sparkle(2, 2);
    Sparkle(2, 2);  // one note, however many sparkles
    EXPECT_EQ(Beam(2), kGreen);
    EXPECT_EQ(Beam(2), kRare);
}

TEST_F(LootBeams, OnlyADoubleRareInItsFirstSparkleLeavesANote) {
    struct Case {
        int prefix;
        int suffix;
        std::uint64_t sparkleState;
    };
    const Case cases[] = {{2, 1, 0}, {1, 2, 0}, {4, 4, 0}, {0, 0, 0}, {2, 2, 1}, {2, 2, 0x100000000ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prefix) + "/" + std::to_string(c.suffix) + " " + std::to_string(c.sparkleState));
        Sparkle(c.prefix, c.suffix, c.sparkleState);
        EXPECT_EQ(Beam(2), kRare);
    }
    // A null item only reaches the game's function.
    const int before = g.sparkles;
    Hook_Item_Sparkle(nullptr, false);
    EXPECT_EQ(g.sparkles, before + 1);
    EXPECT_EQ(Beam(2), kRare);
}

TEST_F(LootBeams, TheNoteWaitsWhileTheGreenBeamCannotBeShown) {
    Sparkle(2, 2);
    LootBeam = false;
    EXPECT_EQ(Beam(2), kRare);
    LootBeam = true;
    OwnDatabaseLoaded = false;
    EXPECT_EQ(Beam(2), kRare);
    OwnDatabaseLoaded = true;
    g.beams[2] = "records/fx/itemfx/lootsparkle02_mod_fx.dbr";  // not the game's rare record
    EXPECT_EQ(Beam(2), g.beams[2]);
    g.beams[2] = kRare;
    EXPECT_EQ(Beam(2), kGreen);
}

TEST(DoubleRareWeight, ScalesPositiveModifiersWithinZeroAndInt32Max) {
    struct Case {
        std::int32_t weight;
        std::int32_t modifier;
        std::int32_t expected;
    };
    const Case cases[] = {
        {7, 0, 7},
        {7, -3, 7},
        {-7, -3, -7},
        {0, 3, 0},
        {7, 1, 70},
        {7, 3, 210},
        {214748364, 1, 2147483640},
        {214748365, 1, INT32_MAX},
        {-7, 3, 0},
        {INT32_MIN, 1, 0},
        {INT32_MIN, INT32_MAX, 0},
        {1, 1 << 30, INT32_MAX},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleRareWeight(c.weight, c.modifier), c.expected) << c.weight << " x " << c.modifier;
}

}  // namespace
