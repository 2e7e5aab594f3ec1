// The loot rules where the stand-in game cannot take them: beam records of another origin than the game's, and the
// double-rare weight over the whole range of weights and modifiers. Everything else runs in the game
// (standin/scenarios/loot_scenario.cpp, standin/loot/loot_beams_e2e.cpp).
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

// Records of another origin (a mod's, say) keep their colour, and the note waits for the game's own rare record.
TEST_F(LootBeams, OnlyTheGamesOwnRecordsChangeColour) {
    g.beams[4] = "records/fx/itemfx/lootsparkle04_mod_fx.dbr";
    EXPECT_EQ(Beam(4), g.beams[4]);
    Sparkle(2, 2);
    g.beams[2] = "records/fx/itemfx/lootsparkle02_mod_fx.dbr";
    EXPECT_EQ(Beam(2), g.beams[2]);
    g.beams[2] = kRare;
    EXPECT_EQ(Beam(2), kGreen);
    // So does it while the own database is missing.
    Sparkle(2, 2);
    OwnDatabaseLoaded = false;
    EXPECT_EQ(Beam(2), kRare);
    OwnDatabaseLoaded = true;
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
