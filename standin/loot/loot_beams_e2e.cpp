// The coloured beams in the stand-in game with Kelvane's own database mounted, which a game process of Ashvale.exe
// cannot have yet: Kelvane's code is linked into this program (the game's modules imported, so they are mapped
// before its binders run, as in the game), its hooking layer lays the sparkle and beam replacements on the game's
// entries, and the game's own strings, on the game's heap, come back through them. Settings and the database flag
// are set here directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "gameplay/content.h"
#include "gameplay/loot_rules.h"
#include "hostapi/host_functions.h"
#include "loot/loot.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

const char* const kSparkle = "?Sparkle@Item@GAME@@IEAAX_N@Z";
const char* const kGetItemSparkleName =
    "?GetItemSparkleName@GameEngine@GAME@@QEAA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@"
    "W4ItemClassification@2@@Z";

const std::string kRare = "records/fx/itemfx/lootsparkle02_fx.dbr";
const std::string kGreen = "records/fx/itemfx/lootsparkle02_green_fx.dbr";
const std::string kLegendary = "records/fx/itemfx/lootsparkle04_fx.dbr";
const std::string kPurple = "records/fx/itemfx/lootsparkle04_purple_fx.dbr";

template <class Fn>
Fn GameExport(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"Game.dll"), name));
}

class LootBeamsInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_SetupGame(nullptr);
        const std::vector<HookRow> rows =
            HookRowsReplacing(HookTable(), &host::GameEngine::GetItemSparkleName, &host::Item::Sparkle);
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(AttachHookRows(rows, HookSettings{}, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
    }
    void SetUp() override {
        LootBeam = true;
        OwnDatabaseLoaded = true;
        DoubleRareSparkle = false;
    }
    void TearDown() override { EXPECT_EQ(Standin_HeapForeignFrees(), 0u); }

    // The beam the game shows for an item of `classification`: its string built by the game, maybe replaced by
    // Kelvane, read and freed as the game would.
    std::string Beam(int classification) {
        alignas(8) unsigned char result[32];
        const auto sparkleName = GameExport<void* (*)(void*, void*, int)>(kGetItemSparkleName);
        EXPECT_EQ(sparkleName(Standin_HostObjects()->gameEngine, result, classification), result);
        char text[128];
        Standin_LootTakeString(result, text, sizeof text);
        return text;
    }

    // An item of the object manager with these affix classifications starts to sparkle.
    void Sparkle(int prefix, int suffix, uint64_t sparkleState = 0) {
        static uint32_t id = 0x29000;
        void* item = Standin_AddObject("Item", ++id);
        ASSERT_NE(item, nullptr);
        Standin_SetObjectName(item, "records/items/gearaccessories/rings/a01_ring001.dbr");
        std::memcpy(static_cast<char*>(item) + standin::loot::kItemSparkleState, &sparkleState, sizeof sparkleState);
        Standin_SetResult("?GetPrefixClassification@Item@GAME@@", static_cast<uint64_t>(prefix));
        Standin_SetResult("?GetSuffixClassification@Item@GAME@@", static_cast<uint64_t>(suffix));
        const uint64_t before = Standin_JournalCount(kStandinGameCall, kSparkle);
        GameExport<void (*)(void*, bool)>(kSparkle)(item, true);
        EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kSparkle), before + 1);
    }
};

TEST_F(LootBeamsInTheGame, EntriesCarryTheHooks) {
    for (const char* name : {kSparkle, kGetItemSparkleName})
        EXPECT_EQ(*GameExport<const unsigned char*>(name), 0xE9) << name;
}

TEST_F(LootBeamsInTheGame, LegendaryIsPurpleWithTheSettingAndTheOwnDatabase) {
    struct Case {
        bool lootBeam;
        bool ownDatabase;
        const std::string& legendary;
    };
    const Case cases[] = {{true, true, kPurple}, {true, false, kLegendary}, {false, true, kLegendary}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lootBeam) + std::to_string(c.ownDatabase));
        LootBeam = c.lootBeam;
        OwnDatabaseLoaded = c.ownDatabase;
        EXPECT_EQ(Beam(4), c.legendary);
        EXPECT_EQ(Beam(3), "records/fx/itemfx/lootsparkle03_fx.dbr");
        EXPECT_EQ(Beam(0), "");
    }
}

TEST_F(LootBeamsInTheGame, DoubleRaresShowGreenOncePerSparkle) {
    Sparkle(2, 2);
    EXPECT_EQ(Beam(2), kGreen);
    EXPECT_EQ(Beam(2), kRare);
    Sparkle(2, 2);
    EXPECT_EQ(Beam(4), kPurple);  // other classifications leave the note
    EXPECT_EQ(Beam(3), "records/fx/itemfx/lootsparkle03_fx.dbr");
    EXPECT_EQ(Beam(2), kGreen);
    Sparkle(2, 2);
    Sparkle(2, 2);  // one note, however many sparkles
    EXPECT_EQ(Beam(2), kGreen);
    EXPECT_EQ(Beam(2), kRare);
    Sparkle(2, 2);
    LootBeam = false;  // the note waits while the beam is off
    EXPECT_EQ(Beam(2), kRare);
    LootBeam = true;
    EXPECT_EQ(Beam(2), kGreen);
}

TEST_F(LootBeamsInTheGame, OnlyTheFirstSparkleOfADoubleRareLeavesANote) {
    struct Case {
        int prefix;
        int suffix;
        uint64_t sparkleState;
    };
    const Case cases[] = {{2, 1, 0}, {1, 2, 0}, {4, 4, 0}, {0, 0, 0}, {2, 2, 1}, {2, 2, 0x100000000ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prefix) + "/" + std::to_string(c.suffix) + " " + std::to_string(c.sparkleState));
        Sparkle(c.prefix, c.suffix, c.sparkleState);
        EXPECT_EQ(Beam(2), kRare);
    }
    // No item: only the game's function runs.
    const uint64_t before = Standin_JournalCount(kStandinGameCall, kSparkle);
    GameExport<void (*)(void*, bool)>(kSparkle)(nullptr, false);
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, kSparkle), before + 1);
    EXPECT_EQ(Beam(2), kRare);
}

}  // namespace
