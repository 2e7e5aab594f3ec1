// Seasonal content and the ambient creatures in the game, through Kelvane's hooks and its per-frame driver: the
// seasonal hat at one merchant, the pumpkin where a boss falls and the seasonal boss that comes at night to a player
// wearing the hat, all on 31 October only (the process's date, content/scenarios.cmake); and the ambient creatures
// of four levels, one try a visit. The tests of one process run in order, as the game goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "content/levels.h"
#include "content/markets.h"
#include "crucible/crucible.h"
#include "frames/game_frames.h"
#include "items/items.h"
#include "kills/kills_standin.h"
#include "objects/host_objects.h"
#include "pickup/pickup.h"
#include "potions/potions.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

constexpr const char* kSeasonalMarket = "records/creatures/npcs/merchants/merchanttbl_a02.dbr";
constexpr const char* kSeasonalTable = "marketStaticTable";
constexpr const char* kHat = "records/items/Halloween_Hat.dbr";
constexpr const char* kGoods = "records/items/gearhead/a01_head001.dbr";
constexpr const char* kGetEntities = "?GetEntities@Level@GAME@@";
constexpr int kBoss = 4;

void* Player() { return Standin_HostObjects()->player; }

uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

std::vector<std::string> Stock(const void* market) {
    std::vector<std::string> stock;
    char record[256];
    for (size_t i = 0; Standin_MarketStockRecord(market, i, record, sizeof record); ++i) stock.push_back(record);
    return stock;
}

void* StockedMarket(const char* record, const char* table) {
    void* market = Standin_NewMarket(record, table);
    Standin_AddMarketGoods(market, kGoods);
    return market;
}

// A session of play in a single-player game: the main player in a region, the first frame run.
void StartSession() {
    Standin_SetupFrames();
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_RunFrame(16);
}

// The main player's controller, made once: what the player's GetControllerId answers.
void* PlayerController() {
    static void* controller = Standin_NewPlayerController(Player());
    return controller;
}

// The main player wears the seasonal hat (or another item, or nothing) in equipment slot 7, as its controller tells.
void WearOnHead(const char* record) {
    void* controller = PlayerController();
    uint32_t id = 0;
    if (record != nullptr) Standin_NewItem("Armor", record, &id);
    Standin_SetResult("?GetEquipmentCtrl@ControllerCharacter@GAME@@", reinterpret_cast<uint64_t>(controller));
    Standin_SetResult("?GetItemId@EquipManager@GAME@@", id);
    Standin_SetObjectResult("?GetCombatManager@Character@GAME@@", Player(), reinterpret_cast<uint64_t>(controller));
}

// The game's endless dungeon: whether it exists and what it answers for every region.
constexpr const char* kIsRegionInDungeon = "?IsRegionInDungeon@EndlessDungeon_Generator@GAME@@";
void EndlessDungeon(bool exists, bool inside) {
    static unsigned char generator[64];
    Standin_SetResult("?GetDungeonGenerator@GameEngine@GAME@@", exists ? reinterpret_cast<uint64_t>(generator) : 0);
    Standin_SetResult(kIsRegionInDungeon, inside ? 1 : 0);
}

// The regions the endless dungeon was asked about since `from`, by id.
std::vector<uint64_t> DungeonQuestions(uint64_t from) {
    std::vector<uint64_t> ids;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strstr(e.name, kIsRegionInDungeon) != nullptr) ids.push_back(e.args[0]);
    return ids;
}

// Seconds of night until the seasonal boss comes, at one frame a second: the frame of the warning sound and of the
// spawn lines, 0 for none within `limit` frames.
struct NightRun {
    int warningAt = 0, spawnAt = 0;
    std::vector<std::string> warnings, spawns;
};
NightRun RunNight(int limit) {
    NightRun run;
    for (int frame = 1; frame <= limit && run.spawnAt == 0; ++frame) {
        const uint64_t from = Standin_JournalSize();
        Standin_RunFrame(1000);
        for (const std::string& sound : JournalNotes("sound", from)) {
            run.warnings.push_back(sound);
            run.warningAt = frame;
        }
        for (const std::string& line : JournalNotes("console line", from)) {
            run.spawns.push_back(line);
            run.spawnAt = frame;
        }
    }
    return run;
}

// A boss of `record` falls at (x, y, z) of `region` to the main player.
void KillBossAt(void* region, float x, float y, float z) {
    void* boss = Standin_NewMonster("records/creatures/enemies/boss_a.dbr", kBoss, 40, "tagNone", true);
    Standin_PlaceEntity(boss, region, x, y, z);
    Standin_SetObjectResult("?GetRegion@Entity@GAME@@", boss, reinterpret_cast<uint64_t>(region));
    Standin_KillMonster(boss, IdOf(Player()));
}

// What was put into the world since `from`: "created ..." and "placed ..." (content/levels.h), and "sound ...".
std::vector<std::string> WorldChanges(uint64_t from) {
    std::vector<std::string> changes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote &&
            (!std::strcmp(e.name, "created") || !std::strcmp(e.name, "placed") || !std::strcmp(e.name, "sound")))
            changes.push_back(std::string(e.name) + " " + e.text);
    return changes;
}

std::string At(float x, float y, float z) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return text;
}

// ---- the ambient creatures

// The player in `region` for `frames` frames: how many times its level was listed.
size_t Visit(void* region, int frames) {
    Standin_SetObjectResult("?GetRegion@Entity@GAME@@", Player(), reinterpret_cast<uint64_t>(region));
    void* level = nullptr;
    std::memcpy(&level, static_cast<const char*>(region) + standin::levels::kRegionLevel, sizeof level);
    const uint64_t from = Standin_JournalSize();
    for (int i = 0; i < frames; ++i) Standin_RunFrame(16);
    size_t listed = 0;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        listed += e.kind == kStandinGameCall && std::strstr(e.name, kGetEntities) != nullptr && e.self == level;
    return listed;
}

}  // namespace

// ---- 31 October

// The seasonal merchant's static table gets the hat once, randomized as a new item, after the game's own stock;
// a restock after a sell-out gets it again.
TEST(SeasonalMarket, TheHatJoinsTheSeasonalStockOnce) {
    void* market = StockedMarket(kSeasonalMarket, kSeasonalTable);
    const uint64_t from = Standin_JournalSize();
    Standin_RefreshMarket(market, 0);
    EXPECT_EQ(Stock(market), (std::vector<std::string>{kGoods, kHat}));
    EXPECT_EQ(JournalNotes("randomize", from), std::vector<std::string>{std::string(kHat) + "|flag 0"});
    Standin_RefreshMarket(market, 0);
    EXPECT_EQ(Stock(market), (std::vector<std::string>{kGoods, kHat}));
    Standin_SellOut(market);
    Standin_RefreshMarket(market, 0);
    EXPECT_EQ(Stock(market), (std::vector<std::string>{kGoods, kHat}));
}

TEST(SeasonalMarket, OtherMarketsKeepTheGamesStock) {
    struct Case {
        const char* record;
        const char* table;
        int type;
    } const cases[] = {
        {"records/creatures/npcs/merchants/merchanttbl_a03.dbr", kSeasonalTable, 0},
        {kSeasonalMarket, "marketRandomTable", 0},
        {kSeasonalMarket, kSeasonalTable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.table + " " + std::to_string(c.type));
        void* market = StockedMarket(c.record, c.table);
        Standin_RefreshMarket(market, c.type);
        EXPECT_EQ(Stock(market), std::vector<std::string>{kGoods});
    }
    // A market whose data the game has not made yet is left alone.
    void* unmade = Standin_NewMarket(nullptr, kSeasonalTable);
    Standin_RefreshMarket(unmade, 0);
    EXPECT_EQ(Standin_MarketStockCount(unmade), 0u);
}

// A boss falls: a pumpkin of four kinds turned and scaled by one draw where it fell, a candle below the three
// seasonal ones, an effect above, and a sound. Not in game mode 1.
TEST(SeasonalKills, APumpkinWhereABossFalls) {
    StartSession();
    void* field = Standin_NewLevelRegion("Levels/Field.lvl", 77);
    uint64_t from = Standin_JournalSize();
    KillBossAt(field, 10.0f, 2.0f, 30.0f);
    const std::vector<std::string> changes = WorldChanges(from);
    ASSERT_FALSE(changes.empty());
    std::smatch m;
    const std::string all = [&] {
        std::string text;
        for (const std::string& c : changes) text += c + "\n";
        return text;
    }();
    const std::regex pumpkin(
        "placed (records/seasons/halloween/halloween_pumpkin[123]|records/level art/farm&village/"
        "crops_pumpkinorangelarge01)\\.dbr\\|10\\.00,2\\.00,30\\.00\\|turn ([0-9.]+)\\|scale ([0-9.]+)\\|flags 01\n");
    ASSERT_TRUE(std::regex_search(all, m, pumpkin)) << all;
    const double turn = std::stod(m[2]);
    EXPECT_NEAR(std::stod(m[3]), 1.0 + turn, 0.011);
    const bool seasonal = m[1].str().find("halloween") != std::string::npos;
    const float effectY = (seasonal ? 2.0f - 0.25f : 2.0f) + static_cast<float>(turn);
    std::vector<std::string> expected;
    if (seasonal) expected.push_back("created records/level art/lights/light_candles3a_a01.dbr|10.00,1.75,30.00|turn 0.00");
    expected.push_back(m[0].str().substr(0, m[0].length() - 1));
    expected.push_back("created records/fx/itemfx/chestsphere01_loop_fx.dbr|" + At(10.0f, effectY, 30.0f) +
                       "|turn 0.00");
    expected.push_back("sound records/sounds/combatshared/spak_buff_electric.dbr volume ");
    ASSERT_EQ(changes.size(), expected.size()) << all;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(changes[i].substr(0, expected[i].size()), expected[i]) << all;
    EXPECT_NE(changes.back().find(" play 1,0"), std::string::npos) << all;  // no volume of its own

    Standin_CrucibleSetGameMode(1);
    from = Standin_JournalSize();
    KillBossAt(field, 10.0f, 2.0f, 30.0f);
    EXPECT_EQ(WorldChanges(from), std::vector<std::string>{});
    Standin_CrucibleSetGameMode(0);
}

// A boss that falls in the endless dungeon leaves no pumpkin: the dungeon is asked about the boss's region. Outside
// it, or with no dungeon at all, the pumpkin comes.
TEST(SeasonalKills, NoPumpkinInTheEndlessDungeon) {
    StartSession();
    void* depths = Standin_NewLevelRegion("Levels/Depths.lvl", 79);
    EndlessDungeon(true, true);
    uint64_t from = Standin_JournalSize();
    KillBossAt(depths, 10.0f, 2.0f, 30.0f);
    EXPECT_EQ(WorldChanges(from), std::vector<std::string>{});
    const std::vector<uint64_t> asked = DungeonQuestions(from);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 79u), asked.end());

    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "outside the dungeon" : "no dungeon");
        EndlessDungeon(exists, false);
        from = Standin_JournalSize();
        KillBossAt(depths, 10.0f, 2.0f, 30.0f);
        EXPECT_FALSE(WorldChanges(from).empty());
    }
}

// At night with the hat on, the warning sound about four seconds before the spawn lines of a seasonal boss and its
// quest proxy, a minute or up to a minute more into the night; daylight starts the count again.
TEST(SeasonalNight, TheBossComesAtNightToTheHat) {
    StartSession();
    WearOnHead(kHat);
    NightRun run = RunNight(125);
    ASSERT_NE(run.spawnAt, 0);
    EXPECT_GE(run.spawnAt, 61);
    EXPECT_EQ(run.spawnAt - run.warningAt, 4);
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_EQ(run.warnings[0].rfind("records/sounds/soundpak/spak_wipeout.dbr volume 3.00 ", 0), 0u) << run.warnings[0];
    EXPECT_NE(run.warnings[0].find("play 1,0"), std::string::npos) << run.warnings[0];
    ASSERT_EQ(run.spawns.size(), 2u);
    const std::regex spawn("game\\.spawn \"records/[^\"]+\\.dbr\"");
    for (const std::string& line : run.spawns) EXPECT_TRUE(std::regex_match(line, spawn)) << line;

    // Thirty seconds into the next night, a day: the night after it starts from nothing.
    for (int i = 0; i < 30; ++i) Standin_RunFrame(1000);
    Standin_SetResult("?GetIsDay@AmbianceManager@GAME@@", 1);
    Standin_RunFrame(1000);
    Standin_SetResult("?GetIsDay@AmbianceManager@GAME@@", 0);
    run = RunNight(125);
    EXPECT_GE(run.spawnAt, 61);

    // Another item on the head: no boss however long the night.
    WearOnHead(kGoods);
    EXPECT_EQ(RunNight(125).spawnAt, 0);
}

// Nothing comes, however long the night, to a player who is idle, hardcore, in game mode 1 or in the endless dungeon
// (asked for the player's region), nor while the game has no controller, equipment or combat manager for the player.
TEST(SeasonalNight, NoBossWhereTheSeasonHasNoPlace) {
    StartSession();
    WearOnHead(kHat);
    void* field = Standin_NewLevelRegion("Levels/Field.lvl", 78);
    Standin_SetObjectResult("?GetRegion@Entity@GAME@@", Player(), reinterpret_cast<uint64_t>(field));
    struct Case {
        const char* what;
        void (*set)(bool on);
    };
    const Case cases[] = {
        {"idle", [](bool on) { Standin_SetResult("?GetIdle@Engine@GAME@@", on); }},
        {"hardcore", [](bool on) { Standin_SetResult("?IsHardcore@Player@GAME@@", on); }},
        {"game mode 1", [](bool on) { Standin_CrucibleSetGameMode(on ? 1 : 0); }},
        {"endless dungeon", [](bool on) { EndlessDungeon(on, on); }},
        {"no controller",
         [](bool on) {
             Standin_SetObjectResult("?GetControllerId@Character@GAME@@", Player(),
                                     on ? 0x7777u : IdOf(PlayerController()));
         }},
        {"no equipment",
         [](bool on) {
             Standin_SetResult("?GetEquipmentCtrl@ControllerCharacter@GAME@@",
                               on ? 0 : reinterpret_cast<uint64_t>(PlayerController()));
         }},
        {"no combat manager",
         [](bool on) {
             Standin_SetObjectResult("?GetCombatManager@Character@GAME@@", Player(),
                                     on ? 0 : reinterpret_cast<uint64_t>(PlayerController()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        const uint64_t from = Standin_JournalSize();
        const NightRun run = RunNight(125);
        EXPECT_EQ(run.warningAt, 0);
        EXPECT_EQ(run.spawnAt, 0);
        if (std::string(c.what) == "endless dungeon") {
            const std::vector<uint64_t> asked = DungeonQuestions(from);
            EXPECT_FALSE(asked.empty());
            EXPECT_EQ(std::count(asked.begin(), asked.end(), 78u), static_cast<std::ptrdiff_t>(asked.size()));
        }
        c.set(false);
    }
    // The same night with nothing in the way: the boss comes.
    EXPECT_NE(RunNight(125).spawnAt, 0);
}

// Twenty seasonal bosses at most: after the twentieth none comes, however many nights; a frame with nothing in the
// hat's slot starts the count again. One frame of two minutes of night brings one boss.
TEST(SeasonalNight, TwentyBossesAtMostUntilTheHatsSlotIsEmpty) {
    StartSession();
    const auto bossesIn = [](int frames) {
        const uint64_t from = Standin_JournalSize();
        for (int i = 0; i < frames; ++i) Standin_RunFrame(120000);
        return JournalNotes("console line", from).size() / 2;  // the boss and its quest proxy
    };
    WearOnHead(nullptr);
    Standin_RunFrame(16);
    WearOnHead(kHat);
    EXPECT_EQ(bossesIn(25), 20u);
    const uint64_t from = Standin_JournalSize();
    EXPECT_EQ(bossesIn(5), 0u);
    EXPECT_EQ(JournalNotes("sound", from), std::vector<std::string>{}) << "no warning either";

    WearOnHead(kGoods);  // another item in the slot keeps the count
    Standin_RunFrame(16);
    WearOnHead(kHat);
    EXPECT_EQ(bossesIn(2), 0u);
    WearOnHead(nullptr);
    Standin_RunFrame(16);
    WearOnHead(kHat);
    EXPECT_EQ(bossesIn(2), 2u);
}

// ---- any day

// Each of the four levels gets one try a visit, however long the player stays; a visit ends in another level. The
// hippo comes by chance, then stays; with it there, a visit places nothing.
TEST(AmbientCreatures, OneTryAVisit) {
    StartSession();
    void* hippoLevel = Standin_NewLevelRegion("Levels/Region0A010.lvl", 10);
    void* elsewhere = Standin_NewLevelRegion("Levels/Region0B020.lvl", 20);
    const uint64_t from = Standin_JournalSize();
    std::vector<std::string> placed;
    int visits = 0;
    for (; visits < 60 && placed.empty(); ++visits) {
        EXPECT_EQ(Visit(hippoLevel, 6), 1u);
        EXPECT_EQ(Visit(elsewhere, 2), 0u);
        placed = WorldChanges(from);
    }
    ASSERT_EQ(placed, (std::vector<std::string>{
                          "placed records/creatures/ambient/Hippo.dbr|0.00,-2.50,5.29|turn 0.00|scale 3.00|flags 00"}));
    const uint64_t after = Standin_JournalSize();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Visit(hippoLevel, 4), 1u);
        EXPECT_EQ(Visit(elsewhere, 2), 0u);
    }
    EXPECT_EQ(WorldChanges(after), std::vector<std::string>{});
}

// The first act's small creature: one of its kinds, chosen once, created by chance where its kind sits; not while
// one of them is in the level.
TEST(AmbientCreatures, TheSmallCreatureOfTheFirstLevel) {
    void* first = Standin_NewLevelRegion("Levels/Region0A001.lvl", 1);
    void* elsewhere = Standin_NewLevelRegion("Levels/Region0B021.lvl", 21);
    const uint64_t from = Standin_JournalSize();
    std::vector<std::string> created;
    for (int visits = 0; visits < 60 && created.empty(); ++visits) {
        EXPECT_EQ(Visit(first, 4), 1u);
        Visit(elsewhere, 2);
        created = WorldChanges(from);
    }
    ASSERT_EQ(created.size(), 1u);
    const std::string sits = "|" + At(79.8f, 12.6f, 45.5f) + "|turn 0.00";
    const std::vector<std::string> kinds = {
        "created records/creature/ambient/squirrel01.dbr|" + At(79.8f, 12.535f, 45.5f) + "|turn 0.00",
        "created records/creature/ambient/seagull_sitting.dbr" + sits,
        "created records/creature/ambient/egyptbird_sitting01.dbr" + sits,
        "created records/creatures/ambient/Wandering_Turtle01.dbr|" + At(81.62f, 7.81f, 45.25f) + "|turn 0.00",
        "created records/creatures/ambient/Wandering_Turtle02.dbr|" + At(81.62f, 7.81f, 45.25f) + "|turn 0.00",
    };
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), created[0]), kinds.end()) << created[0];

    const uint64_t after = Standin_JournalSize();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Visit(first, 4), 1u);
        Visit(elsewhere, 2);
    }
    EXPECT_EQ(WorldChanges(after), std::vector<std::string>{});
}

// ---- an ordinary day

TEST(OrdinaryDay, NoSeasonalContent) {
    void* market = StockedMarket(kSeasonalMarket, kSeasonalTable);
    Standin_RefreshMarket(market, 0);
    EXPECT_EQ(Stock(market), std::vector<std::string>{kGoods});

    StartSession();
    void* field = Standin_NewLevelRegion("Levels/Field.lvl", 77);
    uint64_t from = Standin_JournalSize();
    KillBossAt(field, 10.0f, 2.0f, 30.0f);
    EXPECT_EQ(WorldChanges(from), std::vector<std::string>{});

    WearOnHead(kHat);
    from = Standin_JournalSize();
    EXPECT_EQ(RunNight(125).spawnAt, 0);
    EXPECT_EQ(JournalNotes("sound", from), std::vector<std::string>{});
}
