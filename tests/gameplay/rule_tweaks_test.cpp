// The rule tweaks: the roll arithmetic, the balance table, corpses and the sun's direction as plain functions, and
// each replacement with its setting on and off against a scripted game. The game's own answers to them are
// checked in the stand-in (standin/scenarios/rules_scenario.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "../../standin/import_patch.h"
#include "argument_probe.h"
#include "gameplay/rule_tweaks.h"
#include "hostapi/game/character.h"
#include "hostapi/game/day_night_cycle.h"
#include "hostapi/game/jitter_attribute.h"
#include "hostapi/game/proxy.h"
#include "hostapi/game/random_uniform.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

namespace {

// Float pi, so that elevations such as pi / 2 and pi - 0.2 compare in the same precision as the
// results.
constexpr float kPi = std::numbers::pi_v<float>;

// Seeds the generator with 1 and steps it 10000 times, keeping the first ten states; the first is
// 16807 because 1 × 16807 mod (2^31 - 1) is 16807.
TEST(RuleMath, ParkMillerMinimalStandard) {
    std::uint32_t state = 1;
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 10000; ++i) {
        state = ParkMillerNext(state);
        if (i < 10) first.push_back(state);
    }
    EXPECT_EQ(first, (std::vector<std::uint32_t>{16807, 282475249, 1622650073, 984943658, 1144108930, 470211272,
                                                 101027544, 1457850878, 1458777923, 2007237709}));
    EXPECT_EQ(state, 1043618065u);  // the generator's published check value
    // The largest state, 2^31 - 2, is -1 modulo 2^31 - 1, so the next state is 2147483647 - 16807
    // = 2147466840.
    EXPECT_EQ(ParkMillerNext(2147483646), 2147466840u);
}

// From the cases, the best roll is value × (1 + percent / 100) rounded up: 2 by 20 % is 2.4 and
// gives 3, 7 by 0.1 % gives 8, and -10 gives -12, so a negative value scales away from zero.
TEST(RuleMath, BestRollAddsThePercentageAtLeastOne) {
    struct Case {
        float value, percent, best;
    };
    const Case cases[] = {{10, 20, 12}, {2, 20, 3}, {0.3f, 20, 1}, {100, 15, 115}, {-10, 20, -12}, {7, 0.1f, 8},
                          {1e30f, 50, 1.5e30f}};
    // EXPECT_FLOAT_EQ allows a few units in the last place, which the 1.5e30 case needs.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(MaxRollValue(c.value, c.percent), c.best) << c.value << " " << c.percent;
}

TEST(RuleMath, RollsStayWithinThePercentageAndTheBestRollIsReached) {
    // One roll per value: the generator moves on once per value.
    float values[] = {10, 50};
    std::uint32_t state = 1;
    // Rolls 10 and 50 by 20 % without the best roll, starting from state 1.
    RollValues(values, values + 2, 20, state, false);
    // 282475249 is the second state after 1, so two values advance the generator exactly twice.
    EXPECT_EQ(state, 282475249u);
    // Each roll lies in [value × 0.8, value × 1.2): 10 gives [8, 12) and 50 gives [40, 60).
    EXPECT_GE(values[0], 8.0f);
    EXPECT_LT(values[0], 12.0f);
    EXPECT_GE(values[1], 40.0f);
    EXPECT_LT(values[1], 60.0f);

    // The best roll: each value ends at a roll that rounds up to value + its share (or a larger one seen before
    // it), still within the percentage.
    const float start[] = {10, 50, 33};
    const float target[] = {12, 60, 39};
    float best[] = {10, 50, 33};
    state = 1;
    // With the best roll on, values are rerolled until they reach their target, so the generator
    // may move more than once per value.
    RollValues(best, best + 3, 20, state, true);
    for (int i = 0; i < 3; ++i) {
        // Rounding up lets a roll just under the exact target count; the upper bound keeps it
        // inside the 20 %, for example below 39.6 for 33.
        EXPECT_GE(std::ceil(best[i]), target[i]) << start[i];
        EXPECT_LT(best[i], start[i] * 1.2f) << start[i];
    }
}

TEST(RuleMath, AnUnreachableBestRollStopsAfter101RollsWithTheLargest) {
    // Every roll of 200 lies above 100 and is cut to it: 101 rolls, each as large as the first.
    float above[] = {200};
    std::uint32_t state = 1;
    // 200 by 10 % rolls between 180 and 220, all above the cut of 100, so the best roll of 220 is
    // never reached.
    RollValues(above, above + 1, 10, state, true);
    std::uint32_t expected = 1;
    // The generator is expected to have stepped exactly 101 times before the roll gives up.
    for (int i = 0; i < 101; ++i) expected = ParkMillerNext(expected);
    EXPECT_EQ(above[0], 100.0f);
    EXPECT_EQ(state, expected);

    // 95 by 20 %: only rolls of at least 100 / 95 reach the cut, and none the best roll of 114. The value is the
    // cut, and the generator is left where the first roll that reached it left it.
    float cut[] = {95};
    state = 1;
    RollValues(cut, cut + 1, 20, state, true);
    expected = 1;
    const float p = 0.2f;
    // The loop repeats the roll: the state is scaled to a fraction, and times 2p minus p plus 1 it
    // becomes a factor in [0.8, 1.2). For 95 the factor must be at least 100 / 95, about 1.053, to
    // reach the cut, and the loop stops at the first state that does.
    do {
        expected = ParkMillerNext(expected);
    } while (((static_cast<float>(expected) * 4.6566129e-10f * 2 * p) - p + 1.0f) * 95.0f < 100.0f);
    EXPECT_EQ(cut[0], 100.0f);
    EXPECT_EQ(state, expected);
}

// Per the cases, difficulties 0, 1 and 2 give levels 1, 5 and 9; any other difficulty, up to
// 0xFFFFFFFF, gives 1. Easy mode turns 5 into 3 and 9 into 4.
TEST(RuleMath, BalanceLevels) {
    struct Case {
        std::uint32_t difficulty;
        std::uint32_t normal, easy;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 5, 3}, Case{2, 9, 4}, Case{3, 1, 1}, Case{0xFFFFFFFF, 1, 1}}) {
        EXPECT_EQ(GameBalanceLevel(c.difficulty, false), c.normal) << c.difficulty;
        EXPECT_EQ(GameBalanceLevel(c.difficulty, true), c.easy) << c.difficulty;
    }
    // EasyBalanceLevel changes only 5 and 9; every other value, negative ones included, passes
    // through unchanged.
    for (const auto& [asked, easy] : {std::pair{5, 3}, std::pair{9, 4}, std::pair{1, 1}, std::pair{3, 3},
                                      std::pair{4, 4}, std::pair{-5, -5}})
        EXPECT_EQ(EasyBalanceLevel(asked), easy) << asked;
}

// Each case pairs a description tag, a death effect and a record path with whether a corpse stays.
// "dissolve" and "Dissolve2" give none, so the effect is compared exactly and by case, and the
// barrel's tag alone keeps no corpse.
TEST(RuleMath, Corpses) {
    struct Case {
        const char* tag;
        const char* effect;
        const char* record;
        bool corpse;
    };
    const Case cases[] = {
        {"tagFoo", "Dissolve", "records/creatures/enemies/boss01.dbr", true},
        {"tagBreakableBarrel", "Dissolve", "records/creatures/enemies/barrel.dbr", false},
        {"tagBreakableX", "Dissolve", "records/creatures/enemies/gazer_01.dbr", true},
        {"tagFoo", "Burn", "records/creatures/enemies/gazer_big.dbr", true},
        {"tagFoo", "Burn", "records/creatures/enemies/boss01.dbr", false},
        {"tagFoo", "dissolve", "records/creatures/enemies/boss01.dbr", false},
        {"tagFoo", "Dissolve2", "records/creatures/enemies/gazer", false},
        {"", "Dissolve", "", true},
    };
    // The tag and effect are streamed so that a failing case can be found.
    for (const Case& c : cases) EXPECT_EQ(LeavesCorpse(c.tag, c.effect, c.record), c.corpse) << c.tag << " " << c.effect;
}

struct Direction {
    float elevation, azimuth;
};
// Reads a light vector back as two angles: the elevation is the angle from the -x axis and the
// azimuth is the angle of (y, -z). This lets each case be stated as the angles it should reach.
Direction Angles(const GAME::Vec3& v) {
    return {std::acos(-v.x), std::atan2(v.y, -v.z)};
}

TEST(RuleMath, TheSunFollowsTheHourThroughBothPhases) {
    // Per the cases, angles[0] is the day's azimuth and angles[1] its elevation at dawn; angles[2]
    // and angles[3] are the same for the night.
    const float angles[4] = {0.5f, 0.2f, -0.7f, 0.4f};
    struct Case {
        const char* what;
        float dawn, dusk, hour;
        float elevation, azimuth;
    };
    // In the day the elevation runs linearly from angles[1] to pi - angles[1]. At noon on a 6 to
    // 18 day the fraction is 0.5, so 0.2 + (pi - 0.4) × 0.5 = pi / 2. At 3 o'clock, 9 of the 12
    // night hours have passed, giving 0.4 + (pi - 0.8) × 0.75.
    const Case cases[] = {
        {"dawn", 6, 18, 6, 0.2f, 0.5f},
        {"noon", 6, 18, 12, kPi / 2, 0.5f},
        {"dusk", 6, 18, 18, kPi - 0.2f, 0.5f},
        {"the night's middle", 6, 18, 0, kPi / 2, -0.7f},
        {"night before dawn", 6, 18, 3, 0.4f + (kPi - 0.8f) * 0.75f, -0.7f},
        {"a day over midnight", 18, 6, 0, kPi / 2, 0.5f},
        {"no phases", 6, 6, 13, 0.2f, 0.5f},
        {"a day of no length", 24, 0, 12, 0.4f + (kPi - 0.8f) * 0.25f, -0.7f},
        {"a night of no length", 0, 24, 30, 0.2f, 0.5f},
        {"an hour in neither phase", 6, 18, 60, 0.2f, 0.5f},
        {"a negative hour", 6, 18, -30, 0.2f, 0.5f},
        {"no hour", 6, 18, NAN, 0.2f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GAME::Vec3 v = LightDirection(c.dawn, c.dusk, angles, c.hour);
        // Hours outside both phases, negative hours and NaN must still give a finite vector; the
        // cases expect the dawn direction for them.
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        const Direction d = Angles(v);
        EXPECT_NEAR(d.elevation, c.elevation, 1e-5f);
        EXPECT_NEAR(d.azimuth, c.azimuth, 1e-5f);
        // The direction is a unit vector in every case.
        EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
    }
    // With no phases the light never moves.
    const GAME::Vec3 fixed = LightDirection(9, 9, angles, 0);
    for (float hour = 0; hour <= 24; hour += 0.5f) {
        const GAME::Vec3 v = LightDirection(9, 9, angles, hour);
        EXPECT_EQ(v.x, fixed.x);
        EXPECT_EQ(v.y, fixed.y);
        EXPECT_EQ(v.z, fixed.z);
    }
}

// ---- the replacements against a scripted game

struct Game {
    // Each fake appends one line to calls, so each test compares the exact sequence and arguments
    // of the game functions it reached.
    std::vector<std::string> calls;
    bool singlePlayer = true;
    std::uint32_t difficulty = 0;
    std::uint32_t gameMode = 0;
    bool hasGameInfo = true;
    std::uint32_t playerLevel = 77;
    // The mask the fake GetProcessAffinityMask reports for both the process and the system.
    DWORD_PTR processMask = 0x3;
    bool affinityFails = false;
    // Every mask passed to SetThreadAffinityMask, in call order.
    std::vector<DWORD_PTR> affinityMasks;
} g;

// One aligned block split into four addresses 8 bytes apart, so the engine, game engine, game info
// and receiver pointers are all distinct. The fakes here only compare them and never read through
// them.
alignas(16) unsigned char g_objects[64];
auto* const g_engine = reinterpret_cast<GAME::Engine*>(g_objects);
auto* const g_gameEngine = reinterpret_cast<GAME::GameEngine*>(g_objects + 8);
auto* const g_gameInfo = reinterpret_cast<GAME::GameInfo*>(g_objects + 16);
auto* const g_self = reinterpret_cast<void*>(g_objects + 24);

// Prints each number with %g, so 12.5 reads "12.5" and 1.0 reads "1". An expected line built from
// literals therefore matches one built from the hook's floats.
std::string Text(const char* name, std::initializer_list<double> values) {
    std::string out = name;
    for (double v : values) {
        char number[32];
        std::snprintf(number, sizeof number, " %g", v);
        out += number;
    }
    return out;
}

// Clearing hasGameInfo makes the game report no game info, the case where the proxy's level must
// be left alone.
GAME::GameInfo* FakeGameInfo(GAME::Engine*) { return g.hasGameInfo ? g_gameInfo : nullptr; }
bool FakeSinglePlayer(const GAME::GameInfo*) { return g.singlePlayer; }
std::uint32_t FakeDifficulty(GAME::GameEngine*) { return g.difficulty; }
std::uint32_t FakeGameMode(GAME::GameEngine*) { return g.gameMode; }
std::uint32_t FakePlayerLevel(const GAME::GameInfo*) { return g.playerLevel; }
void FakeSetBalance(GAME::GameEngine* self, std::uint32_t level) {
    EXPECT_EQ(self, g_gameEngine);
    g.calls.push_back(Text("set balance", {double(level)}));
}
void FakeBalanceUpdate(GAME::GameEngineInboundInterface* self, std::int32_t level) {
    EXPECT_EQ(static_cast<void*>(self), g_self);
    g.calls.push_back(Text("balance update", {double(level)}));
}
void FakeAdjust(GAME::FactionPack* self, GAME::FactionType faction, float amount, bool notify) {
    EXPECT_EQ(static_cast<void*>(self), g_self);
    g.calls.push_back(Text("adjust", {double(faction), amount, double(notify)}));
}
void FakeExperience(GAME::GameEngine* self, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    EXPECT_EQ(static_cast<void*>(self), g_self);  // the engine it was called on, whatever else is cached
    g.calls.push_back(Text("experience", {double(a), double(b), double(c)}));
}
// Advances the generator once, like a real roll, and returns 90 % of the value. That is why "the
// game's roll" of 10 expects 9.
float FakeJitter(std::uint32_t kind, float value, float percent, GAME::RandomUniform& generator) {
    generator.state = ParkMillerNext(generator.state);
    g.calls.push_back(Text("jitter", {double(kind), value, percent}));
    return value * 0.9f;
}
// The kinds 1, 2 and 3 name which of the three jitter functions was reached.
float FakeCharJitter(GAME::CharAttribute*, float v, float p, GAME::RandomUniform& r) { return FakeJitter(1, v, p, r); }
float FakeSkillJitter(GAME::SkillAttribute*, float v, float p, GAME::RandomUniform& r) { return FakeJitter(2, v, p, r); }
float FakeDamageJitter(GAME::DamageAttributeAbs*, float v, float p, GAME::RandomUniform& r) {
    return FakeJitter(3, v, p, r);
}
// Records the death effect as the game would see it on entry, which shows whether the hook
// replaced it before the call.
void FakeInitialUpdate(GAME::Character* character) {
    g.calls.push_back("initial update " + std::string(character->deathEffectName.view()));
}
void FakeTick(GAME::TickManager*) { g.calls.push_back("tick"); }
// Echoes the position and difficulty into the first and third outputs and sets the second to 85.
// It fails for position 0, so the test can check that the game's failure comes back unchanged.
bool FakeLevelLimits(const GAME::GameEngine*, std::uint32_t position, std::uint32_t difficulty, std::uint32_t& first,
                     std::uint32_t& second, std::uint32_t& third) {
    first = position;
    second = 85;
    third = difficulty;
    return position != 0;
}
// Always sets 10, so every proxy case starts from the game's own answer.
void FakeDesignerLimits(GAME::Proxy* proxy) { proxy->levelLimit = 10; }
// Doubles the value, so with a scale of 1.5 a crit of 4 must come back as 4 × 2 × 1.5 = 12.
float FakeCrit(GAME::Player*, float value) { return value * 2; }
bool FakeInitialize(GAME::Engine* engine) {
    EXPECT_EQ(engine, g_engine);
    g.calls.push_back("initialize");
    return true;
}
void FakeLog(const GAME::Engine* engine, GAME::LogPriority priority, std::uint32_t channel, const char* text) {
    EXPECT_EQ(engine, g_engine);
    g.calls.push_back(Text("log", {double(priority), double(channel)}) + " " + text);
}
// Both masks are set to the configured one, so the cases control exactly which processors the hook
// sees.
BOOL WINAPI FakeProcessMask(HANDLE, PDWORD_PTR process, PDWORD_PTR system) {
    *process = g.processMask;
    *system = g.processMask;
    return TRUE;
}
DWORD_PTR WINAPI FakeThreadMask(HANDLE, DWORD_PTR mask) {
    g.affinityMasks.push_back(mask);
    // SetThreadAffinityMask reports failure with 0, which is how the "refused" case is produced.
    return g.affinityFails ? 0 : 1;
}

// Points every host function the hooks call at the fakes above and resets the scripted game and
// all settings before each test.
class RuleHooks : public testing::Test {
protected:
    void SetUp() override {
        // Import patching lasts for the whole process, so the two kernel32 imports are redirected
        // only once, in the first test to run.
        static bool patched = false;
        if (!patched) {
            patched = true;
            const HMODULE self = GetModuleHandleW(nullptr);
            ASSERT_NE(PatchImport(self, "kernel32.dll", "GetProcessAffinityMask",
                                  reinterpret_cast<void*>(&FakeProcessMask)),
                      nullptr);
            ASSERT_NE(PatchImport(self, "kernel32.dll", "SetThreadAffinityMask",
                                  reinterpret_cast<void*>(&FakeThreadMask)),
                      nullptr);
        }
        // Characters' GameString fields allocate through the game allocator, so it must be set
        // before the corpse test builds them.
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::gEngine = &engine_;
        host::gGameEngine = &gameEngine_;
        host::Engine::GetGameInfo = &FakeGameInfo;
        host::GameInfo::GetIsSinglePlayer = &FakeSinglePlayer;
        host::GameInfo::GetPlayerLevel = &FakePlayerLevel;
        host::GameEngine::GetGameDifficulty = &FakeDifficulty;
        host::GameEngine::GetGameMode = &FakeGameMode;
        host::GameEngine::SetGameBalanceLevel = &FakeSetBalance;
        host::GameEngineInboundInterface::GameBalanceUpdate = &FakeBalanceUpdate;
        host::FactionPack::AdjustValue = &FakeAdjust;
        host::GameEngine::HandleExperienceNotification = &FakeExperience;
        host::CharAttribute::Jitter = &FakeCharJitter;
        host::SkillAttribute::Jitter = &FakeSkillJitter;
        host::DamageAttributeAbs::Jitter = &FakeDamageJitter;
        host::Character::InitialUpdate = &FakeInitialUpdate;
        host::TickManager::Tick = &FakeTick;
        host::GameEngine::GetLevelLimits = &FakeLevelLimits;
        host::Proxy::SetDesignerLimits = &FakeDesignerLimits;
        host::Player::RegisterCombatTextCrit = &FakeCrit;
        host::Engine::Initialize = &FakeInitialize;
        host::Engine::InternalLog = &FakeLog;
        // Starts each test with a fresh scripted game: single player, difficulty and mode 0,
        // player level 77, two processors.
        g = Game{};
        MaxLevel200 = MaxLevel200EasyMode = MaxRollItemStats = CorpsePersist = RemoveEnvironmentDamage = false;
        DisableKilledHeroExpNotification = DisableFactionRepNotification = false;
        CritStyleScaleFactor = 1.0f;
    }
    // Resets every setting the tests touched, so later tests in the process see them off.
    void TearDown() override {
        MaxLevel200 = MaxLevel200EasyMode = MaxRollItemStats = CorpsePersist = RemoveEnvironmentDamage = false;
        DisableKilledHeroExpNotification = DisableFactionRepNotification = false;
        CritStyleScaleFactor = 1.0f;
    }

    GAME::Engine* engine_ = g_engine;
    GAME::GameEngine* gameEngine_ = g_gameEngine;
};

using Calls = std::vector<std::string>;

TEST_F(RuleHooks, SingleValueJittersRollTheGamesWayThenTheBest) {
    struct Case {
        const char* what;
        float value, percent;
        std::uint32_t state;
        bool maxRoll;
        float result;
        bool gameRolls;
    };
    // gameRolls says whether the game's jitter must run. With the best roll on, the game still
    // rolls once and its result is then replaced. With a zero value, a zero percentage or a state
    // of 0, the game is not called and the value comes back as it was.
    const Case cases[] = {
        {"max roll", 10, 20, 1, true, 12, true},
        {"max roll of a small value", 2, 20, 1, true, 3, true},
        {"the game's roll", 10, 20, 1, false, 9, true},
        {"no value", 0, 20, 1, true, 0, false},
        {"no percentage", 10, 0, 1, true, 10, false},
        {"no generator", 10, 20, 0, true, 10, false},
    };
    // Dispatches kinds 0 to 2 to the three single-value hooks, so every case runs against all
    // three.
    auto jitter = [](std::size_t kind, float value, float percent, GAME::RandomUniform& generator) {
        switch (kind) {
            case 0: return Hook_CharAttribute_Jitter(static_cast<GAME::CharAttribute*>(g_self), value, percent, generator);
            case 1: return Hook_SkillAttribute_Jitter(static_cast<GAME::SkillAttribute*>(g_self), value, percent, generator);
            default:
                return Hook_DamageAttributeAbs_Jitter(static_cast<GAME::DamageAttributeAbs*>(g_self), value, percent,
                                                      generator);
        }
    };
    for (const Case& c : cases) {
        for (std::size_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(kind + 1));
            g.calls.clear();
            MaxRollItemStats = c.maxRoll;
            GAME::RandomUniform generator{c.state};
            EXPECT_FLOAT_EQ(jitter(kind, c.value, c.percent, generator), c.result);
            const Calls rolled{Text("jitter", {double(kind + 1), c.value, c.percent})};
            EXPECT_EQ(g.calls, c.gameRolls ? rolled : Calls{});
            // The generator moves exactly once when the game rolls and not at all otherwise.
            EXPECT_EQ(generator.state, c.gameRolls ? ParkMillerNext(c.state) : c.state);
        }
    }
}

TEST_F(RuleHooks, TheAttributeRollReplacesTheGamesWhole) {
    // Zeroed storage for the attribute; only its value range is filled in.
    alignas(16) unsigned char bytes[sizeof(GAME::JitterAttribute)] = {};
    auto* attribute = reinterpret_cast<GAME::JitterAttribute*>(bytes);
    float values[] = {10, 50};
    struct Case {
        const char* what;
        float percent;
        std::uint32_t state;
        bool hasValues;
        bool rolls;
    };
    const Case cases[] = {{"rolled", 20, 1, true, true},
                          {"no percentage", 0, 1, true, false},
                          {"a negative percentage", -5, 1, true, false},
                          {"no generator", 20, 0, true, false},
                          {"no values", 20, 1, false, false}};
    for (const bool maxRoll : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (maxRoll ? ", max roll" : ""));
            MaxRollItemStats = maxRoll;
            values[0] = 10;
            values[1] = 50;
            attribute->valuesBegin = values;
            attribute->valuesEnd = values + (c.hasValues ? 2 : 0);
            GAME::RandomUniform generator{c.state};
            // The hook rolls the values itself instead of calling the game, as the call list is
            // not checked and the expected values come from RollValues.
            Hook_Jitter(attribute, c.percent, &generator);
            float expected[] = {10, 50};
            std::uint32_t state = c.state;
            // Repeats the same roll on a copy from the same starting state, so the values and the
            // final state must match exactly.
            if (c.rolls) RollValues(expected, expected + 2, c.percent, state, maxRoll);
            EXPECT_EQ(values[0], expected[0]);
            EXPECT_EQ(values[1], expected[1]);
            EXPECT_EQ(generator.state, state);
            // A 20 % roll cannot leave 10 or 50 unchanged, while every case that does not roll
            // leaves both as they were.
            EXPECT_EQ(c.rolls, values[0] != 10 && values[1] != 50);
        }
    }
    Hook_Jitter(nullptr, 20, nullptr);  // nothing to roll
}

TEST_F(RuleHooks, BalanceLevels) {
    struct Case {
        bool easy, single;
        std::int32_t asked, passed;
    };
    // The easy mapping applies only with easy mode on in single player: 5 becomes 3 and 9 becomes
    // 4. Otherwise the asked level reaches the game unchanged.
    const Case cases[] = {{true, true, 5, 3}, {true, true, 9, 4},   {true, true, 1, 1},
                          {true, false, 5, 5}, {false, true, 9, 9}, {false, false, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.easy << c.single << c.asked);
        g.calls.clear();
        MaxLevel200EasyMode = c.easy;
        g.singlePlayer = c.single;
        Hook_GameEngineInboundInterface_GameBalanceUpdate(static_cast<GAME::GameEngineInboundInterface*>(g_self),
                                                          c.asked);
        EXPECT_EQ(g.calls, Calls{Text("balance update", {double(c.passed)})});
    }

    // Applied from the settings window's request at the next frame, in single player only.
    struct Applied {
        bool single, easy;
        std::uint32_t difficulty;
        Calls calls;
    };
    // Difficulty 2 gives 9, or 4 in easy mode. Difficulty 5 is out of range and gives 1. Outside
    // single player nothing is set.
    const Applied applied[] = {{true, false, 2, {Text("set balance", {9})}},
                               {true, true, 2, {Text("set balance", {4})}},
                               {true, true, 5, {Text("set balance", {1})}},
                               {false, true, 1, {}}};
    for (const Applied& a : applied) {
        g.calls.clear();
        g.singlePlayer = a.single;
        MaxLevel200EasyMode = a.easy;
        g.difficulty = a.difficulty;
        // Serving with no request pending does nothing.
        ServeGameBalanceRequest();
        EXPECT_TRUE(g.calls.empty());
        RequestGameBalanceLevel();
        // Two serves after one request produce at most one call, so the first serve consumes the
        // request.
        ServeGameBalanceRequest();
        ServeGameBalanceRequest();
        EXPECT_EQ(g.calls, a.calls);
    }
}

TEST_F(RuleHooks, NotificationsFollowTheirSettings) {
    for (const bool off : {false, true}) {
        g.calls.clear();
        DisableFactionRepNotification = off;
        DisableKilledHeroExpNotification = off;
        // With notifications off, the faction change still goes through but with its notify flag
        // cleared; a call already made without notification is unchanged.
        Hook_FactionPack_AdjustValue(static_cast<GAME::FactionPack*>(g_self), GAME::FactionType(4), 12.5f, true);
        Hook_FactionPack_AdjustValue(static_cast<GAME::FactionPack*>(g_self), GAME::FactionType(2), -3, false);
        Hook_GameEngine_HandleExperienceNotification(static_cast<GAME::GameEngine*>(g_self), 1, 2, 3);
        Calls expected{Text("adjust", {4, 12.5, off ? 0.0 : 1.0}), Text("adjust", {2, -3, 0})};
        // The experience notification is dropped entirely when off, not passed on with changed
        // arguments.
        if (!off) expected.push_back(Text("experience", {1, 2, 3}));
        EXPECT_EQ(g.calls, expected) << off;
    }
}

TEST_F(RuleHooks, CorpsesReplaceDissolvingBodiesOutsideSurvival) {
    // Only the three GameString fields the hook reads are constructed in the raw storage; the
    // character has no other live state.
    alignas(16) static unsigned char bytes[sizeof(GAME::Character)];
    auto* character = reinterpret_cast<GAME::Character*>(bytes);
    new (&character->recordName) GameString(std::string_view("records/creatures/enemies/boss01.dbr"));
    new (&character->descriptionTag) GameString(std::string_view("tagBoss"));
    new (&character->deathEffectName) GameString(std::string_view("Dissolve"));
    struct Case {
        bool setting;
        std::uint32_t mode;
        const char* seen;
    };
    // With the setting on, "Dissolve" becomes "Corpse" in modes 0 and 2 but not in mode 1, which
    // the test's name calls survival.
    for (const Case& c : {Case{true, 0, "Corpse"}, Case{true, 2, "Corpse"}, Case{true, 1, "Dissolve"},
                          Case{false, 0, "Dissolve"}}) {
        g.calls.clear();
        // The effect is reset because a previous case may have replaced it.
        character->deathEffectName.assign("Dissolve");
        CorpsePersist = c.setting;
        g.gameMode = c.mode;
        Hook_Character_InitialUpdate(character);
        EXPECT_EQ(g.calls, Calls{std::string("initial update ") + c.seen}) << c.setting << " " << c.mode;
        // Short effect names stay in the string's inline storage after the swap.
        EXPECT_TRUE(character->deathEffectName.IsInline());
    }
}

TEST_F(RuleHooks, SmallRules) {
    // The environment's ticks.
    for (const bool off : {false, true}) {
        g.calls.clear();
        RemoveEnvironmentDamage = off;
        // With environment damage removed, the game's tick is not called at all.
        Hook_TickManager_Tick(nullptr);
        EXPECT_EQ(g.calls, off ? Calls{} : Calls{"tick"});
    }

    // Level limits: the second output, the game's answer kept.
    for (const bool on : {false, true}) {
        MaxLevel200 = on;
        std::uint32_t first = 0, second = 0, third = 0;
        // Only the second output is overridden, to 200, and only when the game's call succeeded.
        EXPECT_TRUE(Hook_GameEngine_GetLevelLimits(g_gameEngine, 7, 2, first, second, third));
        EXPECT_EQ(first, 7u);
        EXPECT_EQ(second, on ? 200u : 85u);
        EXPECT_EQ(third, 2u);
        // Position 0 makes the game fail, and the hook returns that failure.
        EXPECT_FALSE(Hook_GameEngine_GetLevelLimits(g_gameEngine, 0, 2, first, second, third));
    }

    // A proxy spawns at the player's level.
    alignas(16) unsigned char bytes[sizeof(GAME::Proxy)] = {};
    auto* proxy = reinterpret_cast<GAME::Proxy*>(bytes);
    struct Proxy {
        bool on, hasGameInfo;
        std::uint32_t level;
    };
    // Off: the game's 10 stands. On with game info: the player's level, 77. On without game info:
    // the game's 10 is kept.
    for (const Proxy& c : {Proxy{false, true, 10}, Proxy{true, true, 77}, Proxy{true, false, 10}}) {
        MaxLevel200 = c.on;
        g.hasGameInfo = c.hasGameInfo;
        Hook_Proxy_SetDesignerLimits(proxy);
        EXPECT_EQ(proxy->levelLimit, c.level);
    }

    // The critical-hit text.
    CritStyleScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(Hook_Player_RegisterCombatTextCrit(nullptr, 4.0f), 12.0f);

    // The sun of the "b19" mod, written into the caller's storage.
    alignas(16) unsigned char cycleBytes[sizeof(GAME::DayNightCycle)] = {};
    auto* cycle = reinterpret_cast<GAME::DayNightCycle*>(cycleBytes);
    cycle->hourA = 6;
    cycle->hourB = 18;
    const float angles[4] = {0.5f, 0.2f, -0.7f, 0.4f};
    std::copy(angles, angles + 4, cycle->angles);
    GAME::Vec3 result{};
    // The hook returns the caller's pointer, and the vector written there matches LightDirection
    // with hourA as dawn, hourB as dusk and the cycle's four angles.
    EXPECT_EQ(Hook_DayNightCycle_GetLightDirection(cycle, &result, 12, true), &result);
    const GAME::Vec3 expected = LightDirection(6, 18, angles, 12);
    EXPECT_EQ(result.x, expected.x);
    EXPECT_EQ(result.y, expected.y);
    EXPECT_EQ(result.z, expected.z);
}

TEST_F(RuleHooks, TheEngineStartsOnTheProcessorsItMayUseAndSaysSoOnlyThen) {
    struct Case {
        const char* what;
        DWORD_PTR processMask;
        bool fails;
        std::vector<DWORD_PTR> masks;
        bool logged;
    };
    // The masks expected show the thread limited to the first sixteen processors the process may
    // use: 0xFFFFFFFF becomes 0xFFFF and 0x30F0 stays as it is. With none of them allowed, no
    // affinity call is made and nothing is logged.
    const Case cases[] = {
        {"two processors", 0x3, false, {0x3, 0x3}, true},
        {"many processors", 0xFFFFFFFF, false, {0xFFFF, 0xFFFF}, true},
        {"some of the first sixteen", 0x30F0, false, {0x30F0, 0x30F0}, true},
        {"none of the first sixteen", 0xF0000, false, {}, false},
        {"refused", 0x3, true, {0x3, 0x3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.calls.clear();
        g.affinityMasks.clear();
        g.processMask = c.processMask;
        g.affinityFails = c.fails;
        // Called through the game's own function type, as the game would call it.
        EXPECT_TRUE(reinterpret_cast<decltype(host::Engine::Initialize)>(&Hook_Engine_Initialize)(g_engine));
        EXPECT_EQ(g.affinityMasks, c.masks);
        Calls expected{"initialize"};
        // The log is written at priority 2 on channel 5, after the game's initialize.
        if (c.logged) expected.push_back("log 2 5 CPU Affinity set!");
        EXPECT_EQ(g.calls, expected);
    }
}

// Whatever the game's declaration holds beyond the engine: every integer and vector register and the stack
// arguments reach the game's function as they came, the two affinity calls and the log line between included,
// and its result in RAX and XMM0 comes back.
TEST_F(RuleHooks, TheEngineStartPassesEveryArgumentOnAndItsResultBack) {
    // The probe takes the game's place, so the call list holds no "initialize", only the log line.
    host::Engine::Initialize = reinterpret_cast<decltype(host::Engine::Initialize)>(&ArgumentProbe_Fake);
    g.processMask = 0x3;
    // Five arguments, each with a distinct value, so any register or stack slot lost or swapped on
    // the way shows up.
    const ProbeArguments in = DistinctArguments(5);
    ArgumentProbe_Returns = DistinctResult(5);
    ProbeResult out{};

    // The probe loads the arguments into registers and the stack exactly as given and calls the
    // hook directly.
    ArgumentProbe_Call(reinterpret_cast<const void*>(&Hook_Engine_Initialize), &in, &out);
    EXPECT_EQ(ArgumentProbe_Seen, in);
    EXPECT_EQ(ArgumentProbe_SeenStackRemainder, 8u);
    EXPECT_EQ(out, ArgumentProbe_Returns);
    // The affinity calls and the log still happen when every argument is passed through.
    EXPECT_EQ(g.affinityMasks, (std::vector<DWORD_PTR>{0x3, 0x3}));
    EXPECT_EQ(g.calls, Calls{"log 2 5 CPU Affinity set!"});
}

}  // namespace
