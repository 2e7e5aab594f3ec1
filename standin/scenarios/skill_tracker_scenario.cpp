// Kelvane's skill tracker in the game: the player's buffs, devotions, item skills, pets, cooldowns and debuffs in
// info box 1 on its rebuild ticks, the pet auto-cast summoning through the game's hot slots, and with SkillDebug the
// proc icons and texts of the skills the game casts, all through the hooks of the loaded Kelvane.dll.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/skills.h"
#include "runtime/standin_runtime.h"

namespace {

const char* const kActiveUpdate =
    "?SendSkillActiveUpdate@SkillServices_Character@GAME@@UEAAXPEBVSkill@2@AEBVSkillActiveState@2@@Z";
const char* const kTargetResult =
    "?SendTargetResult@SkillServices_Character@GAME@@UEAAXPEBVSkill@2@AEBV?$vector@I@mem@@AEBVAttackInfo@2@@Z";

void* Player() { return Standin_HostObjects()->player; }

void* Skill(const char* className, const char* tag, const wchar_t* name) {
    Standin_SetTagText(tag, name);
    void* skill = Standin_NewSkill(className, (std::string("records/skills/") + tag + ".dbr").c_str(), tag);
    Standin_GiveSkill(Player(), skill, 0);
    return skill;
}

// The game's time passes by one frame of `ms`: its skills' clocks, then its frame and render pass.
void Play(int ms) {
    Standin_SkillTime(ms);
    Standin_RunFrame(ms);
}

struct Drawn {
    std::vector<std::string> box1;   // info box 1's lines, at x 5
    std::vector<std::string> procs;  // the proc lines, at x 200
    std::vector<CanvasCall> icons;
};

// What Kelvane drew in one frame.
Drawn Frame(int ms) {
    const uint64_t from = Standin_JournalSize();
    Play(ms);
    Drawn drawn;
    for (const CanvasCall& c : Standin_CanvasCalls(from)) {
        if (c.kind == "box" && c.x == 5) drawn.box1.push_back(c.text);
        if (c.kind == "box" && c.x == 200) drawn.procs.push_back(c.text);
        if (c.kind == "texture") drawn.icons.push_back(c);
    }
    return drawn;
}

// A player in the middle of a fight: a totem and a shield up, a vitality timer, devotions and an item skill, a
// summoning skill in a hot slot, two debuffs on him.
struct Fight {
    void* totem;
    void* ring;
    void* summon;
    void* strike;
};

Fight StartFight() {
    Standin_SetupFrames();
    Standin_SetupSkills();
    Standin_SetCanvas(1280, 720);
    Standin_MakeCombatant(Player(), 5000);
    Fight f{};

    f.totem = Skill("Skill", "tagTotem", L"Storm Totem");
    Standin_SkillOf(f.totem)->activeState[4] = 1;
    Standin_SkillOf(f.totem)->cooldownTotal = 8000;
    Standin_SkillOf(f.totem)->modifierDuration = 3000;
    Standin_SkillOf(f.totem)->profile = Standin_NewSkillProfile("ui/skills/icons/totem.tex", 0);
    Standin_NewTexture("ui/skills/icons/totem.tex", 32, 32, 0xFFFF0000);
    Standin_NewTexture("ui/skills/icons/skillicon_devotionstar01_up.tex", 16, 16, 0xFF00FF00);
    void* shield = Skill("Skill_BuffSelfShield", "tagShield", L"Mirror Ward");

    void* star = Skill("Skill", "tagStar", L"Falcon Star");
    void* raven = Skill("Skill", "tagRaven", L"Raven Star");
    void* constellation = Skill("Skill", "tagFalcon", L"Falcon");
    for (void* devotion : {star, raven}) {
        StandinSkill* s = Standin_SkillOf(devotion);
        s->grantedEffect = 1;
        s->profile = Standin_NewSkillProfile("", 5);
        const uint32_t points = devotion == star ? 3 : 1;
        std::memcpy(s->skillState + 8, &points, sizeof points);
        const int32_t kind = 3;
        std::memcpy(static_cast<char*>(devotion) + standin::kSkillDevotionKind, &kind, sizeof kind);
    }
    Standin_SkillOf(star)->devotionParent = constellation;

    f.ring = Skill("Skill", "tagRing", L"Ring of Storms");
    Standin_SkillOf(f.ring)->itemSkill = 1;
    Standin_SkillOf(f.ring)->level = 2;
    Standin_SkillOf(f.ring)->cooldownTotal = 6000;
    Standin_SkillOf(f.ring)->modifierDuration = 1000;
    Standin_GiveItemSkill(Player(), f.ring);

    f.summon = Skill("Skill_SpawnPet", "tagWolves", L"Summon Wolves");
    StandinSkill* wolves = Standin_SkillOf(f.summon);
    wolves->grantedEffect = 1;
    wolves->type = 2;
    wolves->petLifetime = 20000;
    wolves->modifierDuration = 5000;
    Standin_SetObjectResult("?GetCurrentLevel@Skill@GAME@@", f.summon, 1);
    Standin_SetObjectResult("?GetPetLimit@Skill@GAME@@", f.summon, 1);
    Standin_SetHotSlots(&f.summon, 1);

    f.strike = Skill("Skill", "tagStrike", L"Fire Strike");
    Standin_SkillOf(f.strike)->modifierDuration = 1000;
    void* curse = Skill("Skill", "tagCurse", L"Curse of Frailty");
    const StandinBarEntry buffs[] = {
        {0, 0, Standin_SkillId(f.totem), 0, 0, 65000, 120000},
        {0, 0, Standin_SkillId(shield), 0, 0, 300, 500},
        {1, 0, 0, 9, 0, 2000, 5000},
    };
    Standin_SetBuffBar(buffs, 3);
    Standin_SetDurationDamage(Player(), 17, 12.5f, 2600);
    const StandinBarEntry debuffs[] = {
        {1, 0, 0, 9, 120, 600, 4000},
        {1, 0, Standin_SkillId(curse), 17, 0, 0, 0},
    };
    Standin_SetDebuffBar(debuffs, 2);

    Play(1000);  // the session's first frame
    Standin_CastSkill(Player(), f.totem);
    Standin_CastSkill(Player(), f.ring);
    return f;
}

}  // namespace

// Every kind of line with its text, in the order of the families; the pet summoned by the auto-cast; the procs of
// the casts and hits, with their icons in a row.
TEST(SkillTracker, EveryKindOfLineAndTheProcIcons) {
    ASSERT_TRUE(Hooked(kActiveUpdate));
    ASSERT_TRUE(Hooked(kTargetResult));
    const Fight f = StartFight();
    Standin_SkillHit(Player(), f.strike, 7);
    const Drawn drawn = Frame(80);  // a rebuild tick
    EXPECT_EQ(drawn.box1, (std::vector<std::string>{
                              "{^g} Storm Totem (01:06)",
                              "{^g} Mirror Ward (300/500)",
                              "{^g} Vitality (3)",
                              "{^i} {^g} Falcon Star (3/5)",
                              "{^-} (!){^g} Raven Star",
                              "{^i} {^g} Ring of Storms",
                              "{^i} {^g} Summon Wolves (20)",
                              "{^g}! Storm Totem CD: 8",
                              "{^g}! Ring of Storms CD: 6",
                              "{^y} Vitality Decay (3) {^r}120 DPS",
                              "{^y} Curse of Frailty",
                              "{^y} Attack Speed (3) {^r}12% Reduction",
                          }));
    // The auto-cast summoned one wolf, its limit, in the session's first frame: the pen holds it still.
    EXPECT_EQ(Standin_PetCount(), 1u);

    EXPECT_EQ(drawn.procs, (std::vector<std::string>{"{^g} * Storm Totem", "{^g} * Ring of Storms",
                                                     "{^g} * Summon Wolves", "{^g} * Fire Strike"}));
    ASSERT_EQ(drawn.icons.size(), 4u);
    for (size_t i = 0; i < drawn.icons.size(); ++i) {
        EXPECT_EQ(drawn.icons[i].x, 200.0f + 20.0f * static_cast<float>(i));
        EXPECT_EQ(drawn.icons[i].y, 10.0f);
    }
    EXPECT_EQ(drawn.icons[0].text, "0,0,32,32");
    EXPECT_EQ(drawn.icons[1].text, "0,0,16,16");

    // Over three seconds of play: the totem's proc (3 s), the ring's and the strike's (1 s) are gone, the wolves' (5 s)
    // stays a while; the wolf lives on, so the slot was never activated again.
    std::vector<std::string> procs;
    for (int i = 0; i < 40; ++i) procs = Frame(80).procs;
    EXPECT_EQ(procs, (std::vector<std::string>{"{^g} * Summon Wolves"}));
    for (int i = 0; i < 30; ++i) procs = Frame(80).procs;
    EXPECT_TRUE(procs.empty());
    EXPECT_EQ(Standin_JournalCount(kStandinNote, "hot slot"), 1u);

    // Leaving play empties the log: a proc that would live for ten minutes is not there in the next session.
    Standin_SkillOf(f.totem)->modifierDuration = 600000;
    Standin_CastSkill(Player(), f.totem);
    EXPECT_EQ(Frame(80).procs, (std::vector<std::string>{"{^g} * Storm Totem"}));
    Standin_LeavePlay();
    Standin_SetupFrames();
    EXPECT_TRUE(Frame(80).procs.empty());
}

// Without SkillDebug the skill services carry no hook and nothing is logged; the lines are there all the same.
TEST(SkillTracker, NoProcsWithoutSkillDebug) {
    EXPECT_FALSE(Hooked(kActiveUpdate));
    EXPECT_FALSE(Hooked(kTargetResult));
    const Fight f = StartFight();
    Standin_SkillHit(Player(), f.strike, 7);
    const Drawn drawn = Frame(80);
    EXPECT_TRUE(drawn.procs.empty());
    EXPECT_TRUE(drawn.icons.empty());
    ASSERT_FALSE(drawn.box1.empty());
    EXPECT_EQ(drawn.box1.front(), "{^g} Storm Totem (01:06)");
    // The game's own functions ran.
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?SendTargetResult@SkillServices_Character@GAME@@"), 1u);
}
