// Kelvane's health bars and texts read from the inside. Kelvane's code is linked into this program; its hooking layer
// lays the HUD update, the frame driver and the render hook on this program's HUD update, frame and UI render pass
// (the executable's, which this program stands in for). The monsters stand in the stand-in's world with meshes and
// a camera that projects; their records are read from the lists, what was drawn where from the canvas's journal.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "gameplay/potions.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game_allocator.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"
#include "items/items.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/frame_driver.h"
#include "overlay/health_bars.h"
#include "overlay/hud_hooks.h"
#include "overlay/info_box_lines.h"
#include "overlay/name_tables.h"
#include "overlay/session_standin.h"
#include "overlay/skills.h"
#include "overlay/world.h"
#include "pickup/pickup.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

// Called once in SetUpTestSuite with no window. Its result becomes MainAppObject.
extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// Every allocation of this program's own heap (Kelvane's code is linked in).
namespace {
// Counts every call of this program's global operator new; HealthBarsFrameCost compares it before
// and after a cycle.
std::size_t g_allocations = 0;
}
// A size of 0 asks malloc for one byte so that a distinct pointer comes back. Failure throws
// std::bad_alloc, as the standard requires of this form.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// The executable's functions that Kelvane replaces (this program stands in for the executable).
extern "C" __attribute__((noipa)) void Standin_BarsGameFrame(void*, std::uint64_t) {
    // noipa stops callers from inlining or specialising these bodies, so each call goes through
    // the function the hook table attaches to. Each body leaves a journal note that the tests
    // count.
    Standin_JournalNote(kStandinGameCall, "GameFrame", "");
}
extern "C" __attribute__((noipa)) void Standin_BarsHudUpdate(void*, std::int32_t elapsed) {
    Standin_JournalNote(kStandinGameCall, "HudUpdate", std::to_string(elapsed).c_str());
}
// The globe's text as the game's own function finds it, and what it was given: "a|b|value|text".
extern "C" __attribute__((noipa)) void Standin_BarsLifeManaValueText(void* globe, std::uint64_t a, std::uint64_t b,
                                                                     double value) {
    // With a = 7, b = 9 and value = 2.5, the prefix is "7|9|2.5|".
    char text[256];
    const int n = std::snprintf(text, sizeof text, "%llu|%llu|%g|", static_cast<unsigned long long>(a),
                                static_cast<unsigned long long>(b), value);
    // A failed snprintf returns a negative n, which yields an empty prefix.
    std::string line(text, n > 0 ? n : 0);
    if (globe != nullptr) {
        // 0x90 is the globe's text offset, the same as kGlobeText on the game side. This runs
        // after the overlay's hook has filled the text, so the note records what the hook left
        // there.
        const GameWString& shown = *reinterpret_cast<const GameWString*>(static_cast<char*>(globe) + 0x90);
        for (wchar_t c : shown.view()) line += static_cast<char>(c);
    }
    Standin_JournalNote(kStandinGameCall, "LifeManaValueText", line.c_str());
}
extern "C" __attribute__((noipa)) void Standin_BarsBuildLifeDisplayLine(void*, void*, std::uint64_t, std::uint64_t) {
    Standin_JournalNote(kStandinGameCall, "BuildLifeDisplayLine", "");
}
extern "C" __attribute__((noipa)) void Standin_BarsRenderUI(void* renderer, GAME::GraphicsCanvas* canvas) {
    Standin_JournalNote(kStandinGameCall, "RenderUI", "");
    // The renderer and canvas are handed on to Standin_GameUiPass, which performs the game's side
    // of the render pass.
    Standin_GameUiPass(renderer, canvas);
}

namespace {

// The one region that every character and the camera are placed in; GetRegion is made to return
// this address.
alignas(16) unsigned char g_region[0x100];
// Ids keep rising across every test in the process, so no two objects made here share an id.
uint32_t g_nextId = 0x20000;

// Characters stand at height 0; their heads, at the mesh's attach point, sit 2 higher.
void Place(void* entity, float x, float z) { Standin_PlaceEntity(entity, g_region, x, 0, z); }

// The world with the player alone in it, at the origin.
void ClearWorld(void* player) {
    // Standin_ClearWorld removes the player too, so the player is placed again at the origin.
    Standin_ClearWorld();
    Place(player, 0, 0);
}

// Reads the id at kObjectId, the offset Standin_SetParty reads.
std::uint32_t IdOf(const void* object) {
    std::uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

// Each unit is cut to its low byte, which keeps the ASCII texts these tests use intact.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

// The canvas pointer is copied out of the graphics object at kGraphicsCanvas.
GAME::GraphicsCanvas* Canvas() {
    GAME::GraphicsCanvas* canvas = nullptr;
    std::memcpy(&canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof canvas);
    return canvas;
}

// The eye lies sqrt(18² + 14²) ≈ 22.8 from the target at the origin. Expect::Bar uses that
// distance, and the scan sphere is centred on the eye.
constexpr float kEye[3] = {0, 18, -14};
constexpr float kTarget[3] = {0, 0, 0};

// A record as the tests compare it.
struct Row {
    std::string text;
    bool hasValuesRow, isValuesRow, showBar, showDebuffIcons;
    bool operator==(const Row&) const = default;
};
// gtest uses this to print rows when an expectation fails.
void PrintTo(const Row& r, std::ostream* os) {
    *os << '"' << r.text << "\" values-row:" << r.hasValuesRow << r.isValuesRow << " bar:" << r.showBar
        << " icons:" << r.showDebuffIcons;
}

class HealthBarsInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // static player_ is set only after the hooks are laid, so HealthBarsFrameCost, which
        // inherits this setup, does not attach them a second time.
        if (player_ != nullptr) return;  // a suite derived from this one: the hooks are laid already
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        ASSERT_TRUE(hostapi::ResolveGameAllocator());
        // The file does not exist, so every setting takes its default.
        ReadSettings("./no-settings-file.ini");  // every default
        // Start-up's searches find these in the game's code; the frame, HUD and render functions are this program's.
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        // Text measuring comes from engine.dll's export, the same function Expect::Text calls, so
        // the positions expected match the drawn ones.
        host::MeasureText = reinterpret_cast<decltype(host::MeasureText)>(
            GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_MeasureText"));
        host::GameFrame = reinterpret_cast<decltype(host::GameFrame)>(&Standin_BarsGameFrame);
        host::HudUpdate = reinterpret_cast<decltype(host::HudUpdate)>(&Standin_BarsHudUpdate);
        host::RenderUI = reinterpret_cast<decltype(host::RenderUI)>(&Standin_BarsRenderUI);
        host::LifeManaValueText = &Standin_BarsLifeManaValueText;
        host::BuildLifeDisplayLine = &Standin_BarsBuildLifeDisplayLine;
        // With the first-frame flag cleared, the hooks treat these calls as frames of a running
        // session.
        SetRelaxed(SessionFirstFrameFlag, false);  // the session has begun: these are its frames
        // Exactly the five functions named must be found in the hook table, and attaching reports
        // 0 when it succeeds.
        const std::vector<HookRow> rows =
            HookRowsReplacing(HookTable(), &host::HudUpdate, &host::BuildLifeDisplayLine, &host::LifeManaValueText,
                              &host::GameFrame, &host::RenderUI);
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_EQ(AttachHookRows(rows, HookSettings{}, 0), 0);
        // Per the call's name, the hooks and the state they use are kept alive until the process
        // ends.
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process

        player_ = Standin_HostObjects()->player;
        Standin_MakeWorldCharacter(player_, 1500);
        Standin_SetMeshInstance(player_, true, HeadMesh());
        Standin_SetDescriptionTag(player_, "tagPlayer");
        Standin_SetViewport(Standin_HostObjects()->frame, 1920, 1080);
    }

    // Everything a test may change is reset here: settings, canvas, camera, main player, region,
    // timer, the player's state, a one-member party, the world, the info boxes and both lists.
    void SetUp() override {
        ReadSettings("./no-settings-file.ini");
        Standin_SetCanvas(1920, 1080);
        Standin_SetCameraPresent(true);
        Standin_PlaceCamera(Standin_Camera(), g_region, kEye, kTarget, 0.5f);
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(player_));
        Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", 16);
        // Remaking the player's state undoes flags or limits left behind by an earlier test, such
        // as god mode or a life limit of 0.
        Standin_MakeWorldCharacter(player_, 1500);
        void* party[] = {player_};
        const wchar_t* names[] = {L"Hero"};
        Standin_SetParty(party, names, 1);
        ClearWorld(player_);
        for (InfoLineList& box : InfoBoxLines) box.clear();
        ConfiguratorOpenFlag = false;
        // Rebuilding both lists from the cleared world leaves no record of an earlier test for
        // this one to read.
        RebuildPartyLifeTexts();
        RebuildMonsterHealthTexts(Player());
    }

    static void* HeadMesh() {
        // The mesh is built only once. The head attach point stands 2 above the feet, inside a 1 ×
        // 2 × 1 box.
        static void* mesh = [] {
            const StandinAttachPoint head{"HeadFXUP", {0, 2.0f, 0}};
            const float box[6] = {0, 0, 0, 1, 2, 1};
            return Standin_NewMesh(&head, 1, box);
        }();
        return mesh;
    }

    static GAME::Player* Player() { return static_cast<GAME::Player*>(player_); }

    // A monster of the world at (x, 0, z), alive at `life` of `limit`, its name localized as `name`.
    static void* Monster(const char* tag, const wchar_t* name, int classification, double life, float limit,
                         float x = 2, float z = 3) {
        // Each monster takes a fresh id. Its classification is set on the world state after
        // Standin_MakeWorldCharacter, because that call zeroes it.
        void* monster = Standin_AddObject("Monster", g_nextId++);
        StandinCharacterState* state = Standin_MakeWorldCharacter(monster, limit);
        state->classification = classification;
        Standin_SetLife(monster, life, standin::kAlive);
        Standin_SetDescriptionTag(monster, tag);
        // The tag's localised text is what the records show as the name.
        Standin_SetTagText(tag, name);
        Standin_SetMeshInstance(monster, true, HeadMesh());
        Place(monster, x, z);
        return monster;
    }

    // Another player of the party.
    static void* OtherPlayer(double life, float limit, float x = -3, float z = 2) {
        // The new player is not in the party until a caller passes it to Standin_SetParty.
        void* other = Standin_AddObject("Player", g_nextId++);
        Standin_MakeWorldCharacter(other, limit);
        Standin_SetLife(other, life, standin::kAlive);
        Standin_SetMeshInstance(other, true, HeadMesh());
        Place(other, x, z);
        return other;
    }

    static std::vector<Row> RowsOf(const BarTextList& list) {
        std::vector<Row> rows;
        for (const BarTextRecord& r : list)
            rows.push_back({Narrow(r.text), r.hasValuesRow, r.isValuesRow, r.showBar, r.showDebuffIcons});
        return rows;
    }
    static std::vector<Row> MonsterRows() {
        // The rebuild runs against the current world and settings before the list is read, so each
        // call reflects every change made up to that point.
        RebuildMonsterHealthTexts(Player());
        const BarTextsReader lists;
        return RowsOf(lists.Monsters());
    }
    static std::vector<Row> PartyRows() {
        RebuildPartyLifeTexts();
        const BarTextsReader lists;
        return RowsOf(lists.Party());
    }

    // One pass of the game's UI render function: what Kelvane drew, measurements left out.
    static std::vector<CanvasCall> Render() {
        // The journal size marks where this pass's calls begin.
        const uint64_t from = Standin_JournalSize();
        Standin_BarsRenderUI(Standin_UiRenderer(), Canvas());
        std::vector<CanvasCall> calls = Standin_CanvasCalls(from);
        // Measurements are dropped, so the comparisons concern only what was drawn.
        std::erase_if(calls, [](const CanvasCall& c) { return c.kind == "measure"; });
        return calls;
    }

    // One frame: the game's frame, its HUD update, its render pass.
    static void Frame(int elapsedMs) {
        // The elapsed time is given both to the game timer and, through HudUpdate's argument, to
        // the countdown.
        Standin_SetResult("?GetElapsedTime@Timer@GAME@@", static_cast<uint64_t>(elapsedMs));
        Standin_BarsGameFrame(Standin_HostObjects()->frame, 0x5a);
        Standin_BarsHudUpdate(Standin_HostObjects()->frame, elapsedMs);
        Standin_BarsRenderUI(Standin_UiRenderer(), Canvas());
    }

    static inline void* player_ = nullptr;
};

}  // namespace

// ---- which monsters are listed

TEST_F(HealthBarsInTheGame, WhichMonstersAreListed) {
    struct Case {
        const char* what;
        void (*prepare)(void* monster);
        // Two records mean a name row and a values row; 0 means the monster is not listed.
        std::size_t records;
    };
    const Case cases[] = {
        {"a foe", [](void*) {}, 2},
        {"hidden", [](void* m) { Standin_WorldCharacter(m)->flags[kStandinHiding] = true; }, 0},
        {"dead", [](void* m) { Standin_SetLife(m, 0, standin::kDead); }, 0},
        {"not targetable", [](void* m) { Standin_WorldCharacter(m)->flags[kStandinTargetable] = false; }, 0},
        {"invincible", [](void* m) { Standin_WorldCharacter(m)->flags[kStandinInvincible] = true; }, 0},
        {"action state 4", [](void* m) { Standin_WorldCharacter(m)->actionState = 4; }, 0},
        {"action state 3", [](void* m) { Standin_WorldCharacter(m)->actionState = 3; }, 2},
        {"spawn state 35", [](void* m) { std::memcpy(static_cast<char*>(m) + 0x1b5c, "\x23\0\0\0", 4); }, 0},
        {"spawn state 19", [](void* m) { std::memcpy(static_cast<char*>(m) + 0x1b5c, "\x13\0\0\0", 4); }, 0},
        {"spawn state 36", [](void* m) { std::memcpy(static_cast<char*>(m) + 0x1b5c, "\x24\0\0\0", 4); }, 2},
        {"no foe", [](void* m) { Standin_WorldCharacter(m)->foe = false; }, 0},
        {"out of the world", [](void* m) { static_cast<char*>(m)[standin::pickup::kEntityInWorld] = 0; }, 0},
        // The sphere is about the camera's eye, (0, 18, -14), with a radius of 40.
        {"beyond the sphere", [](void* m) { Place(m, 0, 22.5f); }, 0},
        {"within the sphere", [](void* m) { Place(m, 0, 21.5f); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared world with one fresh ghoul at 500 of 1,000.
        ClearWorld(player_);
        void* monster = Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000);
        c.prepare(monster);
        EXPECT_EQ(MonsterRows().size(), c.records);
    }
}

// ---- what a monster's records say

namespace {
using Rows = std::vector<Row>;
// Name rows have a values row beneath them unless lifted is false. Values rows carry the bar, and
// One rows carry both texts on a single line.
Row Name(const char* text, bool lifted = true) { return {text, lifted, false, false, false}; }
Row Values(const char* text, bool bar = true) { return {text, false, true, bar, false}; }
Row One(const char* text, bool bar = true) { return {text, false, false, bar, false}; }
}  // namespace

TEST_F(HealthBarsInTheGame, MonsterTextsByTheSettings) {
    struct Case {
        const char* what;
        void (*settings)();
        int classification;
        double life;
        float limit;
        Rows rows;
    };
    // In the default cases, 500 of 1,000 gives 50% in yellow. The 329 case rounds to 33% yet is
    // red, so the colour follows the unrounded share. Life 0 is shown as 1, and a maximum of 0
    // gives 0% and no bar.
    const Case cases[] = {
        {"two rows", [] {}, 0, 500, 1000, {Name("{^w}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"one row", [] { MonsterHealthValuesOneRow = true; }, 0, 500, 1000, {One("{^w}Ghoul{^y}(500 / 1,000) (50%)")}},
        {"one row, no percent",
         [] {
             MonsterHealthValuesOneRow = true;
             MonsterHealthValuesHidePercent = true;
         },
         0, 1500, 2000, {One("{^w}Ghoul{^g}(1,500 / 2,000)")}},
        {"one row, no values",
         [] {
             MonsterHealthValuesOneRow = true;
             MonsterHealthHideValues = true;
         },
         0, 500, 1000, {One("{^w}Ghoul{^y}(50%)")}},
        {"one row, neither",
         [] {
             MonsterHealthValuesOneRow = true;
             MonsterHealthHideValues = MonsterHealthValuesHidePercent = true;
         },
         0, 500, 1000, {One("{^w}Ghoul")}},
        {"two rows, no percent", [] { MonsterHealthValuesHidePercent = true; }, 0, 500, 1000,
         {Name("{^w}Ghoul"), Values("{^y}(500 / 1,000)")}},
        {"two rows, no values", [] { MonsterHealthHideValues = true; }, 0, 500, 1000,
         {Name("{^w}Ghoul"), Values("{^y}(50%)")}},
        {"two rows, neither: the name is not lifted",
         [] { MonsterHealthHideValues = MonsterHealthValuesHidePercent = true; }, 0, 500, 1000,
         {Name("{^w}Ghoul", false), Values("")}},
        {"no name", [] { MonsterHealthHideNames = true; }, 0, 500, 1000, {Name("{^w}"), Values("{^y}(500 / 1,000) (50%)")}},
        {"no life left is shown as 1", [] {}, 0, 0, 1000, {Name("{^w}Ghoul"), Values("{^r}(1 / 1,000) (0%)")}},
        {"66% is green with traffic lights", [] {}, 0, 660, 1000, {Name("{^w}Ghoul"), Values("{^g}(660 / 1,000) (66%)")}},
        {"32.9% is red with traffic lights", [] {}, 0, 329, 1000, {Name("{^w}Ghoul"), Values("{^r}(329 / 1,000) (33%)")}},
        {"75% is green without", [] { MonsterHealthColorTrafficLights = false; }, 0, 750, 1000,
         {Name("{^w}Ghoul"), Values("{^g}(750 / 1,000) (75%)")}},
        {"25% is orange without", [] { MonsterHealthColorTrafficLights = false; }, 0, 250, 1000,
         {Name("{^w}Ghoul"), Values("{^o}(250 / 1,000) (25%)")}},
        {"one colour", [] { HealthValuesUseSingleColor = true; }, 0, 990, 1000,
         {Name("{^w}Ghoul"), Values("{^r}(990 / 1,000) (99%)")}},
        {"a maximum of 0: no percentage, no bar", [] {}, 0, 10, 0, {Name("{^w}Ghoul"), Values("{^r}(10 / 0) (0%)", false)}},
        {"a champion", [] {}, 1, 500, 1000, {Name("{^y}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"a hero", [] {}, 3, 500, 1000, {Name("{^r}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"a hero without monster values and without AlwaysShowHero+Monster: its name only",
         [] { ShowMonsterValues = AlwaysShowHeroPlusMonster = false; }, 2, 500, 1000,
         {Name("{^o}Ghoul", false), Values("", false)}},
        {"a hero without monster values: its values and bar still",
         [] { ShowMonsterValues = false; }, 2, 500, 1000, {Name("{^o}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"a hero with HideHealthBars but AlwaysShowHero+Monster: its bar and values",
         [] {
             ShowMonsterValues = false;
             HideHealthBars = true;
         },
         2, 500, 1000, {Name("{^o}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"no monster values: other monsters are not listed", [] { ShowMonsterValues = false; }, 0, 500, 1000, {}},
        {"below the classification filter", [] { MonsterClassificationFilter = 1; }, 0, 500, 1000, {}},
        {"at the classification filter", [] { MonsterClassificationFilter = 1; }, 1, 500, 1000,
         {Name("{^y}Ghoul"), Values("{^y}(500 / 1,000) (50%)")}},
        {"alternate mode: not hit yet", [] { DisplayMonsterAlternateMode = true; }, 0, 500, 1000, {}},
        {"alternate mode: a hero not hit yet shows its name only", [] { DisplayMonsterAlternateMode = true; }, 2, 500,
         1000, {Name("{^o}Ghoul", false), Values("", false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings return to their defaults first, so the flags of one case do not carry into the
        // next.
        ReadSettings("./no-settings-file.ini");
        c.settings();
        ClearWorld(player_);
        Monster("tagEnemyGhoul", L"Ghoul", c.classification, c.life, c.limit);
        EXPECT_EQ(MonsterRows(), c.rows);
    }
}

TEST_F(HealthBarsInTheGame, HitsTheTrainingDummyAndTheArcaneHeroes) {
    // The training dummy is listed once it has been hit, whatever it is to the player.
    void* dummy = Monster("tagMiscTargetDummy", L"Dummy", 0, 800, 1000);
    // With foe false and no hits received, the dummy is not listed at all.
    Standin_WorldCharacter(dummy)->foe = false;
    EXPECT_EQ(MonsterRows(), Rows{});
    // A single hit is enough for it to be listed, foe or not.
    Standin_WorldCharacter(dummy)->hitsReceived = 1;
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^w}Dummy"), Values("{^g}(800 / 1,000) (80%)")}));
    const BarTextsReader lists;
    // Index 1 is the dummy's values row.
    EXPECT_TRUE(lists.Monsters()[1].isTrainingDummy);
}

TEST_F(HealthBarsInTheGame, ArcaneHeroesShowTheirBar) {
    // With both settings off, a hero is shown only through AlwaysShowArcaneMonster, which applies
    // to tags on the hero list.
    ShowMonsterValues = AlwaysShowHeroPlusMonster = false;
    AlwaysShowArcaneMonster = true;
    const std::string arcane(HeroMonsterTags[0]);
    Monster(arcane.c_str(), L"Possessed", 2, 500, 1000);
    // The arcane hero keeps its bar, but its values row shows only the percentage.
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^o}Possessed"), Values("{^y}(50%)")}));
    ClearWorld(player_);
    Monster("tagHeroOther", L"Other", 2, 500, 1000);  // not on the list of heroes
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^o}Other", false), Values("", false)}));
}

TEST_F(HealthBarsInTheGame, PetsOfThePlayerAndOfOthers) {
    void* other = OtherPlayer(900, 1000);
    void* party[] = {player_, other};
    const wchar_t* names[] = {L"Hero", L"Bob"};
    Standin_SetParty(party, names, 2);
    Standin_WorldCharacter(player_)->flags[kStandinGod] = true;

    // The player's own pet: square brackets, the player's colour code, and the player's god mode; no filter asked.
    void* wolf = Monster("tagPetWolf", L"Wolf", 0, 500, 1000);
    StandinCharacterState* wolfState = Standin_WorldCharacter(wolf);
    // Naming the player as leader makes the wolf the player's own pet. It is neither foe nor
    // targetable, so it is listed only as a pet.
    wolfState->leader = IdOf(player_);
    wolfState->foe = wolfState->flags[kStandinTargetable] = false;
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^c}Wolf"), Values("{^y}[500 / 1,000] [50%]")}));
    // The pet takes on the player's god flag as a side effect of the rebuild.
    EXPECT_TRUE(wolfState->flags[kStandinGod]);
    {
        const BarTextsReader lists;
        EXPECT_TRUE(lists.Monsters()[1].isOwnPet);
    }
    // Texts above the values threshold are empty; at it they stay.
    HealthBarPlayerPets.PetValuesThreshold = 50;
    Standin_SetLife(wolf, 600, standin::kAlive);
    EXPECT_EQ(MonsterRows(), (Rows{Name(""), Values("")}));
    // At exactly 100%, which equals the threshold, the texts are shown.
    HealthBarPlayerPets.PetValuesThreshold = 100;
    Standin_SetLife(wolf, 1000, standin::kAlive);
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^c}Wolf"), Values("{^g}[1,000 / 1,000] [100%]")}));
    HidePets = true;
    Standin_WorldCharacter(player_)->flags[kStandinGod] = false;
    EXPECT_EQ(MonsterRows(), Rows{});
    // The god flag follows the player even while HidePets keeps the pet from being listed.
    EXPECT_FALSE(wolfState->flags[kStandinGod]);  // it still follows the player
    HidePets = false;

    // Another player's pet.
    wolfState->leader = IdOf(other);
    EXPECT_EQ(MonsterRows(), (Rows{Name("{^b}Wolf"), Values("{^g}[1,000 / 1,000] [100%]")}));
    {
        const BarTextsReader lists;
        EXPECT_TRUE(lists.Monsters()[1].isOtherPlayersPet);
    }
    MPHidePets = true;
    EXPECT_EQ(MonsterRows(), Rows{});
}

// ---- the party

TEST_F(HealthBarsInTheGame, PartyTexts) {
    void* other = OtherPlayer(450, 900);
    void* gone = OtherPlayer(450, 900);
    void* party[] = {player_, other, gone};
    const wchar_t* names[] = {L"Hero", L"Bob", L"Gone"};
    Standin_SetParty(party, names, 3);
    // The third player stays in the party but is marked out of the list, so it gets no records.
    Standin_SetInPartyList(IdOf(gone), false);
    Standin_SetLife(player_, 1234, standin::kAlive);

    // Other players show their own life, not a fixed 1 of 1.
    EXPECT_EQ(PartyRows(), (Rows{Name("{^c}Hero"), Values("{^g}[1,234 / 1,500] [82%]"), Name("{^b}Bob"),
                                 Values("{^y}[450 / 900] [50%]")}));
    {
        const BarTextsReader lists;
        // Records 1 and 3 are the two values rows, the player's and Bob's.
        EXPECT_TRUE(lists.Party()[1].isMainPlayer);
        EXPECT_TRUE(lists.Party()[3].isOtherPlayer);
        EXPECT_FALSE(lists.Party()[3].showDebuffIcons);
    }
    // Hiding other players' values removes Bob's records altogether.
    ShowMultiPlayerValues = false;
    HealthValuesOneRow = true;
    EXPECT_EQ(PartyRows(), (Rows{One("{^c}Hero{^g}[1,234 / 1,500] [82%]")}));
    HealthHideValues = HealthValuesHidePercent = true;
    EXPECT_EQ(PartyRows(), (Rows{One("{^c}Hero")}));
    HealthValuesOneRow = false;
    // With both values and percent hidden on two rows, the name is not lifted and the values row
    // keeps only its colour code.
    EXPECT_EQ(PartyRows(), (Rows{Name("{^c}Hero", false), Values("{^g}")}));
    HealthHideValues = HealthValuesHidePercent = false;

    // No life left shows 0%; life below 0 shows 0; a maximum of 0 gives no percentage and no bar.
    HealthColorTrafficLights = false;
    Standin_SetLife(player_, 0, standin::kAlive);
    EXPECT_EQ(PartyRows(), (Rows{Name("{^c}Hero"), Values("{^r}[0 / 1,500] [0%]")}));
    // Negative life is clamped to 0 in the text.
    Standin_SetLife(player_, -250, standin::kAlive);
    EXPECT_EQ(PartyRows(), (Rows{Name("{^c}Hero"), Values("{^r}[0 / 1,500] [0%]")}));
    // With a life limit of 0 the percentage is 0% and the bar is off.
    Standin_WorldCharacter(player_)->lifeLimit = 0;
    EXPECT_EQ(PartyRows(), (Rows{Name("{^c}Hero"), Values("{^r}[0 / 0] [0%]", false)}));
    ShowPlayerValues = false;
    EXPECT_EQ(PartyRows(), Rows{});
}

// Another player's name comes from that player's game: it is cut to the line and never read as a format.
TEST_F(HealthBarsInTheGame, LongAndStrangeNamesOfOtherPlayers) {
    // A name of 400 units tests the cut; the second name carries format directives that must come
    // out as literal text.
    const std::wstring longName(400, L'x');
    const wchar_t* formatName = L"%s%n%ls%d";
    for (const wchar_t* name : {longName.c_str(), formatName}) {
        void* other = OtherPlayer(450, 900);
        void* party[] = {player_, other};
        const wchar_t* names[] = {L"Hero", name};
        Standin_SetParty(party, names, 2);
        // With the player's own values hidden, only Bob's two rows remain, so rows[0] is Bob's
        // name.
        ShowPlayerValues = false;
        const Rows rows = PartyRows();
        ASSERT_EQ(rows.size(), 2u);
        const std::string expected = "{^b}" + Narrow(name);
        // The row is cut at 259 characters: 4 for "{^b}" and 255 of the name. The format name is
        // shorter and comes out unchanged.
        EXPECT_EQ(rows[0].text, expected.substr(0, 259));
    }
}

// ---- drawing

namespace {

struct Drawn {
    std::string kind;
    float x, y, width, height;
    float colour[4];
    int size;
    std::string text;
    bool operator==(const Drawn& o) const {
        // Coordinates and colours are compared within 0.01.
        auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };  // the journal keeps six digits
        return kind == o.kind && same(x, o.x) && same(y, o.y) && same(width, o.width) && same(height, o.height) &&
               same(colour[0], o.colour[0]) && same(colour[1], o.colour[1]) && same(colour[2], o.colour[2]) &&
               same(colour[3], o.colour[3]) && size == o.size && text == o.text;
    }
};
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << d.kind << " (" << d.x << ", " << d.y << ", " << d.width << ", " << d.height << ") rgba(" << d.colour[0]
        << ", " << d.colour[1] << ", " << d.colour[2] << ", " << d.colour[3] << ") size " << d.size << " \"" << d.text
        << "\"";
}

std::vector<Drawn> DrawnOf(const std::vector<CanvasCall>& calls) {
    std::vector<Drawn> drawn;
    for (const CanvasCall& c : calls)
        drawn.push_back({c.kind, c.x, c.y, c.width, c.height, {c.colour[0], c.colour[1], c.colour[2], c.colour[3]},
                         c.kind == "text" ? c.size : 0, c.kind == "text" ? c.text : std::string()});
    return drawn;
}

// What one record draws, as the game measures its text: the name line (lifted when `lifted`), and with `bar` the
// bar of a section `width` x `height` filled to `percent` in `colour`.
struct Expect {
    float x, y;  // where the character's head falls on the screen
    std::vector<Drawn>& out;

    // The text is centred on the head, with 40 pixels above it and 18 more when lifted. The bar's
    // middle is returned. For example, a width of 100 at head x 500 gives tx 450 and a middle of
    // 502.
    float Text(const std::wstring& text, bool lifted) {
        std::uint32_t w = 0, h = 0;
        const auto measure = reinterpret_cast<void (*)(void*, const wchar_t*, int, int, std::uint32_t*, std::uint32_t*,
                                                       int, void*)>(
            GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_MeasureText"));
        measure(nullptr, text.c_str(), 16, 1, &w, &h, 0, nullptr);
        // The -16 and +16 cancel, leaving x - w/2 with w halved by integer shift.
        const float tx = x - 16 - static_cast<float>(w >> 1) + 16;
        const std::string narrow = Narrow(text);
        const float* c = Standin_StyleRecord(standin::kTitleStyle)->colour;
        // Empty text draws nothing, but its middle is still returned for the bar.
        if (!text.empty())
            out.push_back({"text", tx, y - 40 - (lifted ? 18.0f : 0.0f), 30, 10, {c[0], c[1], c[2], c[3]}, 16, narrow});
        return tx + 2 + static_cast<float>(w) * 0.5f;  // the bar's middle
    }
    void Bar(float middle, int width, int height, float percent, const ColorRGBA& c) {
        Bar(middle, width, height, percent, std::array<float, 4>{c.R, c.G, c.B, c.A});
    }
    void Bar(float middle, int width, int height, float percent, std::array<float, 4> c) {
        // The bar's top lies 20 below the text line, plus the eye's distance over 115: 22.8 / 115
        // ≈ 0.198.
        const float by = y - 40 + 16 + 4 + std::sqrt(18.0f * 18.0f + 14.0f * 14.0f) / 115.0f;
        // width / 2 is integer division, so a width of 80 starts the bar 40 to the left of its
        // middle.
        const float bx = middle - static_cast<float>(width / 2);
        const float fill = percent / 100.0f * static_cast<float>(width);
        const auto h = static_cast<float>(height);
        // The expected calls follow the draw order: black ground, then a grey frame 2 pixels
        // around the filled part, then the fill in the section's colour. A bar of 80 at 50% fills
        // 40.
        out.push_back({"rect", bx, by, static_cast<float>(width), h, {0, 0, 0, 0.9f}, 0, ""});
        out.push_back({"rect", bx - 2, by - 2, fill + 4, h + 4, {0.1f, 0.1f, 0.1f, 0.9f}, 0, ""});
        out.push_back({"rect", bx, by, fill, h, {c[0], c[1], c[2], c[3]}, 0, ""});
    }
};

std::array<float, 2> Head(float x, float z) {
    float xy[2];
    // The head is projected at height 2, matching the mesh's attach point.
    const float head[3] = {x, 2, z};
    Standin_ProjectPoint(Standin_Camera(), Standin_HostObjects()->frame, g_region, head, xy);
    return {xy[0], xy[1]};
}

}  // namespace

TEST_F(HealthBarsInTheGame, NamesValuesAndBarsWhereTheCharactersStand) {
    // The title style is white, size 16, flag 1 (the stand-in's).
    Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000, 2, 3);
    Monster("tagHeroBoss", L"Boss", 3, 200, 1000, -2, 5);
    RebuildMonsterHealthTexts(Player());
    Standin_SetLife(player_, 1200, standin::kAlive);
    RebuildPartyLifeTexts();

    // The expected calls are in draw order: the monsters first, in the order they were added, then
    // the player.
    std::vector<Drawn> expected;
    {
        const auto [x, y] = Head(2, 3);
        Expect e{x, y, expected};
        e.Text(L"{^w}Ghoul", true);
        e.Bar(e.Text(L"{^y}(500 / 1,000) (50%)", false), 80, 5, 50, HealthBarMonster.Yellow);
    }
    {
        const auto [x, y] = Head(-2, 5);
        Expect e{x, y, expected};
        e.Text(L"{^r}Boss", true);
        // 200 of 1,000 is 20%, red, and hero sections are 10 high.
        e.Bar(e.Text(L"{^r}(200 / 1,000) (20%)", false), 80, 10, 20, HealthBarMonsterHeroPlus.Red);
    }
    {
        const auto [x, y] = Head(0, 0);
        Expect e{x, y, expected};
        e.Text(L"{^c}Hero", true);
        // 1,200 of 1,500 is 80%, green; the player's section is 100 wide.
        e.Bar(e.Text(L"{^g}[1,200 / 1,500] [80%]", false), 100, 5, 80, HealthBarPlayer.Green);
    }
    EXPECT_EQ(DrawnOf(Render()), expected);

    // Each character is projected once, for both its records.
    const uint64_t from = Standin_JournalSize();
    Render();
    std::uint64_t projections = 0;
    StandinEntry entry{};
    for (uint64_t i = from; Standin_JournalEntry(i, &entry); ++i)
        if (entry.kind == kStandinGameCall && std::strstr(entry.name, "?Project@WorldCamera@GAME@@")) ++projections;
    // Three characters give six records but only three projections.
    EXPECT_EQ(projections, 3u);
}

TEST_F(HealthBarsInTheGame, BarColoursAndSections) {
    struct Case {
        const char* what;
        void (*settings)();
        double life;
        std::array<float, 4> colour;
    };
    const auto rgba = [](const ColorRGBA& c) { return std::array<float, 4>{c.R, c.G, c.B, c.A}; };
    const Case cases[] = {
        {"traffic lights, 66%", [] {}, 660, rgba(HealthBarMonster.Green)},
        {"traffic lights, 33%", [] {}, 330, rgba(HealthBarMonster.Yellow)},
        {"traffic lights, 32%", [] {}, 320, rgba(HealthBarMonster.Red)},
        {"four colours, 75%", [] { HealthColorTrafficLights = false; }, 750, rgba(HealthBarMonster.Green)},
        {"four colours, 50%", [] { HealthColorTrafficLights = false; }, 500, rgba(HealthBarMonster.Yellow)},
        {"four colours, 25%", [] { HealthColorTrafficLights = false; }, 250, rgba(HealthBarMonster.Orange)},
        {"four colours, 24%", [] { HealthColorTrafficLights = false; }, 240, rgba(HealthBarMonster.Red)},
        {"one colour for monsters", [] { HealthValuesUseSingleColor = true; }, 900, {1.0f, 0.258f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSettings("./no-settings-file.ini");
        // The player's own values are hidden so that only the ghoul draws: two texts and three
        // rectangles, the fill last.
        ShowPlayerValues = false;
        RebuildPartyLifeTexts();
        c.settings();
        ClearWorld(player_);
        Monster("tagEnemyGhoul", L"Ghoul", 0, c.life, 1000);
        RebuildMonsterHealthTexts(Player());
        const std::vector<Drawn> drawn = DrawnOf(Render());
        ASSERT_EQ(drawn.size(), 5u);
        EXPECT_EQ(drawn[4].kind, "rect");
        EXPECT_EQ((std::array<float, 4>{drawn[4].colour[0], drawn[4].colour[1], drawn[4].colour[2], drawn[4].colour[3]}),
                  c.colour);
    }
}

// Every kind of character draws its bar in its own [HealthBar...] section (given widths of their own here).
TEST_F(HealthBarsInTheGame, EachKindOfCharacterHasItsSection) {
    HealthBarPlayer.Width = 101;
    HealthBarPlayerPets.Width = 102;
    HealthBarMonster.Width = 103;
    HealthBarMonsterChampion.Width = 104;
    HealthBarMonsterHeroPlus.Width = 105;
    HealthBarMultiPlayer.Width = 106;
    HealthBarMultiPlayerPets.Width = 107;
    void* other = OtherPlayer(450, 900, -3, 2);
    void* party[] = {player_, other};
    const wchar_t* names[] = {L"Hero", L"Bob"};
    Standin_SetParty(party, names, 2);
    Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000, 2, 3);
    Monster("tagEnemyGhoul", L"Ghoul", 1, 500, 1000, -2, 5);
    Monster("tagEnemyGhoul", L"Ghoul", 3, 500, 1000, 4, 6);
    for (void* leader : {player_, other}) {
        // The pets stand at x 1 and -1, z 1, so they are within view and in no other character's
        // place.
        void* wolf = Monster("tagPetWolf", L"Wolf", 0, 500, 1000, leader == player_ ? 1.0f : -1.0f, 1);
        StandinCharacterState* state = Standin_WorldCharacter(wolf);
        state->leader = IdOf(leader);
        state->foe = state->flags[kStandinTargetable] = false;
    }
    RebuildMonsterHealthTexts(Player());
    RebuildPartyLifeTexts();

    // Only the grounds are pure black; the frames are grey and the fills take the section's
    // colour.
    std::vector<int> widths;  // of the bars' grounds, which alone are black
    for (const Drawn& d : DrawnOf(Render()))
        if (d.kind == "rect" && d.colour[0] == 0 && d.colour[1] == 0 && d.colour[2] == 0)
            widths.push_back(static_cast<int>(d.width));
    // The order is sorted away; only each section's width is checked.
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{101, 102, 103, 104, 105, 106, 107}));
}

TEST_F(HealthBarsInTheGame, WhatIsNotDrawn) {
    void* wolf = Monster("tagPetWolf", L"Wolf", 0, 900, 1000, 1, 2);
    // An own pet at 90% of its life.
    Standin_WorldCharacter(wolf)->leader = IdOf(player_);
    void* ghoul = Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000, 2, 3);
    ShowPlayerValues = false;
    auto kinds = [] {
        RebuildMonsterHealthTexts(Player());
        RebuildPartyLifeTexts();
        std::string k;
        // T marks a text and R any other call.
        for (const Drawn& d : DrawnOf(Render())) k += d.kind == "text" ? 'T' : 'R';
        return k;
    };
    // Each of the two characters draws two texts and three rectangles.
    EXPECT_EQ(kinds(), "TTRRRTTRRR");
    // An own pet above its bar's threshold has its texts, but no bar.
    HealthBarPlayerPets.PetHealthBarThreshold = 85;
    EXPECT_EQ(kinds(), "TTTTRRR");
    // No bars at all.
    HideHealthBars = true;
    EXPECT_EQ(kinds(), "TTTT");
    HideHealthBars = false;
    HealthBarPlayerPets.PetHealthBarThreshold = 100;
    // A character that died since the rebuild, one that left the world, and one behind the camera.
    RebuildMonsterHealthTexts(Player());
    Standin_SetLife(ghoul, 0, standin::kDead);
    std::string k;
    for (const Drawn& d : DrawnOf(Render())) k += d.kind == "text" ? 'T' : 'R';
    EXPECT_EQ(k, "TTRRR");
    Standin_SetLife(ghoul, 500, standin::kAlive);
    // Leaving the world removes the wolf at render time in the same way.
    static_cast<char*>(wolf)[standin::pickup::kEntityInWorld] = 0;
    k.clear();
    for (const Drawn& d : DrawnOf(Render())) k += d.kind == "text" ? 'T' : 'R';
    EXPECT_EQ(k, "TTRRR");
    static_cast<char*>(wolf)[standin::pickup::kEntityInWorld] = 1;
    // Looking from the eye towards z -40 turns the camera away from every character, so nothing is
    // drawn.
    const float away[3] = {0, 18, -40};
    Standin_PlaceCamera(Standin_Camera(), g_region, kEye, away, 0.5f);
    EXPECT_EQ(DrawnOf(Render()).size(), 0u);
}

// ---- heroes' debuffs

namespace {

// Raw storage for one profile; only its icon path is constructed, at 1130.
alignas(16) unsigned char g_debuffProfile[sizeof(GAME::SkillProfile)];
void* g_frailty = nullptr;

// The game's skills of the scene: their names, and one profile with the icon's file.
void DebuffName(GAME::Skill* skill, GameWString& name, bool) { name.assign(skill == g_frailty ? L"Frailty" : L"Weakness"); }
// Every skill shares the one profile, so both icons use the same texture.
GAME::SkillProfile* DebuffProfile(const GAME::Skill*) { return reinterpret_cast<GAME::SkillProfile*>(g_debuffProfile); }

std::size_t LinesWith(const InfoLineList& box, const std::wstring& line) {
    return static_cast<std::size_t>(std::count(box.begin(), box.end(), line));
}

}  // namespace

TEST_F(HealthBarsInTheGame, HeroDebuffIconsAndTheirTextsOncePerRebuild) {
    HeroDebuffIcons = HeroDebuffIconsInTextform = true;
    HeroDebuffIconsScale = 0.5f;
    ShowPlayerValues = false;
    RebuildPartyLifeTexts();
    // The original functions are kept and restored at the end of the test.
    const auto name = host::Skill::CreateUISkillName;
    const auto profile = host::Skill::GetSkillProfile;
    host::Skill::CreateUISkillName = &DebuffName;
    host::Skill::GetSkillProfile = &DebuffProfile;
    new (g_debuffProfile + offsetof(GAME::SkillProfile, iconPath)) GameString(std::string_view("ui/skills/debuff.tex"));
    // The texture is 48 × 48, so at scale 0.5 each icon is 24 × 24.
    Standin_SetTextureFile("ui/skills/debuff.tex", Standin_ItemIcon());  // 48 x 48

    g_frailty = Standin_AddObject("Skill", g_nextId++);
    void* weakness = Standin_AddObject("Skill", g_nextId++);
    mem::vector<GAME::Skill*> debuffs;
    for (void* skill : {g_frailty, weakness}) {
        Standin_SkillOf(skill)->enabled = 1;
        debuffs.push_back(static_cast<GAME::Skill*>(skill));
    }
    // A hero and a plain monster, both with the two debuffs: only the hero shows them.
    void* boss = Monster("tagHeroBoss", L"Boss", 3, 500, 1000, -2, 5);
    void* ghoul = Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000, 2, 3);
    for (void* monster : {boss, ghoul}) {
        const GAME::SkillManager* skills = host::Character::GetSkillManager(static_cast<GAME::Character*>(monster));
        ASSERT_NE(skills, nullptr);
        // Both monsters report the same two debuffs; only the hero's classification should bring
        // them to screen.
        Standin_SetObjectResult("?HasActiveDebuffs@SkillManager@GAME@@", skills, 1);
        Standin_SetObjectResult("?GetBuffSkill@SkillManager@GAME@@", skills, reinterpret_cast<std::uint64_t>(&debuffs));
    }
    RebuildMonsterHealthTexts(Player());

    // The icons, scaled, side by side under the hero's bar, every frame.
    const std::vector<CanvasCall> calls = Render();
    std::vector<CanvasCall> icons;
    const CanvasCall* heroBar = nullptr;  // its background: the hero section is 10 high, the monsters' 5
    for (const CanvasCall& c : calls) {
        if (c.kind == "texture") icons.push_back(c);
        // Hero sections are 10 high and monster sections 5, so the first rectangle 10 high is the
        // hero's ground.
        if (c.kind == "rect" && c.height == 10 && heroBar == nullptr) heroBar = &c;
    }
    ASSERT_EQ(icons.size(), 2u);
    ASSERT_NE(heroBar, nullptr);
    EXPECT_EQ(icons[0].width, 24);
    EXPECT_EQ(icons[0].height, 24);
    // The icons sit side by side, 24 wide with an 8-pixel gap.
    EXPECT_EQ(icons[1].x - icons[0].x, 24 + 8);
    EXPECT_EQ(icons[0].x, heroBar->x);
    // The icons start 4 below the bottom of the bar, which is 10 high.
    EXPECT_EQ(icons[0].y, heroBar->y + 4 + 10);
    EXPECT_EQ(icons[1].y, icons[0].y);

    // Their texts join info box 1 once at each rebuild of the boxes, whatever the frames between.
    const std::wstring frailty = InfoBoxTexts[kTextHeroDebuff] + L" {^o}Boss {^g} -> {^o}Frailty";
    const std::wstring weak = InfoBoxTexts[kTextHeroDebuff] + L" {^o}Boss {^g} -> {^o}Weakness";
    const std::uint32_t rebuilds = InfoBoxRebuilds;
    // 24 frames of 16 ms cover 384 ms; the lines are checked only in frames where the boxes were
    // rebuilt.
    for (int frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(frame);
        Frame(16);
        if (InfoBoxRebuilds == rebuilds) continue;
        EXPECT_EQ(LinesWith(InfoBoxLines[kInfoBox1], frailty), 1u);
        EXPECT_EQ(LinesWith(InfoBoxLines[kInfoBox1], weak), 1u);
    }
    // Over those frames the info boxes must have been rebuilt at least three times, each time with
    // one line per debuff.
    EXPECT_GE(InfoBoxRebuilds - rebuilds, 3u);

    // With icons only, no texts.
    HeroDebuffIconsInTextform = false;
    for (int frame = 0; frame < 6; ++frame) Frame(16);
    EXPECT_EQ(LinesWith(InfoBoxLines[kInfoBox1], frailty), 0u);

    // The original functions are restored, so later tests see the game's skills again.
    host::Skill::CreateUISkillName = name;
    host::Skill::GetSkillProfile = profile;
    Standin_SetTextureFile("ui/skills/debuff.tex", nullptr);
}

// ---- the HUD update

namespace {
// Counts the game-call journal entries whose name holds key.
std::uint64_t Count(const char* key) { return Standin_JournalCount(kStandinGameCall, key); }
constexpr const char* kSphereSearch = "?GetEntitiesInSphere@World@GAME@@";
}  // namespace

TEST_F(HealthBarsInTheGame, TheHudUpdatePacesTheMonsterScan) {
    void* ghoul = Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000);
    HudCountdown = 75;
    Standin_JournalClear();
    // 75 - 50 leaves 25, so there is no scan yet.
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 50);
    EXPECT_EQ(Count(kSphereSearch), 0u);
    EXPECT_EQ(HudCountdown, 25);
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 30);  // 75 - 50 - 30 < 0
    // The countdown goes negative, so one scan runs and the countdown starts again at 75.
    EXPECT_EQ(Count(kSphereSearch), 1u);
    EXPECT_EQ(HudCountdown, 75);
    {
        const BarTextsReader lists;
        // The ghoul's name and values rows.
        EXPECT_EQ(lists.Monsters().size(), 2u);
    }

    // While the player teleports, the tick comes and goes and the texts stay as they were.
    Standin_WorldCharacter(player_)->flags[kStandinTeleporting] = true;
    // The world is cleared while teleporting; the lists still hold the ghoul because no scan
    // replaces them.
    ClearWorld(player_);
    Standin_JournalClear();
    // 80 ms would end the countdown, yet it stays at 75 and no scan runs.
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 80);
    EXPECT_EQ(HudCountdown, 75);
    EXPECT_EQ(Count(kSphereSearch), 0u);
    {
        const BarTextsReader lists;
        ASSERT_EQ(lists.Monsters().size(), 2u);
        EXPECT_EQ(lists.Monsters()[0].objectId, IdOf(ghoul));
    }
    Standin_WorldCharacter(player_)->flags[kStandinTeleporting] = false;

    // Without a main player only the game's update runs; the countdown waits.
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0);
    Standin_JournalClear();
    // Even 500 ms leaves the countdown alone; only the game's own update is noted.
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 500);
    EXPECT_EQ(HudCountdown, 75);
    EXPECT_EQ(Count("HudUpdate"), 1u);
    EXPECT_EQ(Count(kSphereSearch), 0u);
}

// The sphere about the camera's eye, (0, 18, -14): HealthBarsFarDistance, half again as wide with Hoverlook's
// farther frustum.
TEST_F(HealthBarsInTheGame, TheScanSphere) {
    struct Case {
        float distance;
        bool hoverlook, frustum;
        float z;
        std::size_t records;
    };
    // With radius 40, z 21.5 lies ≈ 39.8 from the eye. With 60, z 41.9 lies ≈ 58.7, and z 45 lies
    // ≈ 61.7, outside even with one of the two settings. Only with both does the radius grow to
    // 90: z 73.5 lies ≈ 89.3 from the eye and z 75 lies ≈ 90.8.
    const Case cases[] = {
        {40, false, false, 21.5f, 2},   {40, false, false, 22.5f, 0},   {60, false, false, 41.9f, 2},
        {60, true, false, 45.0f, 0},    {60, false, true, 45.0f, 0},    {60, true, true, 73.5f, 2},
        {60, true, true, 75.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << c.hoverlook << c.frustum << " at " << c.z);
        HealthBarsFarDistance = c.distance;
        UseHoverlookDll = c.hoverlook;
        PatchFrustumDistance = c.frustum;
        ClearWorld(player_);
        Monster("tagEnemyGhoul", L"Ghoul", 0, 500, 1000, 0, c.z);
        EXPECT_EQ(MonsterRows().size(), c.records);
    }
}

TEST_F(HealthBarsInTheGame, TheHudUpdateHoldsThePlayerAndGreysAHardcoreDeath) {
    StandinEntry e{};
    Standin_JournalClear();
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 16);
    // A closed configurator leaves the player free to move.
    EXPECT_EQ(Count("?StopMoving@Character@GAME@@"), 0u);
    ConfiguratorOpenFlag = true;
    for (int i = 0; i < 3; ++i) Standin_BarsHudUpdate(Standin_HostObjects()->frame, 16);
    // While the configurator is open, each HUD update stops the player once.
    EXPECT_EQ(Count("?StopMoving@Character@GAME@@"), 3u);
    for (std::uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (std::strstr(e.name, "?StopMoving@Character@GAME@@")) {
            EXPECT_EQ(e.self, player_);
            // StopMoving is called on the player with 1 as its first argument.
            EXPECT_EQ(e.args[0], 1u);
        }
    ConfiguratorOpenFlag = false;

    auto* ui = static_cast<GAME::GameUI*>(Standin_HostObjects()->ui);
    ui->globeColour = GAME::Color{0, 0, 0, 0};
    ui->globeColourOn = 0;
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 16);
    EXPECT_EQ(ui->globeColourOn, 0);
    // The HC_DEATH token turns the globe colour on, with red and alpha at 0.7.
    Standin_AddPlayerToken("HC_DEATH");
    Standin_BarsHudUpdate(Standin_HostObjects()->frame, 16);
    EXPECT_EQ(ui->globeColourOn, 1);
    EXPECT_EQ(ui->globeColour.r, 0.7f);
    EXPECT_EQ(ui->globeColour.a, 0.7f);
    // The token is cleared again for later tests.
    Standin_ResetPlayer();
}

// ---- the globes' numbers and the life display

TEST_F(HealthBarsInTheGame, GlobeTexts) {
    StandinCharacterState* me = Standin_WorldCharacter(player_);
    // The shown maximum is the character's limit, not the globe's: 1,600 minus the base of 100
    // gives 1,500 in the life case.
    me->lifeLimit = 1500;
    me->manaLimit = 800;
    HealthPotionCDColorCodeW = L"{^o}";
    EnergyPotionCDColorCodeW = L"{^b}";
    struct Case {
        const char* what;
        float x;
        int value, limit, base;
        float health, energy;
        bool reignOfTerror;
        const char* shown;  // null: the game's text left alone
    };
    // In these cases, x 100 lies in the left half and picks life, x 1500 picks energy, and x 960
    // picks neither. The value less the base is shown over the character's limit, and a globe
    // limit that matches neither character limit leaves the game's text alone.
    const Case cases[] = {
        {"life", 100, 1334, 1600, 100, 0, 0, false, "1234/1500"},
        {"life with the potion cooling down", 100, 1334, 1600, 100, 0.3f, 0, false, "1234/1500  {^o}(09)"},
        {"life cooling down, ReignOfTerror", 100, 1334, 1600, 100, 0.3f, 0, true, "1234/1500\n     {^o}(09)"},
        {"energy", 1500, 400, 800, 0, 0, 0.5f, false, "400/800  {^b}(13)"},
        {"energy in the left half is no life", 100, 400, 800, 0, 0, 0.5f, false, nullptr},
        {"a maximum of neither", 100, 1, 999, 0, 0, 0, false, nullptr},
        {"the middle of the screen is neither half", 960, 400, 800, 0, 0, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HealthPotionCooldownFraction = c.health;
        EnergyPotionCooldownFraction = c.energy;
        ReignOfTerrorActive = c.reignOfTerror;
        void* globe = Standin_NewGlobeText(c.x, c.value, c.limit, c.base);
        Standin_JournalClear();
        // The hook is called directly; the journal's last entry shows that the game's function ran
        // after it.
        Hook_LifeManaValueText(globe, 7, 9, 2.5);
        StandinEntry e{};
        ASSERT_TRUE(Standin_JournalEntry(Standin_JournalSize() - 1, &e));
        EXPECT_STREQ(e.name, "LifeManaValueText");  // the game's, last, with what it was given
        EXPECT_EQ(std::string(e.text), std::string("7|9|2.5|") + (c.shown != nullptr ? c.shown : ""));
        char text[256];
        // Mode 2 marks a rewritten text; the zeroed mode 0 means it was left alone.
        EXPECT_EQ(Standin_TakeGlobeText(globe, text, sizeof text), c.shown != nullptr ? 2 : 0);
    }
    ReignOfTerrorActive = false;
    HealthPotionCooldownFraction = EnergyPotionCooldownFraction = 0;

    // Without a main player (in the menus) only the game's function runs.
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0);
    void* globe = Standin_NewGlobeText(100, 1334, 1600, 100);
    Hook_LifeManaValueText(globe, 7, 9, 2.5);
    char text[256];
    EXPECT_EQ(Standin_TakeGlobeText(globe, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // With a null globe only the game's function runs, and it records no text.
    Hook_LifeManaValueText(nullptr, 7, 9, 2.5);
}

TEST_F(HealthBarsInTheGame, TheLifeDisplayGainsALineWithReignOfTerror) {
    auto* ui = static_cast<GAME::GameUI*>(Standin_HostObjects()->ui);
    // These two values become "(12 / 40)" after the Devotion title.
    ui->lifeLineValueA = 12;
    ui->lifeLineValueB = 40;
    Standin_SetTagText("tagTutorialTip45Title", L"Devotion");
    // The format object's key sits at 0x10 and its style at 0x70.
    alignas(16) unsigned char format[0x100] = {};
    auto* formatKey = new (format + 0x10) GameString(std::string_view("LifeDisplayFormatX"));
    new (format + 0x70) GameString(std::string_view("records/ui/styles/text/life.dbr"));
    auto key = [&](const char* text) { formatKey->assign(text); };
    void* lines = Standin_NewTextLineList();
    // Heap counts are taken before any line is built, so the last checks show that every line
    // taken was freed.
    const std::uint64_t live = Standin_HeapLiveBlocks();
    const std::uint64_t foreign = Standin_HeapForeignFrees();
    char text[512];
    // The hook adds a line for no other key, even with ReignOfTerror active.
    for (const char* other : {"LifeDisplayFormatX", "LifeDisplay", "ManaDisplayFormat"}) {
        ReignOfTerrorActive = true;
        key(other);
        Hook_BuildLifeDisplayLine(format, lines, 0, 0);
        EXPECT_EQ(Standin_TakeTextLines(lines, text, sizeof text), 0u) << other;
    }
    key("LifeDisplayFormat");
    ReignOfTerrorActive = false;
    // The right key without ReignOfTerror adds nothing either.
    Hook_BuildLifeDisplayLine(format, lines, 0, 0);
    EXPECT_EQ(Standin_TakeTextLines(lines, text, sizeof text), 0u);
    ReignOfTerrorActive = true;
    Standin_JournalClear();
    Hook_BuildLifeDisplayLine(format, lines, 0, 0);
    // The game's own function still runs once alongside the added line.
    EXPECT_EQ(Count("BuildLifeDisplayLine"), 1u);
    EXPECT_EQ(Standin_TakeTextLines(lines, text, sizeof text), 1u);
    EXPECT_STREQ(text, "records/ui/styles/text/life.dbr|Devotion (12 / 40)\n");
    ReignOfTerrorActive = false;
    // The node and its strings went back to the game's heap through the game's own free.
    EXPECT_EQ(Standin_HeapForeignFrees(), foreign);
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
    // Both strings were built with placement new in a plain buffer, so they are destroyed by hand.
    reinterpret_cast<GameString*>(format + 0x10)->~GameString();
    reinterpret_cast<GameString*>(format + 0x70)->~GameString();
}

// ---- what the overlay asks of the game, frame by frame

namespace {

std::uint64_t g_lookups = 0;
// Counts every object lookup the overlay makes while still resolving it as the game would.
GAME::Object* CountedLookup(GAME::ObjectManager* manager, std::uint32_t id) {
    ++g_lookups;
    return static_cast<GAME::Object*>(Standin_LookupObjectById(manager, id));
}

// What the five frames of one 75 ms cycle of HUD time (one scan) asked of the game, by kind, and the allocations of
// this program's heap meanwhile (Kelvane's code is linked in).
struct Cost {
    std::uint64_t lookups, measures, draws, projections, spheres, allocations;
    bool operator==(const Cost&) const = default;
    // Subtracting the cost of one scene from another gives the cost of the monsters added.
    Cost operator-(const Cost& o) const {
        return {lookups - o.lookups,         measures - o.measures, draws - o.draws,
                projections - o.projections, spheres - o.spheres,   allocations - o.allocations};
    }
};
void PrintTo(const Cost& c, std::ostream* os) {
    *os << "lookups " << c.lookups << ", measures " << c.measures << ", draws " << c.draws << ", projections "
        << c.projections << ", sphere queries " << c.spheres << ", allocations " << c.allocations;
}

}  // namespace

class HealthBarsFrameCost : public HealthBarsInTheGame {
protected:
    void SetUp() override {
        HealthBarsInTheGame::SetUp();
        // Painting is switched off here and back on in TearDown.
        Standin_CanvasPainting(false);  // the overlay's calls are the same; the stand-in's painting is left out
        // Restored in TearDown to the uncounted lookup.
        host::LookupObjectById = &CountedLookup;
        other_ = OtherPlayer(450, 900);
        void* party[] = {player_, other_};
        const wchar_t* names[] = {L"Hero", L"Bob"};
        Standin_SetParty(party, names, 2);
        RebuildPartyLifeTexts();
    }
    void TearDown() override {
        Standin_CanvasPainting(true);
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
    }

    // `count` monsters before the camera, every fourth a hero.
    static void Scene(int count) {
        ClearWorld(player_);
        Place(other_, -3, 2);
        for (int i = 0; i < count; ++i)
            Monster("tagEnemyGhoul", L"Ghoul", i % 4 == 0 ? 3 : 0, 400 + i, 1000, static_cast<float>(i % 8) - 4.0f,
                    static_cast<float>(i / 8 % 6));
        // Five frames of 16 ms make 80 ms against a countdown of 75: 75 - 4 × 16 = 11 after frame
        // four, so frame five scans. Each cycle therefore holds exactly one scan.
        HudCountdown = 75;
        Cycle();  // both lists (the one shown and the one rebuilt) grow to the scene
        Cycle();
    }

    static inline void* other_ = nullptr;

    static Cost Cycle() {
        Standin_JournalClear();
        const std::uint64_t lookups = g_lookups;
        const std::size_t allocations = g_allocations;
        for (int frame = 0; frame < 5; ++frame) Frame(16);
        const std::uint64_t measures = Count("MeasureText");
        // Every canvas call is a note; measurements are one too.
        const std::uint64_t draws = Standin_JournalCount(kStandinNote, "canvas") - measures;
        return {g_lookups - lookups, measures, draws, Count("?Project@WorldCamera@GAME@@"), Count(kSphereSearch),
                g_allocations - allocations};
    }
};

// Every kind of call grows by the same amount with each monster shown, and nothing is allocated once the lists have
// grown to the scene: the records are read in place. A character is projected once a frame for both its rows.
TEST_F(HealthBarsFrameCost, LinearInTheCharactersShown) {
    std::map<int, Cost> cost;
    for (int monsters : {0, 8, 16, 32}) {
        SCOPED_TRACE(monsters);
        Scene(monsters);
        cost[monsters] = Cycle();
        const std::size_t characters = static_cast<std::size_t>(monsters) + 2;  // and the two players
        // Each character is projected once per frame, over five frames.
        EXPECT_EQ(cost[monsters].projections, 5 * characters);
        EXPECT_EQ(cost[monsters].spheres, 1u);
        EXPECT_EQ(cost[monsters].allocations, 0u);
        const BarTextsReader lists;
        // Each monster and each of the two players has two rows.
        EXPECT_EQ(lists.Monsters().size() + lists.Party().size(), 2 * characters);  // two rows each
    }
    const Cost eight = cost[8] - cost[0];
    EXPECT_EQ(cost[16] - cost[8], eight);
    // Doubling the monsters doubles every per-character cost, while scans and allocations do not
    // grow.
    EXPECT_EQ(cost[32] - cost[16], (Cost{2 * eight.lookups, 2 * eight.measures, 2 * eight.draws,
                                         2 * eight.projections, 0, 0}));
    // Eight monsters with two rows each over five frames give 80 measurements.
    EXPECT_EQ(eight.measures, 5u * 16);  // each row measured once a frame
    // Eight monsters drawing five calls each over five frames give at least 200 draws.
    EXPECT_GE(eight.draws, 5u * 8 * 5);  // two texts and three rectangles each
    EXPECT_GE(eight.lookups, 5u * 8);
}

// Ten thousand frames of the same scene: the same calls every cycle, no allocation, and the game's heap as it was
// (the entity lists of the scans go back to it through its own allocator).
TEST_F(HealthBarsFrameCost, FlatOverTenThousandFrames) {
    Scene(12);
    const Cost first = Cycle();
    EXPECT_EQ(first.allocations, 0u);
    const std::uint64_t liveBlocks = Standin_HeapLiveBlocks();
    const std::uint64_t foreignFrees = Standin_HeapForeignFrees();
    for (int cycle = 1; cycle < 2000; ++cycle) {
        const Cost c = Cycle();
        // The expensive assertion runs only on a mismatch, and it stops at the first cycle that
        // differs, reporting its number.
        if (c != first) {
            ASSERT_EQ(c, first) << "cycle " << cycle;
        }
    }
    // The game's heap ends as it began, so every scan's entity list was returned to it.
    EXPECT_EQ(Standin_HeapLiveBlocks(), liveBlocks);
    EXPECT_EQ(Standin_HeapForeignFrees(), foreignFrees);
    const BarTextsReader lists;
    // Twelve monsters with two rows each give 24 records.
    EXPECT_EQ(lists.Monsters().size(), 24u);
}
