// The two combat replacements against a small game: which hits count where, the training dummy, damage to
// health, and what a hit costs when every damage list is off.
#include "overlay/damage_hooks.h"

#include <gtest/gtest.h>

#include <numeric>

#include "fake_combat.h"
#include "hostapi/game_allocator.h"
#include "overlay/damage_stats.h"
#include "startup/settings.h"

namespace {

using fake::g_world;

DamageStatisticsData& S() { return DamageStatistics; }

float Sum(const DamageTable& t) { return std::accumulate(t.begin(), t.end(), 0.0f); }

const GAME::PlayStatsDamageType& NoKind() {
    static const unsigned char bytes[64] = {};
    return *reinterpret_cast<const GAME::PlayStatsDamageType*>(bytes);
}
const mem::vector<std::uint32_t> kNoIds;

class CombatHooks : public testing::Test {
protected:
    void SetUp() override {
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        fake::Bind();
        g_world.Reset();
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
        TrainingDummyFlag = false;
        InHomesteadArea = false;
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = true;
    }
    static bool Hit(fake::Character& victim, std::uint32_t attackerId, float damage = 100, std::int32_t type = 5) {
        victim.manager.attackerId = attackerId;
        return Hook_CombatManager_ApplyDamage(g_world.ManagerOf(victim), damage, NoKind(),
                                              static_cast<GAME::CombatAttributeType>(type), kNoIds);
    }
    static bool Attack(fake::Character& victim, std::uint32_t attackerId) {
        victim.manager.attackerId = attackerId;
        static unsigned char params[64], skills[64], bio[64];
        return Hook_CombatManager_TakeAttack(g_world.ManagerOf(victim), *reinterpret_cast<GAME::ParametersCombat*>(params),
                                             *reinterpret_cast<GAME::SkillManager*>(skills),
                                             *reinterpret_cast<GAME::CharacterBio*>(bio));
    }
};

}  // namespace

TEST_F(CombatHooks, EachHitCountsInOneGroupAtMost) {
    enum Attacker { kPlayer, kPet, kPenEntryNoMonster, kOtherMonster };
    enum Victim { kMonster, kDeadMonster, kThePlayer, kDeadPlayer, kDecoration, kNoOwner };
    struct Case {
        const char* what;
        Attacker attacker;
        Victim victim;
        float damage = 100, reduction = 0;
        std::int32_t type = 5;
        bool gameResult = true, dealtOn = true, incomingOn = true, petsOn = true, hasPlayer = true;
        float dealt = 0, pet = 0, incoming = 0;
        std::int32_t dealtTargets = 0, petTargets = 0;
    };
    const Case cases[] = {
        {.what = "the player hits a monster", .attacker = kPlayer, .victim = kMonster, .dealt = 100, .dealtTargets = 1},
        {.what = "through a reduction of 30", .attacker = kPlayer, .victim = kMonster, .reduction = 30, .dealt = 70, .dealtTargets = 1},
        {.what = "a reduction above the hit: the target counts, the hit does not", .attacker = kPlayer, .victim = kMonster, .reduction = 120, .dealtTargets = 1},
        {.what = "a dead target: not even its id", .attacker = kPlayer, .victim = kDeadMonster},
        {.what = "type 0", .attacker = kPlayer, .victim = kMonster, .type = 0},
        {.what = "type 64", .attacker = kPlayer, .victim = kMonster, .type = 64},
        {.what = "the game refused the damage", .attacker = kPlayer, .victim = kMonster, .gameResult = false},
        {.what = "no damage", .attacker = kPlayer, .victim = kMonster, .damage = 0},
        {.what = "dealt list off: the pets' turn, and he is no pet", .attacker = kPlayer, .victim = kMonster, .dealtOn = false},
        {.what = "a monster hits the player", .attacker = kOtherMonster, .victim = kThePlayer, .incoming = 100},
        {.what = "a dead player", .attacker = kOtherMonster, .victim = kDeadPlayer},
        {.what = "incoming list off", .attacker = kOtherMonster, .victim = kThePlayer, .incomingOn = false},
        {.what = "a pet hits a monster", .attacker = kPet, .victim = kMonster, .pet = 100, .petTargets = 1},
        {.what = "pets list off", .attacker = kPet, .victim = kMonster, .petsOn = false},
        {.what = "a pen entry that is no monster", .attacker = kPenEntryNoMonster, .victim = kMonster},
        {.what = "a monster hits a monster", .attacker = kOtherMonster, .victim = kMonster},
        {.what = "the owner is no character", .attacker = kPlayer, .victim = kDecoration},
        {.what = "no owner", .attacker = kPlayer, .victim = kNoOwner},
        {.what = "no main player", .attacker = kPlayer, .victim = kMonster, .hasPlayer = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ShowDetailedDPS = c.dealtOn;
        ShowDetailedIncomingDamage = c.incomingOn;
        ShowDetailedDPSPets = c.petsOn;
        fake::Character& pet = g_world.AddPet();
        fake::Character& decoration = g_world.Add(&fake::g_decorationRecord);
        g_world.AddPet().vtable = decoration.vtable;  // the pen's second entry names no monster
        const std::uint32_t notAPet = g_world.characters.back().id;
        fake::Character& other = g_world.Add();
        fake::Character& monster = g_world.Add();
        fake::Character& victim = c.victim == kThePlayer || c.victim == kDeadPlayer ? *g_world.player
                                   : c.victim == kDecoration                       ? decoration
                                                                                    : monster;
        if (c.victim == kDeadMonster || c.victim == kDeadPlayer) victim.lifeState = 3;
        if (c.victim == kNoOwner) victim.manager.game.owner = nullptr;
        victim.manager.game.damageReduction = c.reduction;
        const std::uint32_t attacker = c.attacker == kPlayer ? g_world.player->id
                                       : c.attacker == kPet  ? pet.id
                                       : c.attacker == kPenEntryNoMonster ? notAPet
                                                                          : other.id;
        if (!c.hasPlayer) g_world.player = nullptr;
        g_world.applyResult = c.gameResult;

        EXPECT_EQ(Hit(victim, attacker, c.damage, c.type), c.gameResult);
        EXPECT_EQ(g_world.applyCalls, 1u);
        EXPECT_EQ(Sum(S().Dealt.DamageThisSecond), c.dealt);
        EXPECT_EQ(Sum(S().Pet.DamageThisSecond), c.pet);
        EXPECT_EQ(Sum(S().Incoming.DamageThisSecond), c.incoming);
        EXPECT_EQ(S().Dealt.TargetIds.size(), c.dealtTargets);
        EXPECT_EQ(S().Pet.TargetIds.size(), c.petTargets);
        // The victim is the target counted: counting it again adds nothing.
        EXPECT_EQ(S().Dealt.TargetIds.Insert(victim.id), c.dealtTargets == 0);
    }
}

TEST_F(CombatHooks, WithEveryListOffAHitIsTheGamesCallAlone) {
    ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = false;
    fake::Character& monster = g_world.Add();
    for (const bool result : {true, false}) {
        g_world.applyResult = result;
        EXPECT_EQ(Hit(monster, g_world.player->id), result);
    }
    EXPECT_EQ(g_world.applyCalls, 2u);
    EXPECT_EQ(g_world.lookups, 0u);
    EXPECT_EQ(Sum(S().Dealt.DamageThisSecond), 0.0f);
    // No combat manager: false, and the game is not asked.
    EXPECT_FALSE(Hook_CombatManager_ApplyDamage(nullptr, 100, NoKind(), GAME::CombatAttributeType{5}, kNoIds));
    ShowDetailedDPS = true;
    EXPECT_FALSE(Hook_CombatManager_ApplyDamage(nullptr, 100, NoKind(), GAME::CombatAttributeType{5}, kNoIds));
    EXPECT_EQ(g_world.applyCalls, 2u);
}

TEST_F(CombatHooks, TheDummyFlagFollowsEveryCountedHit) {
    fake::Character& dummy = g_world.Add(&fake::g_monsterRecord, "records/creatures/enemies/special/trainingdummy.dbr");
    fake::Character& lookalike = g_world.Add(&fake::g_monsterRecord, "records/creatures/enemies/special/TrainingDummy.dbr");
    fake::Character& attacker = g_world.Add();
    const std::uint32_t player = g_world.player->id;
    const struct {
        const char* what;
        bool home;
        fake::Character* victim;
        std::uint32_t attacker;
        bool gameResult;
        bool flag;
    } steps[] = {
        {"the dummy at home", true, &dummy, player, true, true},
        {"a refused hit leaves the flag", true, &lookalike, player, false, true},
        {"another record", true, &lookalike, player, true, false},
        {"the dummy at home again", true, &dummy, player, true, true},
        {"the player is hit", true, g_world.player, attacker.id, true, false},
        {"the dummy elsewhere", false, &dummy, player, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        InHomesteadArea = s.home;
        g_world.applyResult = s.gameResult;
        Hit(*s.victim, s.attacker);
        EXPECT_EQ(TrainingDummyFlag.load(), s.flag);
    }
}

TEST_F(CombatHooks, AttacksCountTheLifeTheirTargetLost) {
    enum Attacker { kPlayer, kPet, kOther };
    const struct {
        const char* what;
        Attacker attacker;
        double lifeBefore, loss;
        float percent;
        bool listsOn;
        float player, pet;
    } cases[] = {
        {"by the player", kPlayer, 1000, 240, 100, true, 240, 0},
        {"at half the percentage", kPlayer, 1000, 240, 50, true, 120, 0},
        {"below zero counts down to zero", kPlayer, 100, 340, 100, true, 100, 0},
        {"no list setting gates it", kPlayer, 1000, 240, 100, false, 240, 0},
        {"by a pet", kPet, 1000, 240, 100, true, 0, 240},
        {"by someone else", kOther, 1000, 240, 100, true, 0, 0},
        {"nothing lost", kPlayer, 1000, 0, 100, true, 0, 0},
        {"no percentage", kPlayer, 1000, 240, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = c.listsOn;
        fake::Character& pet = g_world.AddPet();
        fake::Character& other = g_world.Add();
        fake::Character& victim = g_world.Add();
        victim.life = c.lifeBefore;
        victim.manager.game.lifeLossPercent = c.percent;
        g_world.attackLoss = c.loss;
        const std::uint32_t attacker = c.attacker == kPlayer ? g_world.player->id : c.attacker == kPet ? pet.id : other.id;
        EXPECT_TRUE(Attack(victim, attacker));
        EXPECT_EQ(g_world.takeCalls, 1u);
        EXPECT_EQ(S().PlayerHealthDamage.Last, c.player);
        EXPECT_EQ(S().PetHealthDamage.Last, c.pet);
    }
}

TEST_F(CombatHooks, AttacksWithoutOwnerOrPlayerOnlyReachTheGame) {
    fake::Character& victim = g_world.Add();
    victim.manager.game.lifeLossPercent = 100;
    g_world.attackLoss = 100;
    g_world.takeResult = false;
    victim.manager.game.owner = nullptr;
    EXPECT_FALSE(Attack(victim, g_world.player->id));
    victim.manager.game.owner = reinterpret_cast<GAME::Character*>(&victim);
    g_world.player = nullptr;
    EXPECT_FALSE(Attack(victim, 1));
    EXPECT_EQ(g_world.takeCalls, 2u);
    EXPECT_EQ(S().PlayerHealthDamage.MaxHit + S().PetHealthDamage.MaxHit, 0.0f);
}
