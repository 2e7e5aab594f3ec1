// Kelvane's damage statistics in the stand-in game, read from the inside. Kelvane's code is linked into this
// program (the game's modules are imported, so they are mapped before Kelvane's binders run, as in the game); its
// own hooking layer lays the combat and frame replacements on the game's functions, and the game's own combat and
// frames run through them. The statistics, and the lines the info boxes will print of them, are read directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "import_patch.h"
#include "overlay/combat.h"
#include "overlay/damage_lines.h"
#include "overlay/damage_stats.h"
#include "overlay/name_tables.h"
#include "runtime/standin_runtime.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

std::atomic<int> g_gameFrames{0};
std::atomic<bool> g_shiftHeld{false};
GameString g_areaTag;
alignas(16) unsigned char g_region[0x100];

SHORT WINAPI ScriptedKeyState(int key) { return key == VK_SHIFT && g_shiftHeld ? static_cast<SHORT>(0x8000) : 0; }

}  // namespace

// The game's per-frame function, as the game's executable has it (this program stands in for the executable).
extern "C" __attribute__((noipa)) void Standin_OverlayGameFrame(void*, std::uint64_t) { g_gameFrames.fetch_add(1); }

namespace {

std::uint32_t IdOf(const void* object) { return host::Object::GetObjectId(static_cast<const GAME::Object*>(object)); }

using Lines = std::vector<std::wstring>;

Lines Print(void (*append)(const InfoLineWriter&)) {
    Lines lines;
    wchar_t buffer[1024];
    append(InfoLineWriter{buffer, [](void* list, std::wstring_view line) { static_cast<Lines*>(list)->emplace_back(line); },
                          &lines});
    return lines;
}

class DamageStatsInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // Start-up's search finds the lookup in the game's code; the frame function is this program's.
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        host::GameFrame = reinterpret_cast<decltype(host::GameFrame)>(&Standin_OverlayGameFrame);
        SetRelaxed(SessionFirstFrameFlag, false);  // the session has begun: these are its frames
        ASSERT_NE(PatchImport(GetModuleHandleW(nullptr), "user32.dll", "GetAsyncKeyState",
                              reinterpret_cast<void*>(&ScriptedKeyState)),
                  nullptr);
        const std::vector<HookRow> rows =
            HookRowsReplacing(HookTable(), &host::GameFrame, &host::CombatManager::ApplyDamage,
                              &host::CombatManager::TakeAttack, &host::IsGameTimePaused);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(AttachHookRows(rows, HookSettings{}, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
    }

    void SetUp() override {
        Standin_JournalClear();
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
        StartRollClock(1000);
        TrainingDummyFlag = false;
        SetRelaxed(ResetDamageStatsFlag, false);
        InfoBoxVisible = HudVisible = true;
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = true;
        CollapseDealtDpsList = CollapsePetsDpsList = CollapseIncomingDpsList = false;
        AvgDamageMeasurement = 5;
        InfoBoxTexts[8] = L"Dealt DPS";
        InfoBoxTexts[10] = L"Targets";
        InfoBoxTexts[11] = L"Incoming DPS";
        InfoBoxTexts[12] = L"Pets DPS";
        CombatAttributeTypeNames[5] = L"{^C}Cold";
        CombatAttributeTypeNames[6] = L"{^O}Fire";
        CombatAttributeTypeNames[8] = L"{^Z}Lightning";
        CombatAttributeTypeNames[9] = L"{^M}Vitality";
        DamageToHealthLabel = L"Damage to Health";
        ShowDetailedDPS_fontColorW = L"{^1}";
        ShowDetailedDPSTotal_fontColorW = L"{^2}";
        ShowDetailedDPSHighest_fontColorW = L"{^3}";
        ShowDetailedDPSPets_fontColorW = L"{^4}";
        ShowDetailedDPSPetsTotal_fontColorW = L"{^5}";
        ShowDetailedDPSPetsHighest_fontColorW = L"{^6}";
        ShowDetailedIncomingDamage_fontColorW = L"{^7}";
        ShowDetailedIncomingDamageTotal_fontColorW = L"{^8}";
        ShowDetailedIncomingDamageHighest_fontColorW = L"{^9}";

        player = Standin_HostObjects()->player;
        Standin_MakeCombatant(player, 10000);
        Standin_SetPets(player, nullptr, 0);
        me = IdOf(player);
        g_areaTag.assign("tagMapValley");
        g_shiftHeld = false;
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(player));
        Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
        Standin_SetResult("?GetAreaNameTag@Engine@GAME@@", reinterpret_cast<uint64_t>(&g_areaTag));
        Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
        Standin_SetResult("?GetActionState@Character@GAME@@", 0);
        Standin_SetResult("?IsGameTimePaused@GAME@@", 0);
        Frame(1000, 0);  // the process's first frame starts the roll clock
        StartRollClock(1000);
    }

    // One frame of the game at frame count `count`; 80 ms make every frame a rebuild tick.
    static void Frame(std::uint32_t count, int elapsedMs = 80) {
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", count);
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", static_cast<uint64_t>(elapsedMs));
        Standin_OverlayGameFrame(Standin_HostObjects()->frame, 0);
    }

    static void* Monster(const char* record = "records/creatures/enemies/ghoul.dbr") {
        return Standin_NewCombatant("Monster", record, 1e9);
    }

    void* player = nullptr;
    std::uint32_t me = 0;
};

}  // namespace

TEST_F(DamageStatsInTheGame, TheGamesCombatMakesTheLinesAfterARoll) {
    for (const char* name : {"?ApplyDamage@CombatManager@GAME@@QEAA_NMAEBVPlayStatsDamageType@2@W4CombatAttributeType@2@AEBV?$vector@I@mem@@@Z",
                             "?TakeAttack@CombatManager@GAME@@QEAA_NAEAVParametersCombat@2@AEAVSkillManager@2@AEAVCharacterBio@2@@Z"})
        EXPECT_TRUE(Hooked(name)) << name;
    void* a = Monster();
    void* b = Monster();
    void* pet = Monster("records/creatures/pets/wolf.dbr");
    const std::uint32_t petId = IdOf(pet);
    Standin_SetPets(player, &petId, 1);
    const std::uint64_t applied = Standin_DamageApplications();

    EXPECT_TRUE(Standin_Hit(a, me, 100, 5));
    EXPECT_TRUE(Standin_Hit(b, me, 300, 5));
    EXPECT_TRUE(Standin_Hit(a, me, 50, 8));
    EXPECT_TRUE(Standin_Hit(a, petId, 40, 6));
    EXPECT_TRUE(Standin_Hit(player, IdOf(a), 25, 9));
    Standin_SetCombatRules(a, 0, 100, false);
    EXPECT_TRUE(Standin_Attack(a, me, 240));
    Standin_SetCombatRules(b, 0, 50, false);
    EXPECT_TRUE(Standin_Attack(b, petId, 60));
    EXPECT_EQ(Standin_DamageApplications() - applied, 5u);  // the game applied every hit

    Frame(1060);  // a second of frames at 60 per second: not yet
    EXPECT_EQ(DamageStatistics.Dealt.TotalLastSecond, 0.0f);
    Frame(1061);
    EXPECT_EQ(Print(&AppendDealtDamageLines),
              (Lines{L"{^1}Dealt DPS: {^w}450 {^1}Targets: 2 {^2}(225) {^3}[225]",
                     L"{^1} {^C}Cold: {^w}0 {^2}(200) {^3}[200]",
                     L"{^1} {^Z}Lightning: {^w}0 {^2}(25) {^3}[25]",
                     L"{^1} Damage to Health: {^w}0 {^2}(240) {^3}[240] {^3}<240>"}));
    EXPECT_EQ(Print(&AppendPetDamageLines),
              (Lines{L"{^4}Pets DPS: {^w}40 {^4}Targets: 1 {^5}(40) {^6}[40]",
                     L"{^4} {^O}Fire {^w}0 {^5}(40) {^6}[40]",
                     L"{^4} Damage to Health {^w}0 {^5}(30) {^6}[30] {^6}<30>"}));
    // The boxes printed the incoming headline on each rebuild tick: the one before the roll raised its best from
    // that second's 25.
    EXPECT_EQ(Print(&AppendIncomingDamageLines),
              (Lines{L"{^7}Incoming DPS: {^w}0 {^8}(25) {^9}[25]", L"{^7}> {^M}Vitality: {^w}0 {^8}(25) {^9}[25]"}));

    // What the game refuses counts nothing: a dead monster, a monster that takes no damage, no combat manager.
    void* dead = Monster();
    Standin_SetLife(dead, 0, standin::kDead);
    void* stone = Monster();
    Standin_SetCombatRules(stone, 0, 0, true);
    EXPECT_FALSE(Standin_Hit(dead, me, 100, 5));
    EXPECT_FALSE(Standin_Hit(stone, me, 100, 5));
    EXPECT_FALSE(Standin_Hit(nullptr, me, 100, 5));
    EXPECT_EQ(Standin_DamageApplications() - applied, 7u);  // the hit without a manager never reached the game
    EXPECT_EQ(DamageStatistics.Dealt.DamageThisSecond[5], 0.0f);
    EXPECT_EQ(DamageStatistics.Dealt.TargetIds.size(), 0);
}

TEST_F(DamageStatsInTheGame, TheDummyAtHomeAveragesAndShiftThereClearsItsBests) {
    g_areaTag.assign("tagMapHomestead");
    Frame(1000, 0);  // the area is known from the next frame on
    void* dummy = Monster("records/creatures/enemies/special/trainingdummy.dbr");
    for (std::uint32_t second = 1; second <= 5; ++second) {
        EXPECT_TRUE(Standin_Hit(dummy, me, 500, 5));
        Frame(1000 + 61 * second);
    }
    EXPECT_TRUE(TrainingDummyFlag.load());
    EXPECT_EQ(DamageStatistics.DummyAverageTotal, 500.0f);
    EXPECT_EQ(Print(&AppendDealtDamageLines),
              (Lines{L"{^1}Dealt DPS: {^w}500 {^1}Targets: 1 {^2}(500) {^3}[500] Avg: 500",
                     L"{^1} {^C}Cold: {^w}0 {^2}(500) {^3}[500] Avg: 500"}));

    g_shiftHeld = true;
    Frame(1400, 16);  // every frame, not only on rebuild ticks
    EXPECT_EQ(DamageStatistics.DealtBestAverage[5], 0.0f);
    EXPECT_EQ(DamageStatistics.DummyBestAverageTotal, 0.0f);
    EXPECT_EQ(DamageStatistics.DummyBestAverageText[0], L'\0');

    // Elsewhere Shift clears nothing, and a hit on the same record is no dummy hit.
    DamageStatistics.DealtBestAverage[5] = 400;
    g_areaTag.assign("tagMapValley");
    Frame(1401, 16);
    EXPECT_EQ(DamageStatistics.DealtBestAverage[5], 400.0f);
    EXPECT_TRUE(Standin_Hit(dummy, me, 500, 5));
    EXPECT_FALSE(TrainingDummyFlag.load());
}

TEST_F(DamageStatsInTheGame, AResetRequestEmptiesTheRowsUntilTheNextHit) {
    void* a = Monster();
    Standin_Hit(a, me, 100, 5);
    Frame(1061);
    EXPECT_EQ(Print(&AppendDealtDamageLines).size(), 2u);
    SetRelaxed(ResetDamageStatsFlag, true);  // as the settings window's button does
    Frame(1062);
    EXPECT_FALSE(Relaxed(ResetDamageStatsFlag));
    EXPECT_EQ(Print(&AppendDealtDamageLines), (Lines{L"{^1}Dealt DPS: {^w}100 {^1}Targets: 1 {^2}(100) {^3}[100]"}));
    Standin_Hit(a, me, 10, 5);
    EXPECT_EQ(Print(&AppendDealtDamageLines)[1], L"{^1} {^C}Cold: {^w}10 {^2}(100) {^3}[100]");
}

// A game thread deals damage as fast as it can while the main thread runs frames that roll every time.
TEST_F(DamageStatsInTheGame, AThreadHammeringApplyDamageWhileFramesRollLosesNoHit) {
    constexpr int kHits = 20000;
    std::vector<void*> monsters;
    for (int i = 0; i < 50; ++i) monsters.push_back(Monster());
    const std::uint64_t applied = Standin_DamageApplications();
    std::atomic<bool> done{false};
    std::thread hammer([&] {
        for (int i = 0; i < kHits; ++i) Standin_Hit(monsters[i % monsters.size()], me, 1.0f, 5);
        done = true;
    });
    double total = 0;
    std::int32_t mostTargets = 0;
    std::uint32_t count = 1000;
    int rolls = 0;
    for (bool last = false; !last; ++rolls) {
        last = done.load();
        Frame(count += 61);
        total += DamageStatistics.Dealt.TotalLastSecond;
        mostTargets = std::max(mostTargets, DamageStatistics.Dealt.TargetCount);
        Standin_JournalClear();  // the journal keeps every game call; the hits would fill it
    }
    hammer.join();
    EXPECT_EQ(Standin_DamageApplications() - applied, static_cast<std::uint64_t>(kHits));
    EXPECT_EQ(total, kHits);
    EXPECT_LE(mostTargets, 50);
    EXPECT_GT(rolls, 1);
}
