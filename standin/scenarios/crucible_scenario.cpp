// The Crucible mode with a mod, in the game: the main menu's list of mods and its label, the rules of a session's
// start, where the character and the shared saves are read and written, the quest reset, the warnings of a session's
// start, and the mod's scripts and databases in the Crucible's content. One process per settings file and mod set-up
// (crucible/scenarios.cmake); the tests of one process run in order, as the game goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "crucible/crucible.h"
#include "e2e_support.h"
#include "frames/game_frames.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/startup_knobs.h"

namespace {

namespace sc = standin::crucible;

std::string Root() {
    char dir[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    return std::string(dir, n) + "\\";
}

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(none)");
}

std::string IniText(const char* section, const char* key) {
    char text[256];
    GetPrivateProfileStringA(section, key, "(none)", text, sizeof text, "./Kelvane.ini");
    return text;
}

// The game's list of mods as "name|resource" entries.
std::vector<std::string> Mods() {
    std::vector<std::string> mods;
    char name[256], resource[512];
    for (size_t i = 0; Standin_CrucibleModEntry(i, name, sizeof name, resource, sizeof resource); ++i)
        mods.push_back(std::string(name) + "|" + resource);
    return mods;
}

std::string Label() {
    char text[256];
    Standin_CrucibleLabel(text, sizeof text);
    return text;
}

std::vector<std::string> Description() {
    std::vector<std::string> texts;
    char text[512];
    for (int which = 0; which < 3; ++which) {
        Standin_CrucibleDescription(which, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

std::string Shared(int kind) {
    char text[512];
    Standin_CrucibleShared(kind, text, sizeof text);
    return text;
}

std::string CharacterFolder() {
    char text[512];
    Standin_CrucibleCharacterFolder(text, sizeof text);
    return text;
}

// The messages the game has queued, as "text|number|flags".
std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    char text[1024], fields[64];
    for (size_t i = 0; Standin_CrucibleMessage(i, text, sizeof text, fields, sizeof fields); ++i)
        messages.push_back(std::string(text) + "|" + fields);
    return messages;
}

std::string Character(const char* where, const char* classTag, int mark) {
    return std::string("GDC1\nname=Hero\nclass=") + classTag + "\nlevel=12\nmark=" + std::to_string(mark) +
           "\nwhere=" + where + "\n";
}

// A hooked entry starts with the hook's jump; the stand-in's own entries never do.
const std::string kModLabel = "\n{^r}Crucible Mode: {^g}Dravenmoor";

}  // namespace

// ---- a mod that is there: Dravenmoor, configured as DRAVENMOOR, beside a mod "Other"

TEST(CrucibleMod, TheMenuFindsTheModAndListsOnlyIt) {
    Standin_SetupCrucible();
    // Before the game has listed its mods there is no verdict.
    Standin_CrucibleUpdateMenu(4);
    EXPECT_EQ(Label(), "");
    Standin_CrucibleRefreshMods();
    EXPECT_EQ(Mods(), (std::vector<std::string>{"Dravenmoor|Dravenmoor.arc", "Other|"}));
    Standin_CrucibleUpdateMenu(2);
    const std::string resource = Root() + "mods/Dravenmoor/resources/Dravenmoor.arc";
    EXPECT_EQ(Mods(), std::vector<std::string>{"Dravenmoor|" + resource});
    EXPECT_EQ(Label(), kModLabel);
    // Later refreshes keep the list to the mod, without the game's own scan.
    const uint64_t from = Standin_JournalSize();
    Standin_CrucibleRefreshMods();
    EXPECT_EQ(JournalCallCount("CrucibleQuery", from), 0u);
    EXPECT_EQ(Mods(), std::vector<std::string>{"Dravenmoor|" + resource});
    // The file keeps the player's spelling; scripts are told the mod as the game's list spells it.
    EXPECT_EQ(IniText("CrucibleMod", "ModName"), "DRAVENMOOR");
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", "Dravenmoor"}));
}

TEST(CrucibleMod, TheSessionDescriptionNamesTheModOrItsRow) {
    const std::string resource = Root() + "mods/Dravenmoor/resources/Dravenmoor.arc";
    // In the game's own mode the description keeps what the game wrote; its resource text is remembered.
    Standin_CrucibleSetGameMode(1);
    Standin_CrucibleSetDescription("Campaign", "campaign path", "campaign text");
    Standin_CrucibleUpdateMenu(1);
    EXPECT_EQ(Description(), (std::vector<std::string>{"Campaign", "campaign path", "campaign text"}));

    Standin_CrucibleSetGameMode(2);
    struct Case {
        int32_t row;
        int cut;  // the link of the way to the row that is missing, 0 for none
        std::vector<std::string> description;
    };
    const std::vector<std::string> fromRow = {"Dravenmoor", resource, "Dravenmoor.arc"};
    const std::vector<std::string> fromSetting = {"Dravenmoor", resource, "campaign text"};
    const Case cases[] = {{0, 0, fromRow},       {1, 0, fromSetting},  {-1, 0, fromSetting}, {0x7fffffff, 0, fromSetting},
                          {0, -1, fromSetting}, {0, -2, fromSetting}, {0, -3, fromSetting}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " cut " << c.cut);
        Standin_CrucibleSetDescription("x", "y", "z");
        Standin_CrucibleSelectRow(c.row);
        if (c.cut != 0) Standin_CrucibleCutRowLink(c.cut);
        Standin_CrucibleUpdateMenu(1);
        EXPECT_EQ(Description(), c.description);
    }
    Standin_CrucibleSetGameMode(0);
}

TEST(CrucibleMod, ASessionStartsOnlyWithTheModOrTheSurvivalContent) {
    WriteFile(Root() + "save/user/_Hero/player.gdc", Character("user", "tagClassA", 1));
    struct Case {
        const char* mod;
        const char* gameSaw;  // the game's note, or null when it never ran
        bool result;
    };
    const Case cases[] = {
        {"survivalmode", "survivalmode|11", true},
        {"dravenmoor", "dravenmoor|11", true},
        {"SurvivalMode", nullptr, false},
        {"Other", nullptr, false},
        {"\xA0", nullptr, false},  // no blank in the game's character set
        {"   ", "   |01", false},
        {"", "|01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mod);
        const uint64_t from = Standin_JournalSize();
        EXPECT_EQ(Standin_CrucibleStartSession(c.mod, true, true), c.result);
        const std::vector<std::string> expected =
            c.gameSaw ? std::vector<std::string>{std::string("session start: ") + c.gameSaw} : std::vector<std::string>{};
        EXPECT_EQ(JournalNotesOf({"session start"}, from), expected);
    }
    Standin_CrucibleSetGameMode(0);
}

TEST(CrucibleMod, TheCrucibleRunsInModeOneAndAQuestResetKeepsTheHeapWhole) {
    EXPECT_EQ(Standin_CrucibleRunForceMode(0), 1);
    void* player = Standin_HostObjects()->player;
    const std::string quest = "records/quests/crucible_quest_long_name.qst";
    const uint64_t live = Standin_HeapLiveBlocks();
    uint64_t from = Standin_JournalSize();
    // No second text: done without the game, and both texts are gone.
    EXPECT_TRUE(Standin_CrucibleRunQuestReset(player, quest.c_str(), ""));
    EXPECT_EQ(JournalNotesOf({"quest reset"}, from), std::vector<std::string>{});
    EXPECT_EQ(JournalCallCount("?SetIsInMainQuest@Player@GAME@@", from), 0u);
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
    // With one: the player leaves the main quest first, then the game resets.
    from = Standin_JournalSize();
    const std::string second = "records/quests/crucible_second_text.qst";
    EXPECT_TRUE(Standin_CrucibleRunQuestReset(player, quest.c_str(), second.c_str()));
    EXPECT_EQ(JournalNotesOf({"quest reset"}, from),
              std::vector<std::string>{"quest reset: " + quest + "|" + second + "|P17"});
    StandinEntry e{};
    std::vector<std::string> order;
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind == kStandinGameCall && std::strstr(e.name, "?SetIsInMainQuest@Player@GAME@@") != nullptr)
            order.push_back("leaves main quest " + std::to_string(e.args[0]));
        if (e.kind == kStandinNote && std::strcmp(e.name, "quest reset") == 0) order.push_back("reset");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"leaves main quest 0", "reset"}));
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
}

namespace {

const char* const kSharedFiles[] = {"formulas.gst", "transfer.gst", "achievements.gst", "options.gst",
                                    "transmutes.gst"};
constexpr int kRedirectedKinds[] = {sc::kSharedFormulas, sc::kSharedTransfer, sc::kSharedTransmutes};

uint32_t GameMode() {
    return reinterpret_cast<uint32_t (*)(void*)>(GetProcAddress(GetModuleHandleW(L"game.dll"),
                                                                "?GetGameMode@GameEngine@GAME@@QEAAIXZ"))(
        Standin_HostObjects()->gameEngine);
}

// The main and the mod's saves on disk: a character in each character folder, each shared save in "save\" and in
// the mod's folder.
void MakeSaves(const std::string& mod) {
    const std::string root = Root();
    WriteFile(root + "save/main/_Hero/player.gdc", Character("main", "tagClassA", 1));
    WriteFile(root + "save/user/_Hero/player.gdc", Character("user", "tagClassA", 1));
    for (const char* file : kSharedFiles) {
        WriteFile(root + "save/" + file, std::string("main ") + file);
        WriteFile(root + "save/" + mod + "/" + file, std::string("mod ") + file);
    }
}

// What the main saves hold now, file by file.
std::vector<std::string> MainSaves() {
    const std::string root = Root();
    std::vector<std::string> saves = {ReadFile(root + "save/main/_Hero/player.gdc")};
    for (const char* file : kSharedFiles) saves.push_back(ReadFile(root + "save/" + file));
    return saves;
}

// The game changes what it holds of each shared save the mod's saves keep.
void ChangeSharedSaves(const char* how) {
    for (const int kind : kRedirectedKinds) Standin_CrucibleSetShared(kind, (Shared(kind) + how).c_str());
}

}  // namespace

TEST(CrucibleMod, TheSavesOfACrucibleSessionGoUnderTheMod) {
    const std::string root = Root();
    MakeSaves("Dravenmoor");
    const std::vector<std::string> mainBefore = MainSaves();
    uint64_t from = Standin_JournalSize();
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", true, false));
    EXPECT_EQ(CharacterFolder(), root + "save\\user\\_Hero\\");
    for (const int kind : kRedirectedKinds) EXPECT_EQ(Shared(kind), std::string("mod ") + kSharedFiles[kind]);
    EXPECT_EQ(JournalNotesOf({"shared load"}, from),
              (std::vector<std::string>{"shared load: " + root + "save\\Dravenmoor\\transfer.gst|read",
                                        "shared load: " + root + "save\\Dravenmoor\\formulas.gst|read",
                                        "shared load: " + root + "save\\Dravenmoor\\transmutes.gst|read"}));
    // Each load ran as a mod game; the game is back in its own mode after it.
    EXPECT_EQ(GameMode(), 1u);

    ChangeSharedSaves(", saved");
    from = Standin_JournalSize();
    Standin_CrucibleSaveAll();
    for (const int kind : kRedirectedKinds)
        EXPECT_EQ(ReadFile(root + "save/Dravenmoor/" + kSharedFiles[kind]),
                  std::string("mod ") + kSharedFiles[kind] + ", saved");
    EXPECT_EQ(MainSaves(), mainBefore);
    EXPECT_EQ(JournalNotesOf({"console"}, from), (std::vector<std::string>{"console: Saving TransferStash: Hero",
                                                                  "console: Saving Formulas: Hero",
                                                                  "console: Saving Transmutes: Hero"}));
    EXPECT_EQ(GameMode(), 1u);

    // The shared saves that are no mod's stay where the game keeps them.
    const char* expected[] = {"save\\Dravenmoor\\formulas.gst", "save\\Dravenmoor\\transfer.gst",
                              "save\\achievements.gst", "save\\options.gst", "save\\Dravenmoor\\transmutes.gst"};
    for (int kind = 0; kind < 5; ++kind) {
        char path[512];
        Standin_CrucibleSharedSavePathNow(kind, path, sizeof path);
        EXPECT_EQ(path, root + expected[kind]) << kind;
    }
}

TEST(CrucibleMod, AModGameOfTheGamesOwnKeepsItsPlacesAndSaysNothing) {
    const std::string root = Root();
    ASSERT_TRUE(Standin_CrucibleStartSession("Dravenmoor", false, false));
    EXPECT_EQ(GameMode(), 2u);
    EXPECT_EQ(CharacterFolder(), root + "save\\user\\_Hero\\");
    const uint64_t from = Standin_JournalSize();
    Standin_CrucibleSaveAll();
    EXPECT_EQ(JournalNotesOf({"console"}, from), std::vector<std::string>{});
    EXPECT_EQ(JournalNotesOf({"shared save"}, from),
              (std::vector<std::string>{"shared save: " + root + "save\\Dravenmoor\\transfer.gst|written",
                                        "shared save: " + root + "save\\Dravenmoor\\formulas.gst|written",
                                        "shared save: " + root + "save\\Dravenmoor\\transmutes.gst|written"}));
    Standin_CrucibleSetGameMode(0);
}

TEST(CrucibleMod, ASessionWarnsOfAClassWithoutNameAndOfQuestsThatFailedToLoad) {
    const std::string tail = "{^n}To prevent a corrupted char{^n}exit the game immediately!{^n}Press {^r}\"ALT+F4\" "
                             "{^w}NOW!|11|100";
    const size_t before = Standin_CrucibleMessageCount();
    Standin_SetTagText("tagClassA", L"Soldier");
    WriteFile(Root() + "save/user/_Hero/player.gdc", Character("user", "tagNoSuchClass", 1));
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", false, false));
    // A quest the game cannot load: the next session start says so, in the game's language.
    const auto questLoad = reinterpret_cast<bool (*)(void*, void*, const char*)>(GetProcAddress(
        GetModuleHandleW(L"game.dll"), "?Load@Quest2@GAME@@QEAA_NAEAVCheckedReader@2@PEBD@Z"));
    ASSERT_NE(questLoad, nullptr);
    Standin_SetResult("?Load@Quest2@GAME@@", 0);
    alignas(8) unsigned char quest[64] = {}, reader[sc::kReaderSize] = {};
    EXPECT_FALSE(questLoad(quest, reader, "English"));
    WriteFile(Root() + "save/user/_Hero/player.gdc", Character("user", "tagClassA", 1));
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", false, false));
    // Once said, it is not said again.
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", false, false));

    std::vector<std::string> messages = Messages();
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid Player Class Name!{^n}Language: " + tail,
                                                  "Can't load Quests!{^n}Language: English" + tail}));
    Standin_CrucibleSetGameMode(0);
}

// ---- the Crucible's content with the mod: its folders, databases, event sounds and scripts

namespace {

// What the game mounted, loaded and ran while it set up a Crucible session's content.
std::vector<std::string> ContentNotes(uint64_t from) {
    return JournalNotesOf({"unmount", "mount", "database", "initialize mod", "cache object", "localization",
                           "lua load", "console", "internal log"},
                          from);
}

void WriteScript(const std::string& mod, const std::string& script, const std::string& global) {
    WriteFile(Root() + "mods/" + mod + "/resources/" + script, global + " = '" + script + "'\n");
}

std::string LuaGlobal(const char* name) {
    const std::vector<std::string> results = Standin_RunLua((std::string("return ") + name).c_str());
    return results.empty() ? "(nothing)" : results[0];
}

// The game has both expansions and the survival content.
void AllContent() {
    Standin_SetResult("?IsExpansion1Loaded@Engine@GAME@@", 1);
    Standin_SetResult("?IsExpansion2Loaded@Engine@GAME@@", 1);
    Standin_SetResult("?HasSurvivalDLC@Engine@GAME@@", 1);
}

}  // namespace

TEST(CrucibleMod, TheSurvivalContentTakesTheModsFoldersDatabasesSoundsAndScripts) {
    const std::string root = Root();
    WriteScript("Dravenmoor", "scripts/game/tarnby.lua", "tarnby");
    WriteScript("Dravenmoor", "scripts/bleakest/bleakest.lua", "bleakest");
    WriteScript("Dravenmoor", "scripts/Shattered_scripts.lua", "shattered");
    AllContent();
    const uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    // The mod's folders and archive as the game's list spells the mod, not as the player wrote it.
    const std::string modDatabase = "database: " + root + "mods/Dravenmoor/database/Dravenmoor.arz|0 records";
    const std::string modResources = root + "mods\\Dravenmoor\\resources";
    EXPECT_EQ(ContentNotes(from),
              (std::vector<std::string>{
                  "unmount: 1",
                  "mount: 1|" + root + "survivalmode2/resources||110|missing",
                  "mount: 1|" + root + "survivalmode1/resources||110|missing",
                  "mount: 1|" + root + "mods/survivalmode/resources||110|missing",
                  "mount: 2|" + modResources + "||110|folder",
                  "database: main",
                  "database: ./_KelvaneData/database/_KelvaneData.arz|19 records",
                  modDatabase,
                  "database: " + root + "mods/survivalmode/database/survivalmode.arz|missing",
                  "database: survival1",
                  "database: survival2",
                  modDatabase,
                  "cache object: records/fx/general/playermutator_fx01.dbr",
                  "localization: mod databases loaded",
                  "lua load: scripts/main.lua|missing",
                  "lua load: scripts/game/tarnby.lua|" + modResources,
                  "lua load: scripts/bleakest/bleakest.lua|" + modResources,
                  "lua load: scripts/Shattered_scripts.lua|" + modResources,
                  "console: {^g}Mod: Dravenmoor {^p}Lua-Scripts{^g} loaded!",
                  "internal log: 2|5|Mod: Dravenmoor LUA-Scripts loaded!",
              }));
    EXPECT_EQ(LuaGlobal("tarnby"), "scripts/game/tarnby.lua");
    EXPECT_EQ(LuaGlobal("shattered"), "scripts/Shattered_scripts.lua");
    char record[128];
    Standin_CrucibleEventRecord(0x1080, record, sizeof record);
    EXPECT_STREQ(record, "records/sounds/spak_eventbegin.dbr");
    Standin_CrucibleEventRecord(0x1030, record, sizeof record);
    EXPECT_STREQ(record, "records/sounds/spak_playermutator.dbr");

    // Another mod's initialisation is the game's own.
    const uint64_t other = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("Other", 2));
    EXPECT_EQ(JournalNotesOf({"initialize mod", "unmount"}, other),
              std::vector<std::string>{"initialize mod: Other|" + root});
}

// ---- ReignOfTerror, configured as "reignofterror": its database before the survival ones, no event sounds

TEST(CrucibleReignOfTerror, ItsDatabaseComesFirstAndItsFourScriptsLoad) {
    const std::string root = Root();
    for (const char* script : {"scripts/game/rot.lua", "d2-scripts/main.lua", "legendaryNotify/scripts/main.lua",
                               "legendaryNotify/scripts/mainset.lua"})
        WriteScript("ReignOfTerror", script, "rot");
    AllContent();
    Standin_SetupCrucible();
    const uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    const std::vector<std::string> notes = ContentNotes(from);
    const std::string modDatabase = "database: " + root + "mods/reignofterror/database/reignofterror.arz|0 records";
    const std::string modResources = root + "mods\\reignofterror\\resources";
    EXPECT_EQ(std::vector<std::string>(notes.begin() + 8, notes.end()),
              (std::vector<std::string>{
                  modDatabase,
                  "database: " + root + "mods/survivalmode/database/survivalmode.arz|missing",
                  "database: survival1",
                  "database: survival2",
                  "localization: mod databases loaded",
                  "lua load: scripts/main.lua|missing",
                  "lua load: scripts/game/rot.lua|" + modResources,
                  "lua load: d2-scripts/main.lua|" + modResources,
                  "lua load: legendaryNotify/scripts/main.lua|" + modResources,
                  "lua load: legendaryNotify/scripts/mainset.lua|" + modResources,
                  "console: {^g}Mod: reignofterror {^p}Lua-Scripts{^g} loaded!",
                  "internal log: 2|5|Mod: reignofterror LUA-Scripts loaded!",
              }));
    EXPECT_EQ(LuaGlobal("rot"), "legendaryNotify/scripts/mainset.lua");
    char record[128];
    Standin_CrucibleEventRecord(0x1080, record, sizeof record);
    EXPECT_STREQ(record, "");
}

// ---- a mod that ships its own Crucible entry script, and one the game knows nothing of

TEST(CrucibleEntryScript, TheFirstLoadOfASessionRunsTheModsEntryScriptInstead) {
    const std::string root = Root();
    WriteFile(root + "mods/b19/resources/scripts_crucible.arc",
              "@other.lua\nwrong = 'member'\n@main.lua\nentry = 'scripts_crucible/main.lua'\n");
    Standin_SetupCrucible();
    uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    const std::string arc = root + "mods\\b19\\resources\\scripts_crucible.arc";
    std::vector<std::string> scripts = JournalNotesOf({"lua load", "console", "internal log"}, from);
    EXPECT_EQ(scripts, std::vector<std::string>{"lua load: scripts_crucible/main.lua|" + arc});
    EXPECT_EQ(LuaGlobal("entry"), "scripts_crucible/main.lua");
    EXPECT_EQ(LuaGlobal("wrong"), "nil");
    // Loaded once a session: until the next session starts the game's own scripts load.
    from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    EXPECT_EQ(JournalNotesOf({"lua load"}, from), std::vector<std::string>{"lua load: scripts/main.lua|missing"});
    Standin_CrucibleStartSession("survivalmode", true, false);
    from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    EXPECT_EQ(JournalNotesOf({"lua load"}, from),
              std::vector<std::string>{"lua load: scripts_crucible/main.lua|" + arc});
    Standin_CrucibleSetGameMode(0);
}

TEST(CrucibleEntryScript, AnUnknownModLoadsNoScriptButSaysSo) {
    std::filesystem::remove(Root() + "mods/b19/resources/scripts_crucible.arc");
    Standin_CrucibleStartSession("survivalmode", true, false);
    const uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    EXPECT_EQ(JournalNotesOf({"lua load", "console", "internal log"}, from),
              (std::vector<std::string>{"lua load: scripts/main.lua|missing",
                                        "console: {^g}Mod: b19 {^p}Lua-Scripts{^g} loaded!",
                                        "internal log: 2|5|Mod: b19 LUA-Scripts loaded!"}));
    // Outside the phase the scripts belong to, nothing of the mod's.
    const uint64_t later = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 2));
    EXPECT_EQ(JournalNotesOf({"lua load", "console", "internal log"}, later),
              std::vector<std::string>{"lua load: scripts/main.lua|missing"});
    Standin_CrucibleSetGameMode(0);
}

// ---- a mod the game's list lacks

TEST(CrucibleMissing, TheMenuSaysTheModIsMissingAndLeavesTheListAndTheSettingAlone) {
    Standin_SetupCrucible();
    Standin_CrucibleRefreshMods();
    Standin_CrucibleUpdateMenu(2);
    EXPECT_EQ(Label(), "\n{^r}Crucible Mode: {^g}{^r} !Mod not found!");
    EXPECT_EQ(Mods(), std::vector<std::string>{"Other|Other.arc"});
    EXPECT_EQ(IniText("CrucibleMod", "ModName"), "Ghost");
    EXPECT_EQ(IniText("CrucibleMod", "active"), "True");
    // In memory too the name is the player's; the mod is off.
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"false", "Ghost"}));
    // The mod is off: the game refreshes its own list, and any session starts.
    const uint64_t from = Standin_JournalSize();
    Standin_CrucibleRefreshMods();
    EXPECT_EQ(JournalCallCount("CrucibleQuery", from), 1u);
    // The character's header asks for the stash token (its mark is 0): the session's first frame grants it.
    WriteFile(Root() + "save/main/_Hero/player.gdc", Character("main", "tagClassA", 0));
    EXPECT_TRUE(Standin_CrucibleStartSession("Other", true, false));
    EXPECT_EQ(CharacterFolder(), Root() + "save\\main\\_Hero\\");
    const uint64_t frames = Standin_JournalSize();
    Standin_SetupFrames();
    Standin_RunFrame(16);
    EXPECT_EQ(JournalNotesOf({"console line"}, frames),
              std::vector<std::string>{"console line: character.GrantPlayerToken AV_STASHED"});
    Standin_CrucibleSetGameMode(0);
}

// ---- a mod whose database is there, with an empty list of mods in the game

TEST(CrucibleUnlisted, AnEmptyListOfModsIsAModNotFoundAndTheGameStarts) {
    Standin_SetupCrucible();
    // Start-up found the mod's database: the mod is on, and the file as the player wrote it.
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", "Lone"}));
    // Before the game has listed its mods, an empty list is no verdict.
    Standin_CrucibleUpdateMenu(4);
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", "Lone"}));
    // Listed and still empty: the mod is not there, and off for the rest of the run.
    Standin_CrucibleRefreshMods();
    ASSERT_EQ(Mods(), std::vector<std::string>{});
    Standin_CrucibleUpdateMenu(2);
    EXPECT_EQ(Label(), "\n{^r}Crucible Mode: {^g}{^r} !Mod not found!");
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"false", "Lone"}));
    EXPECT_EQ(IniText("CrucibleMod", "ModName"), "Lone");
    EXPECT_EQ(IniText("CrucibleMod", "active"), "True");
    // The player starts a game of the game's own, and the Crucible: the game starts each as asked.
    WriteFile(Root() + "save/main/_Hero/player.gdc", Character("main", "tagClassA", 1));
    for (const char* mod : {"", "survivalmode"}) {
        SCOPED_TRACE(mod);
        const uint64_t from = Standin_JournalSize();
        EXPECT_TRUE(Standin_CrucibleStartSession(mod, true, false));
        EXPECT_EQ(JournalNotesOf({"session start"}, from),
                  std::vector<std::string>{"session start: " + std::string(mod) + "|10"});
        EXPECT_EQ(CharacterFolder(), Root() + "save\\main\\_Hero\\");
    }
    Standin_CrucibleSetGameMode(0);
}

// ---- a settings file in UTF-8 that names the mod "Mödé"

TEST(CrucibleUtf8, TheModIsFoundAndItsDatabaseLoaded) {
    const std::string mod = "M\xF6" "d\xE9";  // as the code page of the game's narrow texts writes it
    // Start-up found the mod's database and left the file as the player saved it, without a word.
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
    std::vector<std::string> said;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && std::strstr(e.text, "the Crucible mod") != nullptr)
            said.emplace_back(e.text);
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", mod}));

    Standin_SetupCrucible();
    Standin_CrucibleRefreshMods();
    Standin_CrucibleUpdateMenu(2);
    EXPECT_EQ(Mods(), std::vector<std::string>{mod + "|" + Root() + "mods/" + mod + "/resources/"});
    EXPECT_EQ(Label(), "\n{^r}Crucible Mode: {^g}" + mod);
    WriteFile(Root() + "save/user/_Hero/player.gdc", Character("user", "tagClassA", 1));
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", true, false));
    const uint64_t from = Standin_JournalSize();
    EXPECT_TRUE(Standin_CrucibleStartContent("survivalmode", 1));
    const std::vector<std::string> databases = JournalNotesOf({"database"}, from);
    const std::string modDatabase = "database: " + Root() + "mods/" + mod + "/database/" + mod + ".arz|0 records";
    EXPECT_EQ(std::count(databases.begin(), databases.end(), modDatabase), 2) << testing::PrintToString(databases);
    Standin_CrucibleSetGameMode(0);
}

// ---- a mod folder named in the code page with bytes that are also UTF-8

// The folder "Ã©" of code page 1252 is the bytes C3 A9, which UTF-8 reads as "é": the name as the file holds it
// comes first, so the mod is found and the file stays as the player saved it.
TEST(CrucibleAnsiLikeUtf8, TheModIsFoundByTheNameAsWritten) {
    const std::string mod = "\xC3\xA9";
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", mod}));
    Standin_SetupCrucible();
    Standin_CrucibleRefreshMods();
    Standin_CrucibleUpdateMenu(2);
    EXPECT_EQ(Mods(), std::vector<std::string>{mod + "|" + Root() + "mods/" + mod + "/resources/"});
}

// ---- the mod switched off while a session runs

TEST(CrucibleSwitchOff, SavesStayWithTheModUntilTheNextSession) {
    const std::string root = Root();
    MakeSaves("Dravenmoor");
    const std::vector<std::string> mainBefore = MainSaves();
    Standin_SetupCrucible();
    Standin_CrucibleRefreshMods();
    Standin_CrucibleUpdateMenu(2);
    ASSERT_EQ(Label(), kModLabel);
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", true, false));
    EXPECT_EQ(CharacterFolder(), root + "save\\user\\_Hero\\");
    // During play the mod's database goes away: when the game loads its databases again, the mod is off for the rest
    // of the run.
    std::filesystem::remove_all(root + "mods/Dravenmoor/database");
    Standin_CrucibleStartContent("survivalmode", 1);
    ChangeSharedSaves(", saved");
    Standin_CrucibleSaveAll();
    EXPECT_EQ(MainSaves(), mainBefore);
    for (const int kind : kRedirectedKinds)
        EXPECT_EQ(ReadFile(root + "save/Dravenmoor/" + kSharedFiles[kind]),
                  std::string("mod ") + kSharedFiles[kind] + ", saved");
    EXPECT_EQ(ReadFile(root + "save/user/_Hero/player.gdc"), Character("user", "tagClassA", 1));
    // The next session is the game's own, from the main saves; the settings file is as it was.
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", true, false));
    EXPECT_EQ(CharacterFolder(), root + "save\\main\\_Hero\\");
    EXPECT_EQ(Shared(sc::kSharedTransfer), "main transfer.gst");
    EXPECT_EQ(IniText("CrucibleMod", "ModName"), "Dravenmoor");
    EXPECT_EQ(IniText("CrucibleMod", "active"), "True");
    Standin_CrucibleSetGameMode(0);
}

// ---- a mod name that leads out of the mods folder

TEST(CrucibleTraversal, ANameThatLeavesTheModsFolderIsAModThatIsNotThere) {
    // Start-up found no such mod: the rows that only Crucible with a mod attaches are not attached.
    EXPECT_FALSE(Hooked("?SaveTransferStash@GameEngine@GAME@@QEAAXXZ"));
    EXPECT_FALSE(
        Hooked("?Load@LuaManager@GAME@@QEAA_NAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z"));
    const std::string root = Root();
    MakeSaves("..\\Dravenmoor");
    const std::vector<std::string> mainBefore = MainSaves();
    Standin_SetupCrucible();
    ASSERT_TRUE(Standin_CrucibleStartSession("survivalmode", true, false));
    EXPECT_EQ(CharacterFolder(), root + "save\\main\\_Hero\\");
    ChangeSharedSaves(", saved");
    Standin_CrucibleSaveAll();
    EXPECT_EQ(ReadFile(root + "save/transfer.gst"), "main transfer.gst, saved");
    EXPECT_EQ(ReadFile(root + "Dravenmoor/transfer.gst"), "mod transfer.gst");
    EXPECT_EQ(IniText("CrucibleMod", "ModName"), "NotAvailable");
    // Start-up said why it changed the file, on the debug output and, once the game's console was up, there.
    const std::string said = "Kelvane: the Crucible mod \"..\\Dravenmoor\" is missing (not a plain folder name): "
                             "./Kelvane.ini now says ModName=NotAvailable and active=False";
    StandinEntry e{};
    std::vector<std::string> debugOutput;
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && std::strstr(e.text, "NotAvailable") != nullptr)
            debugOutput.emplace_back(e.text);
    EXPECT_EQ(debugOutput, std::vector<std::string>{said + "\n"});
    const std::vector<std::string> console = JournalNotesOf({"console"});
    EXPECT_EQ(std::count(console.begin(), console.end(), "console: ^r" + said), 1) << testing::PrintToString(console);
    // A header that does not ask for the stash token (its mark is 1): no token.
    const uint64_t frames = Standin_JournalSize();
    Standin_SetupFrames();
    Standin_RunFrame(16);
    EXPECT_EQ(JournalNotesOf({"console line"}, frames), std::vector<std::string>{});
    Standin_CrucibleSetGameMode(0);
}

// ---- the mod "CharView", and menu skills that keep sessions from starting

TEST(CrucibleCharView, TheLabelStaysEmptyAndNoSessionStarts) {
    Standin_SetupCrucible();
    Standin_CrucibleRefreshMods();
    Standin_CrucibleUpdateMenu(4);
    EXPECT_EQ(Mods(), std::vector<std::string>{"CharView|" + Root() + "mods/CharView/resources/"});
    EXPECT_EQ(Label(), "");
    const uint64_t from = Standin_JournalSize();
    for (const char* mod : {"survivalmode", "CharView", "Other"}) EXPECT_TRUE(Standin_CrucibleStartSession(mod, true, true)) << mod;
    EXPECT_EQ(JournalNotesOf({"session start"}, from), std::vector<std::string>{});
}
