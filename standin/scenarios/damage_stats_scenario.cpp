// The game's combat with Kelvane.dll loaded: its replacements lie on the combat manager's entries, the game's own
// combat goes through them and still gets the game's answers, and a game thread dealing damage while frames run
// and roll brings nothing down.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "frames/game_frames.h"
#include "objects/host_objects.h"
#include "overlay/combat.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

const char* const kApplyDamage =
    "?ApplyDamage@CombatManager@GAME@@QEAA_NMAEBVPlayStatsDamageType@2@W4CombatAttributeType@2@AEBV?$vector@I@mem@@@Z";
const char* const kTakeAttack =
    "?TakeAttack@CombatManager@GAME@@QEAA_NAEAVParametersCombat@2@AEAVSkillManager@2@AEAVCharacterBio@2@@Z";

const unsigned char* Entry(const char* name) {
    return reinterpret_cast<const unsigned char*>(GetProcAddress(GetModuleHandleW(L"game.dll"), name));
}

std::uint32_t IdOf(const void* object) {
    std::uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

// The player in a world of frames, with life and a combat manager.
void* StartCombat() {
    Standin_SetupFrames();
    void* player = Standin_HostObjects()->player;
    Standin_MakeCombatant(player, 10000);
    return player;
}

void* Monster() { return Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 1e9); }

}  // namespace

TEST(Combat, TheGamesCombatRunsThroughKelvanesReplacements) {
    ASSERT_EQ(Entry(kApplyDamage)[0], 0xE9);
    ASSERT_EQ(Entry(kTakeAttack)[0], 0xE9);
    const std::uint32_t me = IdOf(StartCombat());
    void* monster = Monster();
    const std::uint64_t from = Standin_JournalSize();
    const std::uint64_t applied = Standin_DamageApplications();

    EXPECT_TRUE(Standin_Hit(monster, me, 100, 5));
    StandinEntry e{};
    for (std::uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strstr(e.name, "?ApplyDamage@CombatManager@GAME@@")) break;
    ASSERT_NE(std::strstr(e.name, "?ApplyDamage@"), nullptr);
    double damage;
    std::memcpy(&damage, &e.args[0], sizeof damage);
    EXPECT_EQ(damage, 100.0);  // the game got the hit as it was dealt
    EXPECT_EQ(e.args[2], 5u);

    Standin_SetCombatRules(monster, 0, 100, true);
    EXPECT_FALSE(Standin_Hit(monster, me, 100, 5));  // the game's answer, passed on
    EXPECT_FALSE(Standin_Hit(nullptr, me, 100, 5));   // no combat manager: not passed to the game
    EXPECT_EQ(Standin_DamageApplications() - applied, 2u);

    EXPECT_TRUE(Standin_Attack(monster, me, 240));
    EXPECT_EQ(Standin_Life(monster), 1e9 - 100 - 240);
}

TEST(Combat, AGameThreadDealingDamageWhileFramesRollBringsNothingDown) {
    const std::uint32_t me = IdOf(StartCombat());
    std::vector<void*> monsters;
    for (int i = 0; i < 20; ++i) monsters.push_back(Monster());
    const std::uint64_t applied = Standin_DamageApplications();
    constexpr int kHits = 20000;
    std::atomic<bool> done{false};
    std::thread hammer([&] {
        for (int i = 0; i < kHits; ++i) {
            Standin_Hit(monsters[i % monsters.size()], me, 1.0f, 5);
            if (i % 7 == 0) Standin_Attack(monsters[i % monsters.size()], me, 1.0);
        }
        done = true;
    });
    std::uint32_t frameCount = 1000;
    while (!done.load()) {
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", frameCount += 61);  // a roll on every rebuild tick
        Standin_RunFrame(80);
        Standin_JournalClear();
    }
    hammer.join();
    EXPECT_EQ(Standin_DamageApplications() - applied, static_cast<std::uint64_t>(kHits));
}
