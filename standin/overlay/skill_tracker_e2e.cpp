// Kelvane's skill tracker in the stand-in game, read from the inside. Kelvane's code is linked into this program
// (the game's modules are imported, so they are mapped before Kelvane's binders run, as in the game); its hooking
// layer lays the proc replacements on the game's skill services and the frame and render hooks on this program's
// frame function and render pass. The game's skills, bars and pets are Game.dll's; the lines, the proc log and
// what the canvas drew are read directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/info_box_lines.h"
#include "overlay/skill_tracker.h"
#include "overlay/skills.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// Every allocation of this program's own heap (Kelvane's code is linked in).
namespace {
std::atomic<std::size_t> g_allocations{0};
}
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// The game's per-frame function and UI render pass, as the game's executable has them (this program stands in for
// the executable).
extern "C" __attribute__((noipa)) void Standin_TrackerGameFrame(void*, std::uint64_t) {
    Standin_JournalNote(kStandinGameCall, "GameFrame", "");
}
extern "C" __attribute__((noipa)) void Standin_TrackerRenderUI(void* renderer, GAME::GraphicsCanvas* canvas) {
    Standin_JournalNote(kStandinGameCall, "RenderUI", "");
    Standin_GameUiPass(renderer, canvas);
}

namespace {

alignas(16) unsigned char g_region[0x100];

using Lines = std::vector<std::string>;

std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}
Lines Texts(const InfoLineList& list) {
    Lines out;
    for (const std::wstring& line : list) out.push_back(Narrow(line));
    return out;
}

// The journal's notes of `kind` since `from`, in order.
void* Player() { return Standin_HostObjects()->player; }
void* Frame() { return Standin_HostObjects()->frame; }
GAME::Player* MainPlayer() { return static_cast<GAME::Player*>(Player()); }
StandinSkill& State(void* skill) { return *Standin_SkillOf(skill); }
void SetOwnBuffRules(void* skill, bool on) { static_cast<std::uint8_t*>(skill)[standin::kSkillOwnBuffRules] = on; }
void SetDevotionKind(void* skill, std::int32_t kind) {
    std::memcpy(static_cast<char*>(skill) + standin::kSkillDevotionKind, &kind, sizeof kind);
}

GAME::GraphicsCanvas* Canvas() {
    GAME::GraphicsCanvas* canvas = nullptr;
    std::memcpy(&canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof canvas);
    return canvas;
}

// Every skill the tests made; each test starts with all of them in a plain state.
std::vector<void*> g_skills;

// A skill named by its tag, which the game's localisation knows as `name`.
void* NewSkill(const char* className, const char* tag, const wchar_t* name, const char* record = nullptr) {
    if (*tag != 0) Standin_SetTagText(tag, name);
    const std::string path = record != nullptr ? record : std::string("records/skills/") + tag + ".dbr";
    void* skill = Standin_NewSkill(className, path.c_str(), tag);
    EXPECT_NE(skill, nullptr);
    g_skills.push_back(skill);
    return skill;
}

// A skill back to a plain state: enabled, level 1, no cooldown, no profile, not active.
void Reset(void* skill) {
    StandinSkill& s = State(skill);
    const std::uint32_t reference = s.reference;
    unsigned char tag[32];
    std::memcpy(tag, s.displayTag, sizeof tag);
    s = StandinSkill{};
    std::memcpy(s.displayTag, tag, sizeof tag);
    s.reference = reference;
    s.enabled = 1;
    s.level = 1;
    s.cooldownCompletion = 1.0f;
    SetOwnBuffRules(skill, false);
    SetDevotionKind(skill, 0);
}

class SkillTracker : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // Start-up's searches find these in the game's code; the frame function and render pass are this program's.
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        host::GameFrame = reinterpret_cast<decltype(host::GameFrame)>(&Standin_TrackerGameFrame);
        host::RenderUI = reinterpret_cast<decltype(host::RenderUI)>(&Standin_TrackerRenderUI);
        host::MeasureText = reinterpret_cast<decltype(host::MeasureText)>(
            GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_MeasureText"));
        SetRelaxed(SessionFirstFrameFlag, false);  // the session has begun: these are its frames
        HookSettings settings;
        settings.SkillDebug = true;
        const std::vector<HookRow> rows = HookRowsReplacing(
            HookTable(), &host::SkillServices_Character::SendTargetResult,
            &host::SkillServices_Character::SendSkillActiveUpdate, &host::GameFrame, &host::RenderUI);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(AttachHookRows(rows, settings, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process

        Standin_MakeCombatant(Player(), 1000);
        totem = NewSkill("Skill", "tagTotem", L"Storm Totem");
        shield = NewSkill("Skill_BuffSelfShield", "tagShield", L"Mirror Ward");
        summon = NewSkill("Skill_SpawnPet", "tagWolves", L"Summon Wolves");
        passive = NewSkill("Skill_Passive", "tagAura", L"Aura of Frost");
        fireball = NewSkill("Skill", "", L"", "records/skills/playerclass01/fireball.dbr");
        modifier = NewSkill("Skill", "tagFireMod", L"Fire Modifier");
        for (void* skill : {totem, shield, summon, passive, fireball}) Standin_GiveSkill(Player(), skill, 0);
        Standin_GiveSkill(Player(), modifier, State(fireball).reference);
    }

    void SetUp() override {
        Standin_JournalClear();
        Standin_SetupSkills();
        Standin_SetCanvas(1280, 720);
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(Player()));
        Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
        Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
        Standin_SetResult("?GetActionState@Character@GAME@@", 0);
        Standin_SetResult("?IsTeleporting@Character@GAME@@", 0);
        for (void* skill : g_skills) Reset(skill);
        InfoBoxVisible = HudVisible = true;
        SkillDebug = true;
        ShowBuffs = ShowOnlyTempBuffs = SummonSkillsAreTempBuffs = false;
        ShowItemSkills = ShowInactiveItemSkills = ShowDevotionSkills = ShowInactiveDevotionSkills = false;
        ShowSkillsCooldown = ShowItemSkillsCooldown = ShowDebuffs = Use2InfoBoxes = AutoSpawnPets = false;
        ShowKills = ShowItems = ShowExperienceReceived = ShowPotionCD = ShowOADA = false;
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = false;
        SkillsCooldownThreshold = 5.0f;
        BuffsColorCodeW = L"{^b}";
        DeBuffsColorCodeW = L"{^d}";
        SkillsCooldownColorCodeW = L"{^c}";
        ItemSkillsCooldownColorCodeW = L"{^t}";
        CombatAttributeTypeNames[9] = L"{^M}Vitality";
        CombatAttributeTypeNames[73] = L"{^S}Last";
        InfoBoxTexts[15] = L"% Reduction";
        InfoBoxTexts[16] = L"Reduction";
        InfoBoxTexts[17] = L"% Chance to Miss";
        InfoBoxTexts[18] = L"DPS";
        ClearProcLog();
        ProcTextLines.clear();
    }

    // The skill lines of one rebuild tick: box 1, and box 2.
    static Lines Build(Lines* box2 = nullptr) {
        for (InfoLineList& box : InfoBoxLines) box.clear();
        BuildSkillStatusLines(Frame(), MainPlayer());
        if (box2 != nullptr) *box2 = Texts(InfoBoxLines[kInfoBox2]);
        return Texts(InfoBoxLines[kInfoBox1]);
    }

    // One frame of `ms` of the game's time through the hooked frame function, then (unless left out) its render pass.
    static void RunFrame(int ms, bool render = true) {
        Standin_SkillTime(ms);
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", static_cast<uint64_t>(ms));
        Standin_TrackerGameFrame(Frame(), 0);
        if (render) Standin_TrackerRenderUI(Standin_UiRenderer(), Canvas());
    }

    // The proc log's entries as text, in key order.
    static Lines LoggedTexts() {
        Lines out;
        ProcLogGuard guard;
        for (const auto& [id, entry] : ProcLog) out.push_back(Narrow(entry.text));
        return out;
    }

    static inline void* totem;
    static inline void* shield;
    static inline void* summon;
    static inline void* passive;
    static inline void* fireball;  // no display name: known by its record's file name
    static inline void* modifier;  // shares fireball's reference number
};

StandinBarEntry SkillEntry(void* skill, std::int32_t c, std::int32_t m) {
    return {0, 0, Standin_SkillId(skill), 0, 0, c, m};
}

// ---- buffs

// The first rule that fits a skill's bar entry decides its line.
TEST_F(SkillTracker, BuffLinesOfSkillsFollowTheFirstRuleThatFits) {
    struct Case {
        const char* what;
        void** skill;
        bool ownRules, enabled, active, summonsTemporary, onlyTemporary;
        std::int32_t c, m;
        int cooldownMs;  // a cooldown running this long (0: none)
        const char* line;  // null: no line
    };
    const Case cases[] = {
        {"shield: count", &shield, false, true, false, false, false, 300, 500, 0, "{^b} Mirror Ward (300/500)"},
        {"shield, temporary only", &shield, false, true, false, false, true, 300, 500, 0, "{^b} Mirror Ward (300/500)"},
        {"shield without c: time", &shield, false, true, false, false, false, 0, 60000, 0, "{^b} Mirror Ward (1)"},
        {"disabled: count", &totem, false, false, true, false, false, 2, 5, 0, "{^b} Storm Totem (2/5)"},
        {"ratio below m", &totem, false, true, false, true, false, 2, 5, 0, "{^b} Storm Totem ({^r}2{^b}/5)"},
        {"ratio at m", &totem, false, true, false, true, false, 5, 5, 0, "{^b} Storm Totem"},
        {"time: a minute", &totem, false, true, true, false, false, 59000, 60000, 0, "{^b} Storm Totem (01:00)"},
        {"time: seconds", &totem, false, true, true, false, false, 58999, 60000, 0, "{^b} Storm Totem (59)"},
        {"time: an hour", &totem, false, true, true, false, false, 3599000, 7200000, 0, "{^b} Storm Totem (01:00:00)"},
        {"time: over", &totem, false, true, true, false, false, 60000, 60000, 0, "{^b} Storm Totem"},
        {"time: over, temporary only", &totem, false, true, true, false, true, 60000, 60000, 0, nullptr},
        {"time: small m, ratio", &totem, false, true, false, false, false, 20, 50, 0, "{^b} Storm Totem ({^r}20{^b}/50)"},
        {"own rules, long m", &totem, true, true, false, false, false, 10, 5000, 0, nullptr},
        {"own rules: cooldown count", &totem, true, false, false, false, false, 1, 500, 2500, "{^b} Storm Totem (1/500) CD: 3"},
        {"own rules: count", &totem, true, false, false, false, false, 1, 500, 0, "{^b} Storm Totem (1/500)"},
        {"own rules, temporary only", &totem, true, false, false, false, true, 1, 500, 2500, nullptr},
        {"own rules, summons temporary", &totem, true, false, false, true, true, 1, 500, 2500, "{^b} Storm Totem (1/500) CD: 3"},
        {"own rules, active: time", &totem, true, false, true, false, false, 1000, 5000, 0, "{^b} Storm Totem (2)"},
    };
    ShowBuffs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* skill = *c.skill;
        Reset(skill);
        SetOwnBuffRules(skill, c.ownRules);
        State(skill).enabled = c.enabled;
        State(skill).activeState[4] = c.active;
        if (c.cooldownMs != 0) {
            State(skill).cooldownTotal = 10000;
            State(skill).cooldownRemaining = c.cooldownMs;
            State(skill).reason = 1;
            State(skill).cooldownCompletion = 0.5f;
        }
        SummonSkillsAreTempBuffs = c.summonsTemporary;
        ShowOnlyTempBuffs = c.onlyTemporary;
        const StandinBarEntry entry = SkillEntry(skill, c.c, c.m);
        Standin_SetBuffBar(&entry, 1);
        EXPECT_EQ(Build(), c.line != nullptr ? Lines{c.line} : Lines{});
    }
}

// Entries without a usable skill: attribute timers and attributes by name; a type outside the name table, a skill
// that does not exist or has no name gives nothing.
TEST_F(SkillTracker, AttributeEntriesAndEntriesWithoutAUsableSkill) {
    struct Case {
        const char* what;
        StandinBarEntry entry;
        bool onlyTemporary;
        const char* line;
    };
    const std::uint32_t noSuchSkill = 0x7fff0000;
    const Case cases[] = {
        {"timer, temporary only, a second", {1, 0, 0, 9, 0, 0, 1000}, true, nullptr},
        {"timer, temporary only", {1, 0, 0, 9, 0, 2000, 5000}, true, "{^b} {^M}Vitality (3)"},
        {"timer", {1, 0, 0, 9, 0, 300, 1000}, false, "{^b} {^M}Vitality (1)"},
        {"timer, small m", {1, 0, 0, 9, 0, 3, 50}, false, "{^b} {^M}Vitality"},
        {"timer of the last type", {1, 0, 0, 73, 0, 0, 2000}, false, "{^b} {^S}Last (2)"},
        {"timer past the table", {1, 0, 0, 74, 0, 0, 2000}, false, nullptr},
        {"timer below the table", {1, 0, 0, -1, 0, 0, 2000}, false, nullptr},
        {"attribute", {0, 0, 0, 9, 0, 0, 0}, false, "{^b} {^M}Vitality"},
        {"attribute of type 0", {0, 0, 0, 0, 0, 0, 0}, false, nullptr},
        {"unused skill: attribute", {1, 2, Standin_SkillId(totem), 9, 0, 0, 0}, false, "{^b} {^M}Vitality"},
        {"attribute past the table", {0, 2, 7, 1000000, 0, 0, 0}, false, nullptr},
        {"no such skill", {0, 0, noSuchSkill, 9, 0, 0, 0}, false, nullptr},
        {"skill without a name", {0, 0, Standin_SkillId(fireball), 9, 0, 0, 0}, false, nullptr},
    };
    ShowBuffs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowOnlyTempBuffs = c.onlyTemporary;
        Standin_SetBuffBar(&c.entry, 1);
        EXPECT_EQ(Build(), c.line != nullptr ? Lines{c.line} : Lines{});
    }
}

// ---- devotions, item skills and pets

TEST_F(SkillTracker, DevotionItemAndPetLinesFromThePlayersSkills) {
    void* star = NewSkill("Skill", "tagStar", L"Falcon Star");
    void* ring = NewSkill("Skill", "tagRing", L"Ring of Storms");
    void* parent = NewSkill("Skill", "tagConstellation", L"Falcon");
    Standin_GiveSkill(Player(), star, 0);
    Standin_GiveSkill(Player(), ring, 0);
    void* profile = Standin_NewSkillProfile("ui/skills/icons/star.tex", 5);
    struct Case {
        const char* what;
        bool items, inactiveItems, devotions, inactiveDevotions;
        std::function<void()> set;
        Lines lines;
    };
    const auto devotion = [&](bool withParent, std::uint32_t points) {
        State(star).grantedEffect = 1;
        State(star).profile = profile;
        State(star).devotionParent = withParent ? parent : nullptr;
        std::memcpy(State(star).skillState + 8, &points, sizeof points);
        SetDevotionKind(star, 3);
    };
    const auto item = [&](void* skill, std::uint32_t level, bool enabled) {
        State(skill).itemSkill = 1;
        State(skill).level = level;
        State(skill).enabled = enabled;
    };
    const Case cases[] = {
        {"devotion", false, false, true, false, [&] { devotion(true, 3); }, {"{^i} {^b} Falcon Star (3/5)"}},
        {"devotion without points", false, false, true, true, [&] { devotion(true, 0); }, {}},
        {"devotion without parent", false, false, true, true, [&] { devotion(false, 2); }, {"{^-} (!){^b} Falcon Star"}},
        {"devotion without parent, shown only with it", false, false, true, false, [&] { devotion(false, 2); }, {}},
        {"devotion without profile", false, false, true, false,
         [&] {
             devotion(true, 3);
             State(star).profile = nullptr;
         }, {}},
        {"not a devotion", false, false, true, false, [&] {
             devotion(true, 3);
             SetDevotionKind(star, 2);
         }, {}},
        {"devotion, settings of items only", true, true, false, false, [&] { devotion(true, 3); }, {}},
        {"item skill", true, false, false, false, [&] { item(ring, 2, true); }, {"{^i} {^b} Ring of Storms"}},
        {"inactive item skill", false, true, false, false, [&] { item(ring, 3, false); },
         {"{^i} (!){^b} Ring of Storms"}},
        {"inactive item skill that is active", false, true, false, false,
         [&] {
             item(ring, 3, false);
             State(ring).activeState[4] = 1;
         }, {}},
        {"automatic item skill of level 1", true, false, false, false,
         [&] {
             item(ring, 1, true);
             State(ring).itemSkillAuto = 1;
         }, {"{^i} {^b} Ring of Storms"}},
        {"passive item skill of level 1", true, false, false, false, [&] { item(passive, 1, true); },
         {"{^i} {^b} Aura of Frost"}},
        {"item skill of level 1: no devotion", true, true, false, false, [&] { item(ring, 1, true); }, {}},
        {"item skill with its own rules", true, true, false, false,
         [&] {
             item(ring, 2, true);
             SetOwnBuffRules(ring, true);
         }, {}},
    };
    ShowBuffs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (void* skill : {star, ring, passive}) Reset(skill);
        ShowItemSkills = c.items;
        ShowInactiveItemSkills = c.inactiveItems;
        ShowDevotionSkills = c.devotions;
        ShowInactiveDevotionSkills = c.inactiveDevotions;
        c.set();
        EXPECT_EQ(Build(), c.lines);
    }

    // With ShowBuffs off no devotion or item line, whatever their own settings say.
    for (void* skill : {star, ring, passive}) Reset(skill);
    devotion(true, 3);
    item(ring, 2, true);
    ShowItemSkills = ShowInactiveItemSkills = ShowDevotionSkills = ShowInactiveDevotionSkills = true;
    EXPECT_EQ(Build().size(), 2u);
    ShowBuffs = false;
    EXPECT_EQ(Build(), Lines{});
}

// A summoning skill gets one line, for the first of its pets in the pen that lives with a controller: the time it
// has left, in whole seconds rounded up.
TEST_F(SkillTracker, ASummoningSkillShowsItsFirstLivingPet) {
    ShowBuffs = ShowItemSkills = true;
    State(summon).itemSkill = 1;
    State(summon).type = 2;
    State(summon).level = 2;
    Standin_AddPet(summon, 0, false);     // no controller
    Standin_AddPet(totem, 9000, false);   // another skill's
    Standin_AddPet(summon, 4500, false);  // the one shown
    Standin_AddPet(summon, 30000, false);
    EXPECT_EQ(Build(), (Lines{"{^i} {^b} Summon Wolves (5)", "{^i} {^b} Summon Wolves"}));

    State(summon).level = 0;  // no pet line; and at level 0 it is no item line either
    EXPECT_EQ(Build(), Lines{});
    State(summon).level = 2;
    State(summon).type = 1;
    EXPECT_EQ(Build(), (Lines{"{^i} {^b} Summon Wolves"}));
    // Its own buff rules keep the pet line only.
    State(summon).type = 2;
    SetOwnBuffRules(summon, true);
    EXPECT_EQ(Build(), (Lines{"{^i} {^b} Summon Wolves (5)"}));
    // The pet whose time runs out leaves the pen; the next one is shown.
    Standin_SkillTime(4500);
    EXPECT_EQ(Build(), (Lines{"{^i} {^b} Summon Wolves (26)"}));
}

// ---- cooldowns

TEST_F(SkillTracker, CooldownLinesOfSkillsAndItemSkills) {
    struct Case {
        const char* what;
        bool itemSkill, enabled, active;
        int reason, total, remaining;
        float completion;
        const char* line;
    };
    const Case cases[] = {
        {"90 ms", false, true, false, 1, 8000, 90, 0.5f, nullptr},
        {"91 ms", false, true, false, 1, 8000, 91, 0.5f, "{^c} Storm Totem CD: 1"},
        {"2000 ms", false, true, false, 1, 8000, 2000, 0.5f, "{^c} Storm Totem CD: 3"},
        {"2500 ms", false, true, false, 1, 8000, 2500, 0.5f, "{^c} Storm Totem CD: 3"},
        {"total under the threshold", false, true, false, 1, 4999, 2500, 0.5f, nullptr},
        {"total at the threshold", false, true, false, 1, 5000, 2500, 0.5f, "{^c} Storm Totem CD: 3"},
        {"another reason", false, true, false, 2, 8000, 2500, 0.5f, nullptr},
        {"completed", false, true, false, 1, 8000, 2500, 1.0f, nullptr},
        {"disabled", false, false, false, 1, 8000, 2500, 0.5f, "{^c} Storm Totem CD: 3"},
        {"disabled and active", false, false, true, 1, 8000, 2500, 0.5f, nullptr},
        {"item skill", true, true, false, 1, 8000, 2500, 0.5f, "{^t} Storm Totem CD: 3"},
        {"item skill of another reason", true, true, false, 2, 8000, 2500, 0.5f, nullptr},
        {"disabled item skill of another reason", true, false, true, 2, 8000, 2500, 0.5f, "{^t} Storm Totem CD: 3"},
    };
    ShowSkillsCooldown = ShowItemSkillsCooldown = true;
    Standin_GiveItemSkill(Player(), totem);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandinSkill& s = State(totem);
        s.itemSkill = c.itemSkill;
        s.enabled = c.enabled;
        s.activeState[4] = c.active;
        s.reason = c.reason;
        s.cooldownTotal = c.total;
        s.cooldownRemaining = c.remaining;
        s.cooldownCompletion = c.completion;
        EXPECT_EQ(Build(), c.line != nullptr ? Lines{c.line} : Lines{});
    }

    // A skill without a display name goes by its record's file name; the threshold is the setting's.
    Reset(totem);
    Standin_CastSkill(Player(), fireball);
    EXPECT_EQ(Build(), Lines{});  // no cooldown: nothing
    State(fireball).cooldownTotal = 300;
    Standin_CastSkill(Player(), fireball);
    SkillsCooldownThreshold = 0.3f;
    EXPECT_EQ(Build(), Lines{"{^c} fireball CD: 1"});
    Standin_SkillTime(200);
    EXPECT_EQ(Build(), Lines{"{^c} fireball CD: 1"});
    Standin_SkillTime(20);  // 80 ms left
    EXPECT_EQ(Build(), Lines{});
}

// ---- debuffs

TEST_F(SkillTracker, DebuffLinesByLabelClassAndTime) {
    struct Case {
        const char* what;
        std::int32_t type;
        float fixed;
        std::int32_t durationMs;
        std::uint32_t value;
        std::int32_t c, m;
        const char* line;
    };
    const Case cases[] = {
        {"% reduction", 17, 12.6f, 2600, 0, 0, 0, "{^d} P17 (3) {^r}12% Reduction"},
        {"% reduction under a second", 17, 12.6f, 400, 0, 0, 0, "{^d} P17 (0.4) {^r}12% Reduction"},
        {"reduction", 22, 40, 3000, 0, 0, 0, "{^d} P22 (3) {^r}40 Reduction"},
        {"chance to miss", 26, 15, 1000, 0, 0, 0, "{^d} P26 (1) {^r}15% Chance to Miss"},
        {"DPS", 9, 120, 3000, 0, 0, 0, "{^d} P9 (3) {^r}120 DPS"},
        {"a type of no class", 40, 1, 2000, 0, 0, 0, "{^d} P40 (2) {^r}1 DPS"},
        {"DPS from the bar", 9, 0.5f, 0, 120, 600, 4000, "{^d} P9 (3) {^r}120 DPS"},
        {"DPS from the bar, under a second", 9, 0, 0, 120, 3600, 4000, "{^d} P9 (0.4) {^r}120 DPS"},
        {"DPS without a value", 9, 0, 0, 0, 600, 4000, "{^d} P9 (3)"},
        {"nothing timed", 17, 0, 0, 0, 0, 0, "{^d} P17"},
        {"fixed damage duration only", 17, 0.5f, 1600, 0, 0, 0, "{^d} P17 (2)"},
        {"time left only", 17, 0, 0, 0, 1000, 1700, "{^d} P17 (0.7)"},
        {"time over", 17, 0, 0, 0, 2000, 1000, nullptr},
        {"the last type", 73, 0, 0, 0, 0, 0, "{^d} P73"},
    };
    ShowDebuffs = true;
    for (int t : {9, 17, 22, 26, 40, 73}) CombatAttributeTypePlainNames[t] = L"P" + std::to_wstring(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Standin_SetDurationDamage(Player(), c.type, c.fixed, c.durationMs);
        const StandinBarEntry entry{1, 0, 0, c.type, c.value, c.c, c.m};
        Standin_SetDebuffBar(&entry, 1);
        EXPECT_EQ(Build(), c.line != nullptr ? Lines{c.line} : Lines{});
        Standin_SetDurationDamage(Player(), c.type, 0, 0);
    }

    // A debuff of a skill names it first; only entries of kind 1 go on; types outside the table are skipped whole;
    // with two boxes the debuffs go to box 2.
    const StandinBarEntry entries[] = {
        {1, 0, Standin_SkillId(totem), 17, 0, 0, 0},
        {0, 0, Standin_SkillId(shield), 17, 0, 0, 0},
        {1, 0, Standin_SkillId(totem), 74, 0, 0, 0},
    };
    Standin_SetDebuffBar(entries, 3);
    const Lines lines{"{^d} Storm Totem", "{^d} P17", "{^d} Mirror Ward"};
    EXPECT_EQ(Build(), lines);
    Use2InfoBoxes = true;
    Lines box2;
    EXPECT_EQ(Build(&box2), Lines{});
    EXPECT_EQ(box2, lines);
}

// ---- the proc log

TEST_F(SkillTracker, ActivationsAndHitsOfThePlayerHisPetsAndStrongMonstersAreLogged) {
    void* pet = Standin_AddPet(summon, 60000, false);
    void* weak = Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 100);
    void* strong = Standin_NewCombatant("Monster", "records/creatures/enemies/hero.dbr", 100);
    Standin_SetObjectResult("?GetMonsterClassification@Monster@GAME@@", weak, 1);
    Standin_SetObjectResult("?GetMonsterClassification@Monster@GAME@@", strong, 2);
    // Monsters' skills resolve to no base skill here: their managers have none of them.
    void* howl = NewSkill("Skill", "tagHowl", L"Howl");
    void* slam = NewSkill("Skill", "tagSlam", L"Slam");
    void* bite = NewSkill("Skill", "tagBite", L"Bite");
    const auto entry = [](void* skill) {
        ProcLogGuard guard;
        const auto found = ProcLog.find(static_cast<std::int32_t>(Standin_SkillId(skill)));
        return found != ProcLog.end() ? Narrow(found->second.text) : std::string("(none)");
    };

    Standin_SetPlayTime(1000);
    Standin_CastSkill(Player(), totem);
    Standin_CastSkill(pet, howl);
    Standin_CastSkill(weak, bite);
    Standin_SkillHit(strong, slam, 7);
    Standin_CastSkill(Player(), modifier);  // shown as the skill it modifies, by its record's file name
    EXPECT_EQ(entry(totem), "{^b} * Storm Totem");
    EXPECT_EQ(entry(howl), "{^b} * Howl (P)");
    EXPECT_EQ(entry(bite), "(none)");
    EXPECT_EQ(entry(slam), "{^y} ** Slam");
    EXPECT_EQ(entry(modifier), "{^b} * fireball");
    // The game's own function ran for every one of them.
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?SendSkillActiveUpdate@SkillServices_Character@GAME@@"), 4u);
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?SendTargetResult@SkillServices_Character@GAME@@"), 1u);

    // A strong monster's skill that resolves to a base skill makes no entry.
    void* slamMod = NewSkill("Skill", "tagSlamMod", L"Slam Modifier");
    Standin_GiveSkill(strong, slamMod, Standin_GiveSkill(strong, slam, 0));
    Standin_SkillHit(strong, slamMod, 7);
    EXPECT_EQ(entry(slamMod), "(none)");

    // A second activation while the entry lives changes nothing.
    Standin_SetPlayTime(1500);
    Standin_CastSkill(Player(), totem);
    {
        ProcLogGuard guard;
        EXPECT_EQ(ProcLog.at(static_cast<std::int32_t>(Standin_SkillId(totem))).start, 1000u);
    }
    // An update that is not an activation makes no entry; the game's function still runs.
    ClearProcLog();
    const auto update = reinterpret_cast<void (*)(void*, const void*, const void*)>(GetProcAddress(
        GetModuleHandleW(L"game.dll"),
        "?SendSkillActiveUpdate@SkillServices_Character@GAME@@UEAAXPEBVSkill@2@AEBVSkillActiveState@2@@Z"));
    alignas(8) unsigned char state[8] = {};
    const std::uint64_t before = Standin_JournalCount(kStandinGameCall, "?SendSkillActiveUpdate@");
    unsigned char services[0x40] = {};
    void* owner = Player();
    std::memcpy(services + 0x18, &owner, sizeof owner);
    update(services, totem, state);
    update(services, nullptr, state);
    EXPECT_TRUE(LoggedTexts().empty());
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?SendSkillActiveUpdate@"), before + 2);
}

// Entries live for their duration on the play-time counter (0 counts as 1), also across a wrap of the counter; a
// duration that is not a number is 0 and a huge one is kept below half the counter's range.
TEST_F(SkillTracker, EntriesExpireByThePlayTimeCounter) {
    struct Case {
        const char* what;
        float duration;
        std::uint32_t start;
        std::uint32_t alive;  // the last age at which the entry is still there
    };
    const Case cases[] = {
        {"3 s", 3000.0f, 1000, 3000},
        {"3.9 s", 3999.9f, 1000, 3999},
        {"0 lives 1", 0.0f, 1000, 1},
        {"negative lives 1", -50.0f, 1000, 1},
        {"not a number lives 1", std::numeric_limits<float>::quiet_NaN(), 1000, 1},
        {"across the wrap", 3000.0f, 0xFFFFFC00u, 3000},
    };
    ShowBuffs = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearProcLog();
        State(totem).modifierDuration = c.duration;
        Standin_SetPlayTime(c.start);
        Standin_CastSkill(Player(), totem);
        Standin_SetPlayTime(c.start + c.alive);
        DrawProcIconList(Frame(), MainPlayer());
        EXPECT_EQ(ProcTextLines.size(), 1u);
        Standin_SetPlayTime(c.start + c.alive + 1);
        DrawProcIconList(Frame(), MainPlayer());
        EXPECT_EQ(ProcTextLines.size(), 0u);
        EXPECT_TRUE(LoggedTexts().empty());
    }

    EXPECT_EQ(ProcDuration(1e30f), kLongestProcDuration);
    EXPECT_EQ(ProcDuration(std::numeric_limits<float>::infinity()), kLongestProcDuration);
    EXPECT_EQ(ProcDuration(-std::numeric_limits<float>::infinity()), 0);
    // The longest entry still goes: its distance from the start grows past it before the counter comes round.
    ProcLogEntry longest{L"", 0, kLongestProcDuration};
    EXPECT_FALSE(ProcEntryExpired(longest, kLongestProcDuration));
    EXPECT_TRUE(ProcEntryExpired(longest, kLongestProcDuration + 1u));
    EXPECT_TRUE(ProcEntryExpired(longest, 0x80000000u));
    // An entry made just after the frame read the counter is a moment young.
    EXPECT_FALSE(ProcEntryExpired(ProcLogEntry{L"", 1005, 100}, 1000));
}

// The live entries' icons in a row from (200, 10), 16 units square and 20 apart, each with its text below; a skill
// without a profile stands on the game's default profile and then the fallback icon, and still adds its text.
TEST_F(SkillTracker, ProcIconsInARowWithTheirTexts) {
    void* red = Standin_NewTexture("ui/skills/icons/totem.tex", 32, 32, 0xFFFF0000);
    void* star = Standin_NewTexture("ui/skills/icons/skillicon_devotionstar01_up.tex", 24, 24, 0xFF00FF00);
    State(totem).profile = Standin_NewSkillProfile("ui/skills/icons/totem.tex", 0);
    State(shield).profile = Standin_NewSkillProfile("ui/skills/icons/missing.tex", 0);
    for (void* skill : {totem, shield, summon, passive}) {
        State(skill).modifierDuration = 10000;
        Standin_CastSkill(Player(), skill);
    }
    const std::uint64_t from = Standin_JournalSize();
    RunFrame(16, false);
    const std::vector<CanvasCall> icons = Standin_CanvasCalls(from, "texture");
    ASSERT_EQ(icons.size(), 4u);
    const char* sources[] = {"0,0,32,32", "0,0,24,24", "0,0,24,24", "0,0,24,24"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i].x, 200.0f + 20.0f * static_cast<float>(i));
        EXPECT_EQ(icons[i].y, 10.0f);
        EXPECT_EQ(icons[i].width, 16.0f);
        EXPECT_EQ(icons[i].height, 16.0f);
        EXPECT_EQ(icons[i].text, sources[i]);
        EXPECT_EQ(icons[i].colour[0] + icons[i].colour[1] + icons[i].colour[2] + icons[i].colour[3], 4.0f);
    }
    EXPECT_EQ(Standin_CanvasPixel(207, 17), 0xFF0000u);
    EXPECT_EQ(Standin_CanvasPixel(227, 17), 0x00FF00u);
    EXPECT_EQ(Texts(ProcTextLines), (Lines{"{^b} * Storm Totem", "{^b} * Mirror Ward", "{^b} * Summon Wolves",
                                           "{^b} * Aura of Frost"}));
    // Each icon's file looked up once, the fallback once for all three that need it.
    EXPECT_EQ(JournalNotes("texture", from),
              (std::vector<std::string>{"ui/skills/icons/totem.tex", "ui/skills/icons/missing.tex",
                                        "ui/skills/icons/skillicon_devotionstar01_up.tex"}));
    (void)red;
    (void)star;

    // The render pass draws the texts at (200, 30) on and empties the list.
    for (InfoLineList& box : InfoBoxLines) box.clear();
    const std::uint64_t drawn = Standin_JournalSize();
    Standin_TrackerRenderUI(Standin_UiRenderer(), Canvas());
    const std::vector<CanvasCall> boxes = Standin_CanvasCalls(drawn, "box");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].x, 200.0f);
    EXPECT_EQ(boxes[0].y, 30.0f);
    EXPECT_EQ(boxes[3].text, "{^b} * Aura of Frost");
    EXPECT_TRUE(ProcTextLines.empty());

    // With the boxes hidden the skill lines wait, the proc icons and texts do not.
    InfoBoxVisible = false;
    ShowBuffs = true;
    const StandinBarEntry buff = SkillEntry(totem, 1000, 60000);
    Standin_SetBuffBar(&buff, 1);
    const std::uint64_t hidden = Standin_JournalSize();
    RunFrame(80, false);
    EXPECT_TRUE(InfoBoxLines[kInfoBox1].empty());
    EXPECT_EQ(ProcTextLines.size(), 4u);
    EXPECT_EQ(Standin_CanvasCalls(hidden, "texture").size(), 4u);
    InfoBoxVisible = true;
    RunFrame(80, false);
    EXPECT_EQ(Texts(InfoBoxLines[kInfoBox1]), Lines{"{^b} Storm Totem (2)"});

    // Without a canvas the texts come alone; while teleporting, or with SkillDebug off, nothing.
    Standin_SetCanvas(0, 0);
    const std::uint64_t noCanvas = Standin_JournalSize();
    RunFrame(16, false);
    EXPECT_EQ(ProcTextLines.size(), 4u);
    EXPECT_TRUE(Standin_CanvasCalls(noCanvas, "texture").empty());
    EXPECT_TRUE(JournalNotes("texture", noCanvas).empty());
    Standin_SetResult("?IsTeleporting@Character@GAME@@", 1);
    RunFrame(16, false);
    EXPECT_TRUE(ProcTextLines.empty());
    Standin_SetResult("?IsTeleporting@Character@GAME@@", 0);
    SkillDebug = false;
    RunFrame(16, false);
    EXPECT_TRUE(ProcTextLines.empty());
    EXPECT_EQ(LoggedTexts().size(), 4u);
}

// ---- pets

TEST_F(SkillTracker, PetsOfASkillAreCountedInTheOwnersPen) {
    void* wolves = NewSkill("Skill_TargetedSpawnPet", "tagPack", L"Pack");
    Standin_GiveSkill(Player(), wolves, 0);
    Standin_AddPet(summon, 5000, false);
    Standin_AddPet(summon, 0, false);
    Standin_AddPet(summon, 5000, true);  // does not count towards the limit
    Standin_AddPet(wolves, 5000, false);
    const std::uint32_t me = host::Object::GetObjectId(static_cast<const GAME::Object*>(Player()));
    EXPECT_EQ(CountPetsOfSkill(static_cast<GAME::Skill*>(summon), me), 2);
    EXPECT_EQ(CountPetsOfSkill(static_cast<GAME::Skill*>(wolves), me), 1);
    EXPECT_EQ(CountPetsOfSkill(static_cast<GAME::Skill*>(totem), me), 0);
    // Only a player's pen counts.
    void* monster = Standin_NewCombatant("Monster", "records/creatures/enemies/ghoul.dbr", 100);
    EXPECT_EQ(CountPetsOfSkill(static_cast<GAME::Skill*>(summon), Standin_SkillId(monster)), 0);
    EXPECT_EQ(CountPetsOfSkill(nullptr, me), 0);
}

// Every frame each ready hot slot of a summoning skill below its pet limit is activated: the game casts it and a
// pet comes, until the limit is reached; a slot whose skill cools down, a limit of 0, or another kind of skill
// never is. Empty slots count in the slots' numbering.
TEST_F(SkillTracker, PetAutoCastFillsEachSummoningSkillUpToItsLimit) {
    void* pack = NewSkill("Skill_TargetedSpawnPet", "tagPackB", L"Pack");
    void* none = NewSkill("Skill_SpawnPet", "tagNoPets", L"No Pets");
    for (void* skill : {pack, none}) Standin_GiveSkill(Player(), skill, 0);
    const auto limit = [](void* skill, std::uint32_t n) {
        Standin_SetObjectResult("?GetCurrentLevel@Skill@GAME@@", skill, 1);
        Standin_SetObjectResult("?GetPetLimit@Skill@GAME@@", skill, n);
    };
    limit(summon, 2);
    limit(pack, 1);
    limit(none, 0);
    limit(totem, 5);
    State(summon).cooldownTotal = 1000;
    State(summon).petLifetime = 60000;
    State(pack).petLifetime = 60000;
    void* const slots[] = {totem, nullptr, summon, none, pack};
    Standin_SetHotSlots(slots, 5);
    AutoSpawnPets = true;

    const std::uint64_t from = Standin_JournalSize();
    RunFrame(16);
    EXPECT_EQ(JournalNotes("hot slot", from), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(Standin_PetCount(), 2u);
    RunFrame(16);  // summon cools down, pack is at its limit
    EXPECT_EQ(JournalNotes("hot slot", from).size(), 2u);
    RunFrame(1000);
    EXPECT_EQ(JournalNotes("hot slot", from), (std::vector<std::string>{"2", "4", "2"}));
    EXPECT_EQ(Standin_PetCount(), 3u);
    for (int i = 0; i < 5; ++i) RunFrame(1000);
    EXPECT_EQ(Standin_PetCount(), 3u);  // both at their limits

    // Off, nothing is cast.
    AutoSpawnPets = false;
    Standin_SkillTime(60000);  // every pet's time is up
    RunFrame(16);
    EXPECT_EQ(Standin_PetCount(), 0u);
}

// ---- bounds, allocation and threads

// 10,000 frames, procs firing on most of them: the proc lines and the log never hold more than the live entries.
// Most frames have no canvas, so that their render pass draws nothing; the last ones are drawn, every other one
// without a render pass. Once the entries have been seen, a frame allocates nothing.
TEST_F(SkillTracker, ProcLinesAndLogStayBoundedOverTenThousandFrames) {
    std::vector<void*> skills;
    for (int i = 0; i < 8; ++i) {
        const std::string tag = "tagProc" + std::to_string(i);
        void* skill = NewSkill("Skill", tag.c_str(), L"Proc");
        State(skill).modifierDuration = static_cast<float>(100 + 150 * i);
        skills.push_back(skill);
    }
    ShowBuffs = ShowDebuffs = ShowSkillsCooldown = true;
    const StandinBarEntry buff = SkillEntry(totem, 1000, 60000);
    const StandinBarEntry debuff{1, 0, 0, 9, 120, 100, 4000};
    Standin_SetBuffBar(&buff, 1);
    Standin_SetDebuffBar(&debuff, 1);
    State(totem).cooldownTotal = 60000;
    Standin_CastSkill(Player(), totem);

    std::size_t mostLines = 0;
    std::size_t mostEntries = 0;
    Standin_SetCanvas(0, 0);
    for (int frame = 0; frame < 10000; ++frame) {
        if (frame == 9500) Standin_SetCanvas(1280, 720);
        if (frame % 3 != 0) Standin_CastSkill(Player(), skills[static_cast<std::size_t>(frame) % skills.size()]);
        RunFrame(16, frame % 2 == 0);
        mostLines = std::max(mostLines, ProcTextLines.size());
        {
            ProcLogGuard guard;
            mostEntries = std::max(mostEntries, ProcLog.size());
        }
        if (frame % 200 == 0) Standin_JournalClear();
    }
    EXPECT_LE(mostEntries, skills.size() + 1);
    EXPECT_LE(mostLines, skills.size() + 1);
    EXPECT_GE(mostLines, 2u);

    // Steady state: the same entries alive, frames with rebuild ticks and render passes.
    for (void* skill : skills) State(skill).modifierDuration = 1e9f;
    ClearProcLog();
    Standin_CastSkill(Player(), totem);  // its cooldown runs again
    for (void* skill : skills) Standin_CastSkill(Player(), skill);
    for (int frame = 0; frame < 20; ++frame) RunFrame(80);
    Standin_JournalClear();
    const std::size_t before = g_allocations.load();
    for (int frame = 0; frame < 200; ++frame) RunFrame(80);
    EXPECT_EQ(g_allocations.load() - before, 0u);
    EXPECT_EQ(InfoBoxLines[kInfoBox1].size(), 3u);  // buff, cooldown, debuff
}

// Skills fire on game threads of their own while the main thread expires every entry, frame after frame, and
// draws what is left.
TEST_F(SkillTracker, ProcsOnOtherThreadsWhileFramesExpireThem) {
    std::vector<void*> skills;
    for (int i = 0; i < 16; ++i) {
        const std::string tag = "tagThread" + std::to_string(i);
        void* skill = NewSkill("Skill", tag.c_str(), L"Thread");
        State(skill).modifierDuration = 20;
        skills.push_back(skill);
    }
    Standin_SetCanvas(0, 0);
    Standin_CastSkill(Player(), skills[0]);  // the player's skill services exist before the threads share them
    std::atomic<bool> stop{false};
    std::atomic<int> casts{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); !stop.load(); i += 3) {
                Standin_CastSkill(Player(), skills[i % skills.size()]);
                casts.fetch_add(1);
            }
        });
    }
    // However the threads are scheduled, frames go on until they have cast 2000 times.
    int frames = 0;
    for (; frames < 1000 || (casts.load() < 2000 && frames < 1000000); ++frames) {
        Standin_SkillTime(25);  // every entry is older than its 20 ms
        DrawProcIconList(Frame(), MainPlayer());
        if (frames % 100 == 0) Standin_JournalClear();
    }
    stop = true;
    for (std::thread& t : threads) t.join();
    EXPECT_GE(casts.load(), 2000) << frames << " frames";
    Standin_SkillTime(25);
    DrawProcIconList(Frame(), MainPlayer());
    EXPECT_TRUE(LoggedTexts().empty());
}

}  // namespace
