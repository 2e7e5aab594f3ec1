// The main menu in the game, through Kelvane's update of the menu's region: the showcase of each visit (a creature,
// the music, the bush, the seasonal pumpkins) and what a mod change does to it, the version under the game's, the
// cloud-save warning, and the menu camera, scene and vignette keys. One process per settings file and date
// (menu/scenarios.cmake); the tests of one process run in order, as the game goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "configurator/game_options.h"
#include "content/levels.h"
#include "crucible/crucible.h"
#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "menu/menu.h"
#include "objects/host_objects.h"
#include "overlay/skills.h"
#include "overlay/world.h"
#include "potions/potions.h"
#include "standin_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

constexpr const char* kBuildScene = "?BuildScene@GraphicsMTRenderer@GAME@@";
constexpr const char* kSoundLoad = "?Load@SoundManager@GAME@@";
constexpr const char* kBleakest = "records/creatures/ambient/npc_bleakest.dbr";
constexpr int kCloudSavingOption = 29;

// The game as the menu shows it: a single-player game with both expansions, the menu up with its controls free.
void ShowMenu() {
    Standin_ShowMenu(true);  // the game shows its main menu, whatever ran in this process before
    Standin_SetupCrucible();
    Standin_SetupMenu();
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    Standin_SetResult("?IsExpansion2Enabled@Engine@GAME@@", 1);
    Standin_SetResult("?IsExpansion2Loaded@Engine@GAME@@", 1);
}

// Menu steps: each is two updates of the region, the second of which does the menu's work.
void MenuSteps(int steps) { Standin_CrucibleUpdateMenu(2 * steps); }

// What was put into the menu's scene, taken from it and the sounds loaded since `from`: "created ...", "placed ...",
// "removed ..." (content/levels.h).
std::vector<std::string> SceneChanges(uint64_t from) {
    std::vector<std::string> changes;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote &&
            (!std::strcmp(e.name, "created") || !std::strcmp(e.name, "placed") || !std::strcmp(e.name, "removed")))
            changes.push_back(std::string(e.name) + " " + e.text);
    return changes;
}

// The creature a showcase put in: the one change that is not the burrow beside it.
std::string CreatureOf(const std::vector<std::string>& changes) {
    std::string creature;
    for (const std::string& change : changes)
        if (change.find("slith_burrow") == std::string::npos) creature += change;
    return creature;
}

bool IsShowcaseCreature(const std::string& change) {
    for (const char* name : {"/Cat.dbr|", "/Dog.dbr|", "/GParrot.dbr|", "/AxeBeak.dbr|", "/Ostrich.dbr|",
                             "/Crocodile.dbr|"})
        if (change.find(name) != std::string::npos) return true;
    return false;
}

// The record a scene change names: "created records/...|..." gives "records/...".
std::string RecordOf(const std::string& change) {
    const size_t start = change.find(' ') + 1;
    return change.substr(start, change.find('|') - start);
}

std::vector<std::string> Floats(const float* values, int n) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(values[i]));
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> MenuCamera() {
    float camera[5];
    Standin_MenuCamera(camera);
    return Floats(camera, 5);
}

void SetModSession(const char* mod) {
    std::memcpy(static_cast<char*>(Standin_HostObjects()->gameState) + standin::kStatePhase, "\2\0\0\0", 4);
    Standin_CrucibleSetDescription(mod, "", "");
}

}  // namespace

// ---- default settings, an ordinary day

// A visit gets one creature, the music and nothing more however long the menu stays; a mod named "dravenmoor"
// takes that creature away for the mod's own, and leaving the mod takes the mod's away for a new draw. An empty mod
// name that stays empty re-arms nothing.
TEST(MenuShowcase, OneCreatureAVisitAndOnePerModChange) {
    ShowMenu();
    const uint64_t from = Standin_JournalSize();
    MenuSteps(1);
    const std::vector<std::string> first = SceneChanges(from);
    const std::string creature = CreatureOf(first);
    EXPECT_TRUE(IsShowcaseCreature(creature)) << creature;
    const std::vector<StandinEntry> music = JournalCalls(kSoundLoad);
    ASSERT_EQ(music.size(), 1u);  // the second slot only with the game's option 13
    EXPECT_EQ(music[0].args[1], reinterpret_cast<uint64_t>(Standin_MenuMusicSlot(false)));

    uint64_t mark = Standin_JournalSize();
    MenuSteps(30);
    EXPECT_EQ(SceneChanges(mark), std::vector<std::string>{});
    EXPECT_EQ(JournalCalls(kSoundLoad).size(), 1u);

    mark = Standin_JournalSize();
    SetModSession("DravenMoor");
    MenuSteps(10);
    EXPECT_EQ(SceneChanges(mark), (std::vector<std::string>{
                                      "removed " + RecordOf(creature),
                                      std::string("created ") + kBleakest + "|89.80,19.20,109.80|turn 2.00",
                                  }));

    mark = Standin_JournalSize();
    SetModSession("");
    MenuSteps(10);
    const std::vector<std::string> after = SceneChanges(mark);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], std::string("removed ") + kBleakest);
    EXPECT_TRUE(IsShowcaseCreature(CreatureOf({after.begin() + 1, after.end()})));

    mark = Standin_JournalSize();
    MenuSteps(10);
    EXPECT_EQ(SceneChanges(mark), std::vector<std::string>{});
}

// The game's version with Kelvane's under it, set once; the widget is redrawn on every menu step.
TEST(MenuShowcase, TheVersionStandsUnderTheGames) {
    Standin_SetMenuVersionText("1.2.0.6");
    MenuSteps(1);
    char text[128];
    text[Standin_MenuVersionText(text, sizeof text)] = '\0';
    EXPECT_STREQ(text, "1.2.0.6\n{^b}  KV v1.107 PT");
    EXPECT_EQ(Standin_TakeMenuRedraw(), 1);
}

// Play ends and the player comes back to the menu: the visit gets its showcase again, once.
TEST(MenuShowcase, ANewVisitAfterPlayGetsANewShowcase) {
    const size_t music = JournalCalls(kSoundLoad).size();
    Standin_SetupFrames();
    Standin_RunFrame(16);
    Standin_ShowMenu(false);
    uint64_t mark = Standin_JournalSize();
    MenuSteps(5);  // play: the regions update without the menu
    EXPECT_EQ(SceneChanges(mark), std::vector<std::string>{});
    Standin_LeavePlay();
    Standin_ShowMenu(true);
    mark = Standin_JournalSize();
    MenuSteps(5);
    EXPECT_TRUE(IsShowcaseCreature(CreatureOf(SceneChanges(mark))));
    EXPECT_EQ(JournalCalls(kSoundLoad).size(), music + 1);
}

// ---- a menu map of the player's own, and the bush moved aside (AdjustOrnMainMenu)

TEST(MenuOwnMap, NoCreatureButTheMusicAndTheBush) {
    ShowMenu();
    const uint64_t from = Standin_JournalSize();
    MenuSteps(3);
    EXPECT_EQ(SceneChanges(from), std::vector<std::string>{});
    EXPECT_EQ(JournalCalls(kSoundLoad).size(), 1u);
    float a = 0, b = 0;
    Standin_MenuBush(&a, &b);
    EXPECT_EQ(Floats(&a, 1)[0], "3.700");
    EXPECT_EQ(Floats(&b, 1)[0], "6.300");
}

// ---- [Experimental] MainMenuSkillsAllowed

// The menu character is made the game's players one step a menu step (one try each, so a game that never takes it
// holds nothing up), then its hot slots are shown and the one a digit picks is used while ready.
TEST(MenuSkills, TheMenuCharacterBecomesThePlayerStepByStepAndUsesItsSlot) {
    ShowMenu();
    void* character = Standin_HostObjects()->player;
    Standin_SetMeshInstance(character, true, nullptr);
    Standin_SetMenuCharacter(character);
    Standin_NewPlayerController(character);
    Standin_SetupSkills();
    void* skill = Standin_NewSkill("Skill", "records/skills/demo.dbr", "tagDemo");
    Standin_SetHotSlots(&skill, 1);
    static char players[64];
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0);
    Standin_SetResult("?GetDisplayPlayer@Player@GAME@@", 0);

    uint64_t from = Standin_JournalSize();
    MenuSteps(1);
    EXPECT_EQ(JournalNotes("statistic", from), std::vector<std::string>{"{^r} No PMC"});

    Standin_SetResult("?GetPlayerManagerClient@GameEngine@GAME@@", reinterpret_cast<uint64_t>(players));
    from = Standin_JournalSize();
    const size_t made = JournalCalls("?SetMainPlayer@PlayerManagerClient@GAME@@").size();
    MenuSteps(2);
    EXPECT_EQ(JournalNotes("statistic", from),
              (std::vector<std::string>{"{^r} Creating MainPlayer!", "{^r} Creating MainPlayer!"}));
    const std::vector<StandinEntry> set = JournalCalls("?SetMainPlayer@PlayerManagerClient@GAME@@");
    ASSERT_EQ(set.size(), made + 2);
    uint32_t id = 0;
    std::memcpy(&id, static_cast<const char*>(character) + kObjectId, sizeof id);
    EXPECT_EQ(set.back().args[0], id);

    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(character));
    from = Standin_JournalSize();
    MenuSteps(1);
    EXPECT_EQ(JournalNotes("statistic", from), std::vector<std::string>{"{^r} Creating DisplayPlayer!"});
    EXPECT_EQ(JournalCalls("?CreateDisplayPlayer@Player@GAME@@").size(), 1u);

    Standin_SetResult("?GetDisplayPlayer@Player@GAME@@", reinterpret_cast<uint64_t>(character));
    from = Standin_JournalSize();
    Standin_PressGameKey('1');
    MenuSteps(1);
    const std::vector<std::string> lines = JournalNotes("statistic", from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("{^w}Slot: {^g}1 {^w}slotType: {^g}Skill {^w}status: {^g}Ready {^w}skillId: {^g}$", 0), 0u)
        << lines[0];
    EXPECT_EQ(JournalNotes("hot slot", from), std::vector<std::string>{"0"});
    Standin_SetMenuCharacter(nullptr);
}

// ---- the cloud-save warning, with the game's cloud saving on

// The warning is the game's own dialog, in storage of the game's heap that the game frees when the player closes
// it; it comes once a process.
TEST(MenuCloudWarning, ShownOnceInTheGamesDialog) {
    ShowMenu();
    Standin_SetOptionBool(kCloudSavingOption, true);
    const uint64_t from = Standin_JournalSize();
    MenuSteps(3);
    const std::vector<std::string> dialog = JournalNotes("dialog", from);
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_NE(dialog[0].find("|flag 1|game heap yes"), std::string::npos) << dialog[0];
    EXPECT_EQ(dialog[0].find("Tag not found"), std::string::npos) << dialog[0];
    EXPECT_GT(dialog[0].find('|'), 10u) << dialog[0];
    EXPECT_EQ(JournalNotes("dialog setup", from), std::vector<std::string>{"menu's"});
    EXPECT_EQ(JournalNotes("dialog attach", from), std::vector<std::string>{"menu's"});

    Standin_CloseMenuDialog();  // freed on the game's heap: any other block fails the scenario
    MenuSteps(5);
    EXPECT_EQ(JournalNotes("dialog", from).size(), 1u);
    EXPECT_EQ(Standin_MenuDialog(), nullptr);
}

// ---- MainMenuZoom on: the menu camera's keys

TEST(MenuKeys, TheNumpadMovesTheCameraWithinItsBounds) {
    ShowMenu();
    MenuSteps(1);
    const std::vector<std::string> home = MenuCamera();
    ASSERT_EQ(home, (std::vector<std::string>{"101.000", "24.000", "110.580", "8.500", "0.750"}));

    // 60 frames a second: one step of numpad + brings the camera 0.006 nearer; numpad - no farther than at first.
    Standin_HoldGameKeys({VK_ADD});
    MenuSteps(1);
    EXPECT_EQ(MenuCamera()[3], "8.494");
    Standin_HoldGameKeys({VK_SUBTRACT});
    MenuSteps(5);
    EXPECT_EQ(MenuCamera()[3], "8.500");

    // Up and to the side until the bounds hold the camera.
    Standin_HoldGameKeys({VK_NUMPAD8, VK_NUMPAD6});
    MenuSteps(400);
    EXPECT_EQ(MenuCamera(), (std::vector<std::string>{"105.000", "27.000", "106.580", "8.500", "0.750"}));
    Standin_HoldGameKeys({VK_NUMPAD2, VK_NUMPAD4});
    MenuSteps(400);
    EXPECT_EQ(MenuCamera(), (std::vector<std::string>{"97.000", "21.000", "114.580", "8.500", "0.750"}));

    Standin_HoldGameKeys({VK_NUMPAD5});
    MenuSteps(1);
    EXPECT_EQ(MenuCamera(), home);
    Standin_HoldGameKeys({});
}

// 'H' hides the 3-D scene and frames it in the plain vignette, and brings both back; 'L' takes the vignette's values
// away and puts them back.
TEST(MenuKeys, TheSceneAndVignetteKeysToggle) {
    const size_t builtBefore = JournalCalls(kBuildScene).size();
    Standin_RenderMenuScene();
    EXPECT_EQ(JournalCalls(kBuildScene).size(), builtBefore + 1);

    uint64_t from = Standin_JournalSize();
    Standin_PressGameKey('H');
    MenuSteps(1);
    Standin_RenderMenuScene();
    EXPECT_EQ(JournalCalls(kBuildScene).size(), builtBefore + 1);
    EXPECT_EQ(JournalNotes("texture", from), std::vector<std::string>{"ui/mainmenu/Orn_mainmenu_vignetteframe.tex"});
    from = Standin_JournalSize();
    Standin_PressGameKey('H');
    MenuSteps(1);
    Standin_RenderMenuScene();
    EXPECT_EQ(JournalCalls(kBuildScene).size(), builtBefore + 2);
    EXPECT_EQ(JournalNotes("texture", from), std::vector<std::string>{"ui/mainmenu/mainmenu_vignetteframe.tex"});

    uint32_t a = 0, b = 0;
    Standin_PressGameKey('L');
    MenuSteps(1);
    Standin_MenuVignette(&a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    Standin_PressGameKey('L');
    MenuSteps(1);
    Standin_MenuVignette(&a, &b);
    EXPECT_EQ(a, 0x40u);
    EXPECT_EQ(b, 0x80u);
}

// 'A' plays the menu character's next animation row, one a press, after the key's 75 ms pause: the game's animation
// of the row's slot (the skill row's played once, the others looped ten times), the last row by updating its slot
// and the character's action state; while a slot of 1 to 4 is active, every menu step updates it.
TEST(MenuKeys, TheAnimationKeyPlaysEachRowInTurn) {
    void* character = Standin_HostObjects()->player;
    Standin_SetMeshInstance(character, true, nullptr);
    Standin_SetMenuCharacter(character);
    struct Row {
        int slot;
        uint64_t count;  // of PlayAnimationIfAvailable; 0: the slot is updated and the action state set instead
    } const rows[] = {{5, 10}, {17, 1}, {2, 0}, {6, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        const uint64_t from = Standin_JournalSize();
        const size_t played = JournalCalls("?PlayAnimationIfAvailable@AnimationSet@GAME@@").size();
        const size_t states = JournalCalls("?SetActionState@Character@GAME@@").size();
        Standin_PressGameKey('A');
        MenuSteps(6);  // 6 x 16 ms: past the pause
        EXPECT_EQ(Standin_MenuAnimationSlot(), row.slot);
        const std::vector<StandinEntry> plays = JournalCalls("?PlayAnimationIfAvailable@AnimationSet@GAME@@");
        if (row.count != 0) {
            ASSERT_EQ(plays.size(), played + 1);
            EXPECT_EQ(plays.back().args[0], reinterpret_cast<uint64_t>(character));
            EXPECT_EQ(plays.back().args[1], static_cast<uint64_t>(row.slot));
            EXPECT_EQ(plays.back().args[5], row.count);
        } else {
            EXPECT_EQ(plays.size(), played);
            const std::vector<StandinEntry> set = JournalCalls("?SetActionState@Character@GAME@@");
            ASSERT_EQ(set.size(), states + 1);
            EXPECT_EQ(set.back().args[0], 4u);
            // Its update when played, then one at each step after the one that played it.
            const std::vector<std::string> updates = JournalNotes("animation update", from);
            ASSERT_GE(updates.size(), 2u);
            for (const std::string& update : updates) EXPECT_EQ(update, "slot 2|speed 1.00");
        }
    }
    // Slot 6 active: no step updates it.
    const uint64_t from = Standin_JournalSize();
    MenuSteps(3);
    EXPECT_EQ(JournalNotes("animation update", from), std::vector<std::string>{});
    Standin_SetMenuCharacter(nullptr);
}

// 'K' toggles the effects of a hardcore menu character: the first effect's while it never died, the second's after a
// death; only effect entities of that name, each started when it is not emitting and stopped when it is.
TEST(MenuKeys, TheHardcoreKeyTogglesTheCharactersEffects) {
    void* character = Standin_HostObjects()->player;
    Standin_SetMenuCharacter(character);
    static char stats[64];
    Standin_SetObjectResult("?GetPlayStats@Character@GAME@@", character, reinterpret_cast<uint64_t>(stats));
    struct Effect {
        const char* className;
        const char* record;
        uint8_t emitting;
        void* object;
    } effects[] = {
        {"EffectEntity", "records/fx/ambient/fx_hardcore01.dbr", 1, nullptr},
        {"EffectEntity", "records/fx/ambient/fx_hardcore02.dbr", 0, nullptr},
        {"Decoration", "records/fx/ambient/fx_hardcore01.dbr", 0, nullptr},
    };
    uint32_t id = 0x52000;
    for (Effect& e : effects) {
        e.object = Standin_AddObject(e.className, id++);
        Standin_SetObjectName(e.object, e.record);
        static_cast<uint8_t*>(e.object)[0x22c] = e.emitting;  // game: the effect is emitting
    }
    // The calls of StartEmitting and StopEmitting since `from`, as "start n" and "stop n" by the effect's row.
    const auto toggles = [&](size_t from) {
        std::vector<std::string> seen;
        const std::vector<StandinEntry> calls = JournalCalls("Emitting@EffectEntity@GAME@@");
        for (size_t i = from; i < calls.size(); ++i)
            for (size_t row = 0; row < std::size(effects); ++row)
                if (calls[i].self == effects[row].object)
                    seen.push_back((std::strstr(calls[i].name, "Start") ? "start " : "stop ") + std::to_string(row));
        return seen;
    };
    // The application's byte at + 0xbd0 set keeps the first effect after deaths too.
    uint8_t* appFlag = static_cast<uint8_t*>(Standin_HostObjects()->app) + standin::kAppShowcaseFlag;
    const uint8_t flagBefore = *appFlag;
    struct Case {
        bool hardcore;
        uint32_t deaths;
        uint8_t appFlag;
        std::vector<std::string> expected;
    } const cases[] = {
        {false, 0, 0, {}},
        {true, 0, 0, {"stop 0"}},
        {true, 2, 1, {"stop 0"}},
        {true, 2, 0, {"start 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hardcore << " " << c.deaths << " " << int(c.appFlag));
        *appFlag = c.appFlag;
        Standin_SetObjectResult("?IsHardcore@Player@GAME@@", character, c.hardcore);
        standin::Put(stats, standin::kPlayStatsDeaths, c.deaths);
        const size_t from = JournalCalls("Emitting@EffectEntity@GAME@@").size();
        Standin_PressGameKey('K');
        MenuSteps(1);
        EXPECT_EQ(toggles(from), c.expected);
    }
    *appFlag = flagBefore;
    Standin_SetObjectResult("?IsHardcore@Player@GAME@@", character, 0);
    Standin_SetMenuCharacter(nullptr);
}

// A key pressed while the menu takes no keys (another screen of it) does nothing then, nor once it takes keys again.
TEST(MenuKeys, KeysPressedWhileTheMenuTakesNoneAreForgotten) {
    Standin_SetMenuScreen(1, 0);
    Standin_PressGameKey('L');
    MenuSteps(1);
    Standin_SetMenuScreen(0, 0);
    MenuSteps(1);
    uint32_t a = 0, b = 0;
    Standin_MenuVignette(&a, &b);
    EXPECT_EQ(a, 0x40u);
    EXPECT_EQ(b, 0x80u);
}

// A session starts with the scene hidden: it is shown again.
TEST(MenuKeys, ASessionStartShowsTheSceneAgain) {
    Standin_PressGameKey('H');
    MenuSteps(1);
    const size_t built = JournalCalls(kBuildScene).size();
    Standin_RenderMenuScene();
    ASSERT_EQ(JournalCalls(kBuildScene).size(), built);
    Standin_CrucibleStartSession("", false, false);
    Standin_RenderMenuScene();
    EXPECT_EQ(JournalCalls(kBuildScene).size(), built + 1);
}

// ---- 31 October

// Once a visit, the seasonal pumpkin and its candle beside the scene's vignette; none without the vignette when
// both expansions are loaded.
TEST(MenuSeasonal, APumpkinAndACandleOnceAVisit) {
    ShowMenu();
    uint64_t from = Standin_JournalSize();
    MenuSteps(10);
    std::vector<std::string> pumpkins;
    for (const std::string& change : SceneChanges(from))
        if (change.find("halloween_pumpkin") != std::string::npos || change.find("light_candles") != std::string::npos)
            pumpkins.push_back(change);
    ASSERT_EQ(pumpkins.size(), 2u);
    EXPECT_EQ(pumpkins[0].find("created records/seasons/halloween/halloween_pumpkin"), 0u) << pumpkins[0];
    EXPECT_NE(pumpkins[0].find("|89.50,19.20,108.20|turn 1.60"), std::string::npos) << pumpkins[0];
    EXPECT_EQ(pumpkins[1].find("created records/level art/lights/light_candles3a_a01.dbr|89.50,19."), 0u)
        << pumpkins[1];

    Standin_SetupFrames();
    Standin_RunFrame(16);
    Standin_LeavePlay();
    Standin_SetMenuVignette(false);
    from = Standin_JournalSize();
    MenuSteps(10);
    for (const std::string& change : SceneChanges(from))
        EXPECT_EQ(change.find("halloween"), std::string::npos) << change;
}
