// Kelvane's rule tweaks in the stand-in game, read from the inside. Kelvane's code is linked into this program
// (the game's modules are imported, so they are mapped before Kelvane's binders run, as in the game); its hooking
// layer lays the rule replacements on the game's entries, and each is called through its entry as the game calls
// it, with its setting on and off.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "e2e_support.h"
#include "gameplay/rule_tweaks.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "loot/loot.h"
#include "objects/host_objects.h"
#include "rules/rules.h"
#include "rules/rules_api.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

// Imported from the game's modules; its answer becomes MainAppObject for the whole suite.
extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

template <class Fn>
Fn Entry(const wchar_t* module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(module), name));
}
template <class Fn>
Fn GameEntry(const char* name) {
    return Entry<Fn>(L"game.dll", name);
}
// Decorated names of the game's exports. Each also keys the journal of the game's own body, which
// Calls and LastCall look up.
const char* const kCharJitter = "?Jitter@CharAttribute@GAME@@IEAAMMMAEAVRandomUniform@2@@Z";
const char* const kSkillJitter = "?Jitter@SkillAttribute@GAME@@IEAAMMMAEAVRandomUniform@2@@Z";
const char* const kDamageJitter = "?Jitter@DamageAttributeAbs@GAME@@MEAAMMMAEAVRandomUniform@2@@Z";
const char* const kInitialUpdate = "?InitialUpdate@Character@GAME@@UEAAXXZ";
const char* const kBalanceUpdate = "?GameBalanceUpdate@GameEngineInboundInterface@GAME@@UEAAXH@Z";
const char* const kSetBalance = "?SetGameBalanceLevel@GameEngine@GAME@@QEAAXI@Z";
const char* const kAdjustValue = "?AdjustValue@FactionPack@GAME@@QEAAXW4FactionType@2@M_N@Z";
const char* const kExperience = "?HandleExperienceNotification@GameEngine@GAME@@QEAAXIII@Z";
const char* const kTick = "?Tick@TickManager@GAME@@QEAAXXZ";
const char* const kLevelLimits = "?GetLevelLimits@GameEngine@GAME@@QEBA_NIIAEAI00@Z";
const char* const kDesignerLimits = "?SetDesignerLimits@Proxy@GAME@@IEAAXXZ";
const char* const kCrit = "?RegisterCombatTextCrit@Player@GAME@@UEAAMM@Z";
const char* const kLight = "?GetLightDirection@DayNightCycle@GAME@@QEAA?AVVec3@2@M_N@Z";
const char* const kCaps[] = {"?CapAttackSpeed@Player@GAME@@UEBAMM@Z", "?CapRunSpeed@Player@GAME@@UEBAMM@Z",
                             "?CapSpellCastSpeed@Player@GAME@@UEBAMM@Z"};

// How many times the game's own body of `name` ran. A hook that skips the original leaves this
// count unchanged.
uint64_t Calls(const char* name) { return Standin_JournalCount(kStandinGameCall, name); }

// The most recent journalled call of `name`, or a zeroed entry when none was recorded.
StandinEntry LastCall(const char* name) {
    const std::vector<StandinEntry> calls = JournalCalls(name);
    return calls.empty() ? StandinEntry{} : calls.back();
}

// The game's own roll of `value` that moves the generator from `state` (rules/game_rules.cpp).
float GameRoll(float value, float percent, uint32_t state) {
    // Same steps as the game's Roll. ParkMillerNext(1) is 16807, so GameRoll(10, 20, 1) is 10 *
    // (0.8 + 0.4 * 7.8e-6), just above 8.
    const uint32_t next = ParkMillerNext(state);
    const float p = percent * 0.01f;
    return value * (1.0f - p + 2.0f * p * (static_cast<float>(next) / 2147483647.0f));
}

// One game and one set of hooks serve the whole suite. Each test starts from a cleared journal and
// with the runtime flags off.
class RulesInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // Start-up's search finds the attribute roll in the game's code.
        host::AttributeJitter = reinterpret_cast<decltype(host::AttributeJitter)>(&Standin_AttributeJitter);
        // Every setting that decides whether a row attaches is turned on, so each row's condition
        // holds. The runtime flags set in SetUp and in the tests then decide what each replacement
        // does.
        HookSettings every;
        every.CorpsePersist = every.SetCPUAffinity = every.MaxRollItemStats = true;
        every.DisableKilledHeroExpNotification = every.DisableFactionRepNotification = true;
        every.RemoveAttackSpeedCap = every.RemoveRunSpeedCap = every.RemoveSpellCastSpeedCap = true;
        every.CrucibleModActive = true;
        every.ModName = "B19";
        every.CritStyleScaleFactor = 1.5f;
        // The hook table narrowed to the rows of these 17 targets; the size check catches a target
        // with no row.
        const std::vector<HookRow> rows = HookRowsReplacing(
            HookTable(), &host::Character::InitialUpdate, &host::Engine::Initialize, &host::CharAttribute::Jitter,
            &host::SkillAttribute::Jitter, &host::DamageAttributeAbs::Jitter, &host::AttributeJitter,
            &host::GameEngine::HandleExperienceNotification, &host::FactionPack::AdjustValue,
            &host::GameEngineInboundInterface::GameBalanceUpdate, &host::Proxy::SetDesignerLimits,
            &host::GameEngine::GetLevelLimits, &host::Player::CapAttackSpeed, &host::Player::CapRunSpeed,
            &host::Player::CapSpellCastSpeed, &host::TickManager::Tick, &host::DayNightCycle::GetLightDirection,
            &host::Player::RegisterCombatTextCrit);
        ASSERT_EQ(rows.size(), 17u);
        for (const HookRow& row : rows) ASSERT_TRUE(RowAttaches(row, every)) << row.name;
        ASSERT_EQ(AttachHookRows(rows, every, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
    }

    // Flags the replacements read are reset, so no test sees another's. The game reports mode 0,
    // which is not survival, and single player (1) unless a test sets otherwise.
    void SetUp() override {
        Standin_JournalClear();
        MaxLevel200 = MaxLevel200EasyMode = MaxRollItemStats = CorpsePersist = RemoveEnvironmentDamage = false;
        DisableKilledHeroExpNotification = DisableFactionRepNotification = false;
        CritStyleScaleFactor = 1.5f;
        Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 0);
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    }
};

// Each rule entry of game.dll and engine.dll, and the roll found by pattern, must carry a hook.
TEST_F(RulesInTheGame, EveryRuleEntryCarriesAHook) {
    for (const char* name : {kCharJitter, kSkillJitter, kDamageJitter, kInitialUpdate, kBalanceUpdate, kAdjustValue,
                             kExperience, kTick, kLevelLimits, kDesignerLimits, kCrit, kCaps[0], kCaps[1], kCaps[2]})
        EXPECT_TRUE(Hooked(GameEntry<const void*>(name))) << name;
    for (const char* name : {standin::rules::kEngineInitialize, kLight})
        EXPECT_TRUE(Hooked(Entry<const void*>(L"engine.dll", name))) << name;
    EXPECT_TRUE(Hooked(reinterpret_cast<const void*>(&Standin_AttributeJitter)));
}

TEST_F(RulesInTheGame, SingleValueRollsAreTheBestWithTheSettingAndTheGamesWithout) {
    using Jitter = float (*)(void* self, float value, float percent, void* generator);
    alignas(16) static unsigned char attribute[64];
    for (const char* name : {kCharJitter, kSkillJitter, kDamageJitter}) {
        const auto jitter = GameEntry<Jitter>(name);
        struct Case {
            bool maxRoll;
            float value, percent;
            uint32_t state;
            float result;
            bool gameRolls;
        };
        // With max roll on, the best roll comes back rounded up: 10 by 20 % gives 12, and 2 gives
        // 2.4, which becomes 3. The game's body still runs once and moves the generator. A value
        // of 0, a percent of 0 or generator state 0 return the value untouched, without reaching
        // the game or moving the state. With the setting off, the game's own roll is the answer.
        const Case cases[] = {
            {true, 10, 20, 1, 12, true},
            {true, 2, 20, 77, 3, true},
            {false, 10, 20, 1, GameRoll(10, 20, 1), true},
            {true, 0, 20, 1, 0, false},
            {true, 10, 0, 1, 10, false},
            {true, 10, 20, 0, 10, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.value) + (c.maxRoll ? " max" : ""));
            MaxRollItemStats = c.maxRoll;
            // A plain u32 is a whole generator, since its first field is the state.
            uint32_t generator = c.state;
            const uint64_t before = Calls(name);
            EXPECT_FLOAT_EQ(jitter(attribute, c.value, c.percent, &generator), c.result);
            EXPECT_EQ(Calls(name) - before, c.gameRolls ? 1u : 0u);
            EXPECT_EQ(generator, c.gameRolls ? ParkMillerNext(c.state) : c.state);  // the game's roll moved it
        }
    }
}

// The attribute roll is replaced whole. RollValues computes the expected floats from the same
// start state and setting.
TEST_F(RulesInTheGame, TheAttributeRollIsKelvanesWhole) {
    alignas(16) unsigned char attribute[64] = {};
    float values[3];
    // The begin and end pointers the roll reads at kAttributeValues, framing the three floats.
    float* range[2] = {values, values + 3};
    std::memcpy(attribute + standin::rules::kAttributeValues, range, sizeof range);
    for (const bool maxRoll : {false, true}) {
        SCOPED_TRACE(maxRoll);
        MaxRollItemStats = maxRoll;
        // Values are reset on each pass because the roll writes them in place.
        values[0] = 10;
        values[1] = 50;
        values[2] = 2.5f;
        uint32_t generator = 1;
        Standin_AttributeJitter(attribute, 20, &generator);
        float expected[] = {10, 50, 2.5f};
        uint32_t state = 1;
        // state comes back moved as the replacement moved the generator, and is then compared with
        // it.
        RollValues(expected, expected + 3, 20, state, maxRoll);
        EXPECT_EQ(std::vector<float>(values, values + 3), std::vector<float>(expected, expected + 3));
        EXPECT_EQ(generator, state);
        if (maxRoll) {
            // With max roll, 10 and 50 by 20 % reach at least 12 and 60 once rounded up.
            EXPECT_GE(std::ceil(values[0]), 12.0f);
            EXPECT_GE(std::ceil(values[1]), 60.0f);
        }
    }
    EXPECT_EQ(Calls("AttributeJitter"), 0u);  // the game's own roll never runs
}

TEST_F(RulesInTheGame, CorpsesStayOutsideSurvival) {
    const auto initialUpdate = GameEntry<void (*)(void*)>(kInitialUpdate);
    struct Case {
        const char* what;
        bool setting;
        uint64_t mode;
        const char* record;
        const char* tag;
        const char* effect;
        const char* seen;
    };
    // As the cases show, a monster's Dissolve becomes Corpse while Burn stays. A breakable barrel
    // keeps its effect, but a breakable whose record is a gazer becomes Corpse even from Burn.
    // Survival mode 1 and the setting off leave every effect alone.
    const Case cases[] = {
        {"a monster", true, 0, "records/creatures/enemies/boss01.dbr", "tagBoss", "Dissolve", "Corpse"},
        {"a breakable", true, 0, "records/creatures/enemies/barrel.dbr", "tagBreakableBarrel", "Dissolve",
         "Dissolve"},
        {"a breakable gazer", true, 0, "records/creatures/enemies/gazer_01.dbr", "tagBreakableGazer", "Burn",
         "Corpse"},
        {"another effect", true, 0, "records/creatures/enemies/boss01.dbr", "tagBoss", "Burn", "Burn"},
        {"survival", true, 1, "records/creatures/enemies/boss01.dbr", "tagBoss", "Dissolve", "Dissolve"},
        {"setting off", false, 0, "records/creatures/enemies/gazer_01.dbr", "tagBoss", "Dissolve", "Dissolve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CorpsePersist = c.setting;
        Standin_SetResult("?GetGameMode@GameEngine@GAME@@", c.mode);
        void* character = Standin_RulesNewCharacter("Monster", c.record, c.tag, c.effect);
        ASSERT_NE(character, nullptr);
        // Only notes written after this point count, so earlier characters' notes do not mix in.
        const uint64_t from = Standin_JournalSize();
        initialUpdate(character);
        // The game's InitialUpdate journals the effect it sees, so the replacement has changed it
        // before the body runs.
        EXPECT_EQ(JournalNotes("initial update", from), std::vector<std::string>{c.seen});
        char effect[32];
        // The change stays on the character, not only in what the game's body was handed.
        Standin_LootReadString(character, standin::rules::kCharacterDeathEffect, effect, sizeof effect);
        EXPECT_STREQ(effect, c.seen);
    }
}

TEST_F(RulesInTheGame, BalanceLevels) {
    alignas(16) static unsigned char inbound[64];
    const auto update = GameEntry<void (*)(void*, int)>(kBalanceUpdate);
    struct Case {
        bool easy;
        uint64_t single;
        int asked, passed;
    };
    // Easy mode in single player lowers the level handed to the game: 5 becomes 3 and 9 becomes 4.
    // In multiplayer, or with the setting off, the asked level passes unchanged.
    for (const Case& c : {Case{true, 1, 5, 3}, Case{true, 1, 9, 4}, Case{true, 0, 9, 9}, Case{false, 1, 5, 5}}) {
        MaxLevel200EasyMode = c.easy;
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", c.single);
        update(inbound, c.asked);
        const StandinEntry call = LastCall(kBalanceUpdate);
        // The game's body was reached on the same inbound object it was called on.
        EXPECT_EQ(call.self, inbound);
        EXPECT_EQ(static_cast<int>(call.args[0]), c.passed) << c.easy << c.single << c.asked;
    }

    // The settings window's change, applied at the game's next frame by the game's difficulty.
    struct Applied {
        bool easy;
        uint64_t single, difficulty;
        int level;  // -1: none set
    };
    // In single player with easy mode, difficulty 1 gives level 3 and difficulty 7 gives level 1.
    // Without easy mode, difficulty 2 gives 9. In multiplayer no level is set at all.
    for (const Applied& a : {Applied{true, 1, 1, 3}, Applied{false, 1, 2, 9}, Applied{true, 1, 7, 1},
                             Applied{true, 0, 2, -1}}) {
        MaxLevel200EasyMode = a.easy;
        Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", a.single);
        Standin_SetResult("?GetGameDifficulty@GameEngine@GAME@@", a.difficulty);
        const uint64_t before = Calls(kSetBalance);
        // A request, then serving it, in this order, as the settings window's change and the
        // game's next frame would.
        RequestGameBalanceLevel();
        ServeGameBalanceRequest();
        ASSERT_EQ(Calls(kSetBalance) - before, a.level < 0 ? 0u : 1u);
        if (a.level >= 0) {
            EXPECT_EQ(static_cast<int>(LastCall(kSetBalance).args[0]), a.level);
        }
    }
}

TEST_F(RulesInTheGame, NotificationsOff) {
    alignas(16) static unsigned char pack[64];
    const auto adjust = GameEntry<void (*)(void*, int, float, bool)>(kAdjustValue);
    const auto experience = GameEntry<void (*)(void*, unsigned, unsigned, unsigned)>(kExperience);
    void* gameEngine = Standin_HostObjects()->gameEngine;
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off);
        DisableFactionRepNotification = DisableKilledHeroExpNotification = off;
        // Faction 3 by 250: the game's body always runs with both values kept, and only its third
        // argument, a flag, turns false when the setting is on.
        adjust(pack, 3, 250.0f, true);
        const StandinEntry call = LastCall(kAdjustValue);
        EXPECT_EQ(call.args[0], 3u);
        EXPECT_EQ(JournalDouble(call, 1), 250.0);
        EXPECT_EQ(call.args[2], off ? 0u : 1u);

        const uint64_t before = Calls(kExperience);
        experience(gameEngine, 7, 8, 9);
        // Experience notifications are dropped whole when the setting is on, and the game's body
        // is not reached.
        ASSERT_EQ(Calls(kExperience) - before, off ? 0u : 1u);
        if (!off) {
            // On the engine the game called it on, with its three numbers.
            const StandinEntry e = LastCall(kExperience);
            EXPECT_EQ(e.self, gameEngine);
            EXPECT_EQ(std::vector<uint64_t>(e.args, e.args + 3), (std::vector<uint64_t>{7, 8, 9}));
        }
    }
}

TEST_F(RulesInTheGame, SpeedsTicksLevelsAndCriticalHits) {
    void* player = Standin_HostObjects()->player;
    // With the caps removed, each cap answers its input of 7.25 untouched, and the game's own cap
    // never runs.
    for (const char* name : kCaps) {
        const auto cap = GameEntry<float (*)(void*, float)>(name);
        EXPECT_EQ(cap(player, 7.25f), 7.25f) << name;
        EXPECT_EQ(Calls(name), 0u) << name;
    }

    const auto tick = GameEntry<void (*)(void*)>(kTick);
    for (const bool off : {false, true}) {
        // With environment damage removed, the tick manager's own Tick is skipped; otherwise it
        // runs once per call.
        RemoveEnvironmentDamage = off;
        const uint64_t before = Calls(kTick);
        tick(Standin_HostObjects()->world);
        EXPECT_EQ(Calls(kTick) - before, off ? 0u : 1u);
    }

    const auto limits = GameEntry<bool (*)(const void*, unsigned, unsigned, unsigned*, unsigned*, unsigned*)>(
        kLevelLimits);
    const auto designer = GameEntry<void (*)(void*)>(kDesignerLimits);
    // The player's level, 63, is what the proxy's limit takes with MaxLevel200.
    Standin_SetResult("?GetPlayerLevel@GameInfo@GAME@@", 63);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        MaxLevel200 = on;
        unsigned first = 0, second = 0, third = 0;
        // Only the second limit depends on the setting: 200 with it, and STANDIN_MAX_LEVEL
        // without. The first and third stay 1 and 2.
        EXPECT_TRUE(limits(Standin_HostObjects()->gameEngine, 4, 2, &first, &second, &third));
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(second, on ? 200u : STANDIN_MAX_LEVEL);
        EXPECT_EQ(third, 2u);
        // A fresh proxy on each pass, its limit 0 from static storage, so the value read is what
        // SetDesignerLimits wrote.
        void* proxy = Standin_RulesNewProxy();
        designer(proxy);
        uint32_t level;
        std::memcpy(&level, static_cast<char*>(proxy) + standin::rules::kProxyLevelLimit, sizeof level);
        EXPECT_EQ(level, on ? 63u : STANDIN_PROXY_LEVEL);
    }

    const auto crit = GameEntry<float (*)(void*, float)>(kCrit);
    // The number of a critical hit is scaled by CritStyleScaleFactor: 10 gives 15, then 20.
    for (const float factor : {1.5f, 2.0f}) {
        CritStyleScaleFactor = factor;
        EXPECT_FLOAT_EQ(crit(player, 10.0f), 10.0f * factor);
    }
}

TEST_F(RulesInTheGame, TheSunOfB19) {
    using Light = GAME::Vec3* (*)(void* cycle, GAME::Vec3* result, float hour, bool flag);
    const auto light = Entry<Light>(L"engine.dll", kLight);
    // A zeroed cycle with dawn, dusk and four angles at the game's offsets. LightDirection gives
    // the expected vector from the same inputs.
    alignas(16) unsigned char cycle[0x40] = {};
    const float dawn = 6, dusk = 18;
    const float angles[4] = {0.5f, 0.2f, -0.7f, 0.4f};
    std::memcpy(cycle + standin::rules::kDayNightHourA, &dawn, sizeof dawn);
    std::memcpy(cycle + standin::rules::kDayNightHourB, &dusk, sizeof dusk);
    std::memcpy(cycle + standin::rules::kDayNightAngles, angles, sizeof angles);
    // Hours outside one day, negative and NaN included, must still give a finite direction equal
    // to the expected one.
    for (const float hour : {0.0f, 6.0f, 12.0f, 23.5f, 48.0f, -1.0f, NAN}) {
        SCOPED_TRACE(hour);
        GAME::Vec3 result{9, 9, 9};
        // The entry returns the result pointer it was given, and the game's own GetLightDirection
        // is never reached.
        EXPECT_EQ(light(cycle, &result, hour, true), &result);
        const GAME::Vec3 expected = LightDirection(dawn, dusk, angles, hour);
        EXPECT_EQ(result.x, expected.x);
        EXPECT_EQ(result.y, expected.y);
        EXPECT_EQ(result.z, expected.z);
        EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.y) && std::isfinite(result.z));
    }
    EXPECT_EQ(Calls(kLight), 0u);
}

TEST_F(RulesInTheGame, TheEngineStartsOnTheProcessorsItMayUse) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    ASSERT_TRUE(Standin_StartEngine());
    // No argument fault is noted, since every argument arrived as passed.
    EXPECT_EQ(JournalNotes(standin::rules::kEngineInitialize), std::vector<std::string>{});
    char mask[32];
    // Standin_StartEngine binds its thread to one processor, yet the expected mask seen inside the
    // engine is the process mask cut to its low 16 bits. The hook's log reports the affinity set.
    std::snprintf(mask, sizeof mask, "0x%llx", static_cast<unsigned long long>(process & 0xFFFF));
    EXPECT_EQ(JournalNotes("engine initialize"), std::vector<std::string>{mask});
    EXPECT_EQ(JournalNotes("internal log"), std::vector<std::string>{"2|5|CPU Affinity set!"});
}

// The engine's check of its start's arguments, through Kelvane's hook: each one passed otherwise is named, in a
// register or on the stack, and the engine's answer, false, comes back.
TEST_F(RulesInTheGame, AnArgumentOfTheEnginesStartPassedOtherwiseIsNamed) {
    // The seven arguments of Engine::Initialize, so a case can change one or two and keep the rest
    // right.
    struct Start {
        void* engine;
        void* instance;
        float gamma;
        const char* commandLine;
        int width, height;
        double frameSeconds;
    };
    const Start right{GetEngine(),          GetModuleHandleW(nullptr), STANDIN_ENGINE_GAMMA,        GetCommandLineA(),
                      STANDIN_ENGINE_WIDTH, STANDIN_ENGINE_HEIGHT,     STANDIN_ENGINE_FRAME_SECONDS};
    const auto with = [&](auto change) {
        Start s = right;
        change(s);
        return s;
    };
    // The expected fault note: the name and the argument's raw bits in hex. memcpy fills the low
    // bytes of a zeroed 64-bit value. gamma is given as the double 1.0 because the check records a
    // float's double bits.
    const auto fault = [](const char* name, auto value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        char text[64];
        std::snprintf(text, sizeof text, "%s = 0x%llx", name, static_cast<unsigned long long>(bits));
        return std::string(text);
    };
    const double halfFrame = STANDIN_ENGINE_FRAME_SECONDS / 2;
    // A command line other than GetCommandLineA's, so its pointer differs; +otherLine turns the
    // array into that pointer.
    static const char otherLine[] = "-windowed";
    struct Case {
        Start start;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {right, {}},
        {with([](Start& s) { s.engine = nullptr; }), {fault("engine", uint64_t{0})}},
        {with([](Start& s) { s.gamma = 1.0f; }), {fault("gamma", 1.0)}},
        {with([](Start& s) { s.commandLine = otherLine; }), {fault("commandLine", +otherLine)}},
        {with([](Start& s) { std::swap(s.width, s.height); }),
         {fault("width", uint64_t{STANDIN_ENGINE_HEIGHT}), fault("height", uint64_t{STANDIN_ENGINE_WIDTH})}},
        {with([&](Start& s) { s.frameSeconds = halfFrame; }), {fault("frameSeconds", halfFrame)}},
    };
    using Initialize = bool (*)(void* engine, void* instance, float gamma, const char* commandLine, int width,
                                int height, double frameSeconds);
    const auto initialize = Entry<Initialize>(L"engine.dll", standin::rules::kEngineInitialize);
    // The call must go through the hook, which hands the arguments on to the engine's check.
    ASSERT_TRUE(Hooked(reinterpret_cast<const void*>(initialize)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.faults));
        const uint64_t from = Standin_JournalSize();
        const Start& a = c.start;
        // The engine answers true only when no fault is expected.
        EXPECT_EQ(initialize(a.engine, a.instance, a.gamma, a.commandLine, a.width, a.height, a.frameSeconds),
                  c.faults.empty());
        EXPECT_EQ(JournalNotes(standin::rules::kEngineInitialize, from), c.faults);
    }
}

}  // namespace
