// Kelvane's rule tweaks inside the game, with the settings file it was started with: every tweak on (and the
// Crucible mod "b19"), or the defaults. The game's entries are called as the game's own code calls them, and what
// the game was given or answered is read from the journal and from its objects.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "frames/game_frames.h"
#include "loot/loot.h"
#include "objects/host_objects.h"
#include "rules/rules.h"
#include "rules/rules_api.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

template <class Fn>
Fn Entry(const wchar_t* module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(module), name));
}
struct Rule {
    const wchar_t* module;
    const char* entry;
};
// Hooked only under their settings; the rows of the level limits, the balance and the ticks always are.
const Rule kSwitched[] = {
    {L"game.dll", "?InitialUpdate@Character@GAME@@UEAAXXZ"},
    {L"engine.dll", standin::rules::kEngineInitialize},
    {L"game.dll", "?Jitter@CharAttribute@GAME@@IEAAMMMAEAVRandomUniform@2@@Z"},
    {L"game.dll", "?Jitter@SkillAttribute@GAME@@IEAAMMMAEAVRandomUniform@2@@Z"},
    {L"game.dll", "?Jitter@DamageAttributeAbs@GAME@@MEAAMMMAEAVRandomUniform@2@@Z"},
    {L"game.dll", "Standin_AttributeJitter"},
    {L"game.dll", "?HandleExperienceNotification@GameEngine@GAME@@QEAAXIII@Z"},
    {L"game.dll", "?AdjustValue@FactionPack@GAME@@QEAAXW4FactionType@2@M_N@Z"},
    {L"game.dll", "?CapAttackSpeed@Player@GAME@@UEBAMM@Z"},
    {L"engine.dll", "?GetLightDirection@DayNightCycle@GAME@@QEAA?AVVec3@2@M_N@Z"},
    {L"game.dll", "?RegisterCombatTextCrit@Player@GAME@@UEAAMM@Z"},
};
const Rule kAlways[] = {
    {L"game.dll", "?GameBalanceUpdate@GameEngineInboundInterface@GAME@@UEAAXH@Z"},
    {L"game.dll", "?SetDesignerLimits@Proxy@GAME@@IEAAXXZ"},
    {L"game.dll", "?GetLevelLimits@GameEngine@GAME@@QEBA_NIIAEAI00@Z"},
    {L"game.dll", "?Tick@TickManager@GAME@@QEAAXXZ"},
};

uint64_t Calls(const char* name) { return Standin_JournalCount(kStandinGameCall, name); }

StandinEntry LastCall(const char* name) {
    const std::vector<StandinEntry> calls = JournalCalls(name);
    return calls.empty() ? StandinEntry{} : calls.back();
}

// What the game's entries give under the settings of this process.
struct Answers {
    float roll;         // CharAttribute::Jitter of 10 by 20 %
    const char* death;  // a monster's death effect that was "Dissolve"
    uint64_t notify;    // the notice flag the faction's change reaches the game with
    uint64_t experienceNotices;
    uint64_t ticks;
    float attackSpeed;  // of 7.25
    unsigned maxLevel;
    uint32_t proxyLevel;
    float critText;     // of 10
    int balance;        // what level 9 reaches the game as
    const char* affinity;
    std::vector<std::string> log;
};

void ExpectAnswers(const Answers& a) {
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 0);
    Standin_SetResult("?GetPlayerLevel@GameInfo@GAME@@", 63);
    void* player = Standin_HostObjects()->player;
    void* gameEngine = Standin_HostObjects()->gameEngine;
    alignas(16) static unsigned char object[64];

    uint32_t generator = 1;
    EXPECT_FLOAT_EQ(Entry<float (*)(void*, float, float, void*)>(L"game.dll", kSwitched[2].entry)(object, 10, 20,
                                                                                                   &generator),
                    a.roll);

    void* monster = Standin_RulesNewCharacter("Monster", "records/creatures/enemies/boss01.dbr", "tagBoss", "Dissolve");
    Entry<void (*)(void*)>(L"game.dll", kSwitched[0].entry)(monster);
    char death[32];
    Standin_LootReadString(monster, standin::rules::kCharacterDeathEffect, death, sizeof death);
    EXPECT_STREQ(death, a.death);

    Entry<void (*)(void*, int, float, bool)>(L"game.dll", kSwitched[7].entry)(object, 1, 5.0f, true);
    EXPECT_EQ(LastCall(kSwitched[7].entry).args[2], a.notify);
    const uint64_t notices = Calls(kSwitched[6].entry);
    Entry<void (*)(void*, unsigned, unsigned, unsigned)>(L"game.dll", kSwitched[6].entry)(gameEngine, 1, 2, 3);
    EXPECT_EQ(Calls(kSwitched[6].entry) - notices, a.experienceNotices);

    const uint64_t ticks = Calls(kAlways[3].entry);
    Entry<void (*)(void*)>(L"game.dll", kAlways[3].entry)(object);
    EXPECT_EQ(Calls(kAlways[3].entry) - ticks, a.ticks);

    EXPECT_EQ(Entry<float (*)(void*, float)>(L"game.dll", kSwitched[8].entry)(player, 7.25f), a.attackSpeed);

    unsigned first = 0, second = 0, third = 0;
    EXPECT_TRUE(Entry<bool (*)(const void*, unsigned, unsigned, unsigned*, unsigned*, unsigned*)>(
        L"game.dll", kAlways[2].entry)(gameEngine, 3, 1, &first, &second, &third));
    EXPECT_EQ(second, a.maxLevel);
    void* proxy = Standin_RulesNewProxy();
    Entry<void (*)(void*)>(L"game.dll", kAlways[1].entry)(proxy);
    uint32_t proxyLevel;
    std::memcpy(&proxyLevel, static_cast<char*>(proxy) + standin::rules::kProxyLevelLimit, sizeof proxyLevel);
    EXPECT_EQ(proxyLevel, a.proxyLevel);

    EXPECT_FLOAT_EQ(Entry<float (*)(void*, float)>(L"game.dll", kSwitched[10].entry)(player, 10), a.critText);

    Entry<void (*)(void*, int)>(L"game.dll", kAlways[0].entry)(object, 9);
    EXPECT_EQ(static_cast<int>(LastCall(kAlways[0].entry).args[0]), a.balance);

    // Through Kelvane's hook when it lays it: every argument of the engine's start arrives as the game passed it
    // (a fault names each that did not), and the engine's answer comes back.
    const uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_StartEngine());
    EXPECT_EQ(JournalNotes(standin::rules::kEngineInitialize, from), std::vector<std::string>{});
    EXPECT_EQ(JournalNotes("engine initialize", from), std::vector<std::string>{a.affinity});
    EXPECT_EQ(JournalNotes("internal log", from), a.log);
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

std::string Mask(DWORD_PTR mask) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(mask));
    return text;
}

DWORD_PTR ProcessMask() {
    DWORD_PTR process = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    return process;
}

}  // namespace

TEST(RuleTweaks, EveryTweakOn) {
    for (const Rule& r : kSwitched) EXPECT_TRUE(Hooked(Entry<const void*>(r.module, r.entry))) << r.entry;
    for (const Rule& r : kAlways) EXPECT_TRUE(Hooked(Entry<const void*>(r.module, r.entry))) << r.entry;
    const std::string affinity = Mask(ProcessMask() & 0xFFFF);
    ExpectAnswers({12.0f, "Corpse", 0, 0, 0, 7.25f, 200, 63, 15.0f, 4, affinity.c_str(), {"2|5|CPU Affinity set!"}});

    // The sun of "b19" follows the hour.
    alignas(16) unsigned char cycle[0x40] = {};
    const float hours[2] = {18, 6};  // dusk at + 0x18, dawn at + 0x1c
    const float angles[4] = {0.5f, 0.2f, -0.7f, 0.4f};
    std::memcpy(cycle + standin::rules::kDayNightHourB, hours, sizeof hours);
    std::memcpy(cycle + standin::rules::kDayNightAngles, angles, sizeof angles);
    using Light = float* (*)(void*, float*, float, bool);
    float noon[3] = {};
    Entry<Light>(L"engine.dll", kSwitched[9].entry)(cycle, noon, 12.0f, false);
    EXPECT_NEAR(noon[0], 0.0f, 1e-6f);  // overhead: elevation pi / 2
    EXPECT_NEAR(noon[1], std::sin(0.5f), 1e-6f);
    EXPECT_EQ(Calls(kSwitched[9].entry), 0u);
}

TEST(RuleTweaks, Defaults) {
    for (const Rule& r : kSwitched) EXPECT_FALSE(Hooked(Entry<const void*>(r.module, r.entry))) << r.entry;
    for (const Rule& r : kAlways) EXPECT_TRUE(Hooked(Entry<const void*>(r.module, r.entry))) << r.entry;
    // The game's own answers throughout; the engine starts on the thread's one processor.
    const DWORD_PTR process = ProcessMask();
    const std::string affinity = Mask(process & (~process + 1));
    const float roll = 10 * (1.0f - 0.2f + 0.4f * (16807.0f / 2147483647.0f));
    ExpectAnswers({roll, "Dissolve", 1, 1, 1, STANDIN_ATTACK_SPEED_CAP, STANDIN_MAX_LEVEL, STANDIN_PROXY_LEVEL, 10.0f, 9,
                   affinity.c_str(), {}});
}
