// Kelvane's own content in the game: its databases and resources as the game starts and sets its console up, the
// texts it gives the game's tag tables, the hero records and the boss and nemesis announcements.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "frames/game_frames.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/combat.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

namespace sc = standin::content;

// Builds the path from the count that GetCurrentDirectoryA returns, so there is no terminator and
// no trailing backslash; callers add "\\mods\\..." themselves.
std::string Root() {
    char dir[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    return std::string(dir, n);
}

// The notes of these kinds in journal order since `from`, as "kind: text".
template <class T>
T Field(const void* object, size_t offset) {
    // Reads a T at a byte offset into an object whose layout is not declared here; memcpy makes
    // this work at any alignment, such as offset 0x10 of the archive below.
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}

const std::string kOwnArchive = "database: ./_KelvaneData/database/_KelvaneData.arz|19 records";
const std::string kOwnMount = "mount: 0|.\\_KelvaneData\\resources||110|folder";
// These games start without a settings file.
const std::string kNoSettingsReport =
    "console: ^rKelvane: no Kelvane.ini in the game folder: every setting has its default";

}  // namespace

// ---- databases and resources (one game start per process)

TEST(OwnContent, OwnDatabaseAtTheGamesStartAndItsResourcesOnceTheConsoleStarts) {
    // Kelvane's database is loaded right after the game's main one at start, and again when the
    // console starts, with its resource mount first. The settings report comes last because it is
    // only shown once the console is up.
    EXPECT_EQ(JournalNotesOf({"database", "mount", "language", "console"}),
              (std::vector<std::string>{
                  "database: main", kOwnArchive, "language: English",
                  // the console's start-up
                  kOwnMount, "console: ^yKV: Resources added!", "database: main", kOwnArchive, "language: English",
                  // what start-up reported before the console was up
                  kNoSettingsReport}));
}

// Runs in a process without _KelvaneData: the main database and language still load twice, and the
// settings report still reaches the console.
TEST(OwnContent, WithoutTheOwnDataNothingOfOursIsLoadedOrMounted) {
    EXPECT_EQ(JournalNotesOf({"database", "mount", "language", "console"}),
              (std::vector<std::string>{"database: main", "language: English", "database: main", "language: English",
                                        kNoSettingsReport}));
}

// The mod's database appears only on the console's start-up, after Kelvane's own, once under the
// mods folder and once under docs\mods, both with 0 records.
TEST(OwnContent, TheModsDatabaseWaitsForTheConsole) {
    const std::string root = Root();
    EXPECT_EQ(JournalNotesOf({"database", "mount", "language"}),
              (std::vector<std::string>{
                  "database: main", kOwnArchive, "language: English",  // nothing of the mod yet
                  kOwnMount, "mount: 0|" + root + "\\mods\\Dravenmoor\\resources||110|folder", "database: main",
                  kOwnArchive, "database: " + root + "\\mods/Dravenmoor/database/Dravenmoor.arz|0 records",
                  "database: " + root + "\\docs\\mods/Dravenmoor/database/Dravenmoor.arz|0 records",
                  "language: English"}));
    // The archive's value was copied into the engine right after the mod's database; one more load followed.
    const uint32_t copied = Field<uint32_t>(Standin_HostObjects()->engine, sc::kEngineDatabaseStamp);
    // Offset 0x10 of the archive holds a stamp that the mod's database load copied into the
    // engine. The load after that raised it by exactly one.
    EXPECT_EQ(copied + 1, Field<uint32_t>(Standin_DatabaseArchive(), 0x10));
    // kv_getCrucibleMode returns two values: whether the mod is on, then its name.
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"true", "Dravenmoor"}));
}

// The mod "Gone" has a resources folder but no database: its resources are still mounted, and no
// database of the mod is loaded.
TEST(OwnContent, AModWhoseDatabaseIsGoneIsOffForTheRunAndItsFileKept) {
    const std::string root = Root();
    EXPECT_EQ(JournalNotesOf({"database", "mount"}),
              (std::vector<std::string>{"database: main", kOwnArchive, kOwnMount,
                                        "mount: 0|" + root + "\\mods\\Gone\\resources||110|folder", "database: main",
                                        kOwnArchive}));  // nothing from the mod folder in docs\ either
    // The mod is off for the run, but its name is still reported.
    EXPECT_EQ(Standin_RunLua("return kv_getCrucibleMode()"), (std::vector<std::string>{"false", "Gone"}));
    // Read straight from the settings file to show that start-up left active=True in place while
    // switching the mod off in memory.
    char active[16] = {};
    GetPrivateProfileStringA("CrucibleMod", "active", "", active, sizeof active, ".\\Kelvane.ini");
    EXPECT_STREQ(active, "True");
}

// ---- the tag tables

namespace {

// Creates any missing parent folders and truncates the file. Binary mode keeps the "\n" endings as
// written, and an empty list leaves an empty file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) file << line << "\n";
}

// Both paths are relative to the current directory, the same folder that Root() returns.
const char* const kGameTexts = "text/English.txt";
const char* const kResourceTexts = "_KelvaneData/resources/text/English.txt";

// The text the tag lookup gives for a tag that no table holds, as the expected values use it.
std::string Missing(const char* tag) { return std::string("Tag not found: ") + tag; }

}  // namespace

// The built-in texts come in groups and per tag. A group is skipped as soon as its first tag is
// already known, but a tag such as tagKV_msgWarningLine4 is added on its own even when its
// neighbour tagKV_msgWarningLine3 is present.
TEST(Tags, MissingTagsGetTheBuiltInTextsThroughTheTablesOwnInsertion) {
    struct Case {
        const char* what;
        std::vector<std::string> game;       // the game's own language file
        std::vector<std::string> resources;  // our resources' texts (none: no file)
        std::vector<std::pair<const char*, std::string>> expected;
    };
    // In case three, tagHead_Halloween01 keeps tagRelicCat and tagRelicPelmark out but not
    // tagWeaponMeleeSwordOSW1013, which heads the next group. In case five, tagRelicCat (not a
    // group's first tag) does not block its group.
    const Case cases[] = {
        {"nothing of ours in the game", {}, {},
         {{"tagKV_msgWarningLine1a", "Can't load Quests!"},
          {"tagKV_msgWarningLine2", "Language: "},
          {"tagKV_msgWarningLine3", "To prevent a corrupted char"},
          {"tagKV_msgWarningLine5", "Press {^r}\"ALT+F4\" {^w}NOW!"},
          {"tagKV_CloudSavingWarning",
           "WARNING: CLOUD SAVE ENABLED!\n{^s}Please consider to {^o}disable{^s} it in the OPTIONS\n menu when using "
           "Kelvane!"},
          {"tagHead_Halloween01", "Frightening Cap of the Wipe Out"},
          {"tagRelicPelmark", "Pelmark \"The Pitmaster\""},
          {"tagWeaponMelee2hScythe007Desc", "\"Let me scratch your humpback!\""},
          {"tagAV_Stashed", "AV Stashed!"}}},
        {"a language file's own texts stay", {"tagKV_msgWarningLine3=Mine", "tagAV_Stashed=Stashed by the game"}, {},
         {{"tagKV_msgWarningLine3", "Mine"},
          {"tagKV_msgWarningLine4", "exit the game immediately!"},
          {"tagAV_Stashed", "Stashed by the game"}}},
        {"a first tag present keeps its whole group out", {"tagHead_Halloween01=The game's cap"}, {},
         {{"tagHead_Halloween01", "The game's cap"},
          {"tagRelicCat", Missing("tagRelicCat")},
          {"tagRelicPelmark", Missing("tagRelicPelmark")},
          {"tagWeaponMeleeSwordOSW1013", "Blood Out"}}},
        {"so does the second group's", {}, {"tagWeaponMeleeSwordOSW1013=Our sword"},
         {{"tagWeaponMeleeSwordOSW1013", "Our sword"},
          {"tagWeaponMelee2hScythe007", Missing("tagWeaponMelee2hScythe007")},
          {"tagRelicCat", "Wendrilla, The Cat"}}},
        {"the resources' texts count as the game's", {}, {"tagRelicCat=A cat from the resources"},
         {{"tagRelicCat", "A cat from the resources"}, {"tagHead_Halloween01", "Frightening Cap of the Wipe Out"}}},
    };
    // Each case rewrites the game's file and reloads, so earlier cases leave nothing in the
    // tables.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLines(kGameTexts, c.game);
        // The resources' file is removed first so a previous case's file cannot count. Removing a
        // file that is absent just returns false.
        std::filesystem::remove(kResourceTexts);
        if (!c.resources.empty()) WriteLines(kResourceTexts, c.resources);
        Standin_GameReloadLanguage("English");
        for (const auto& [tag, text] : c.expected) EXPECT_EQ(Standin_TagText(tag), text) << tag;
        // An empty answer from the check means the table's structure is consistent, for both the
        // first table (false) and the second (true).
        EXPECT_EQ(Standin_TagTableCheck(false), "");
        EXPECT_EQ(Standin_TagTableCheck(true), "");
    }
}

// With the game's Instance answering 0, the reload still runs, and every text lookup goes to a
// non-null manager.
TEST(Tags, WhileTheGamesInstanceIsNotSetTheLoadingManagerAnswers) {
    WriteLines(kGameTexts, {"tagKV_msgWarningLine4=Leave now"});
    std::filesystem::remove(kResourceTexts);
    // From here on the game's Instance export returns null, until it is restored below.
    Standin_SetResult("?Instance@LocalizationManager@GAME@@", 0);
    const uint64_t from = Standin_JournalSize();
    Standin_GameReloadLanguage("English");
    // Never asked of a manager that is not there.
    StandinEntry e{};
    uint64_t asked = 0;
    // Scans only the journal entries written by this reload, starting at the size noted before it.
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinGameCall || !std::strstr(e.name, "?GetText@LocalizationManager@GAME@@")) continue;
        EXPECT_NE(e.self, nullptr);
        ++asked;
    }
    // At least seven GetText lookups are expected during one reload.
    EXPECT_GE(asked, 7u);
    // Restores the real manager so that the lookups below find the tables.
    const uint64_t manager = reinterpret_cast<uint64_t>(Standin_LocalizationManager());
    Standin_SetResult("?Instance@LocalizationManager@GAME@@", manager);
    EXPECT_EQ(Standin_TagText("tagKV_msgWarningLine3"), "To prevent a corrupted char");
    // The game's own text for tagKV_msgWarningLine4 stays, while Line3 beside it is filled in.
    EXPECT_EQ(Standin_TagText("tagKV_msgWarningLine4"), "Leave now");
    EXPECT_EQ(Standin_TagTableCheck(false), "");
}

// With 64 game tags in the file, the 24 built-in tags must join without the game's buckets being
// rebuilt.
TEST(Tags, AFullTableTakesOursWithoutBeingRedivided) {
    // 64 tags of the game's: its buckets are exactly as full as the game lets them be.
    std::vector<std::string> game;
    for (int i = 0; i < 64; ++i) game.push_back("tagGame" + std::to_string(i) + "=text " + std::to_string(i));
    WriteLines(kGameTexts, game);
    std::filesystem::remove(kResourceTexts);
    Standin_GameReloadLanguage("English");
    // 64 of the game's tags plus 24 of ours: the same 24 that an empty game file ends up with
    // below.
    EXPECT_EQ(Standin_TagTableSize(0), 64u + 24u);
    EXPECT_EQ(Standin_TagTableCheck(false), "");
    // Samples every seventh tag: 0, 7, ... 63, ten tags in all.
    for (int i = 0; i < 64; i += 7)
        EXPECT_EQ(Standin_TagText(("tagGame" + std::to_string(i)).c_str()), "text " + std::to_string(i));
    EXPECT_EQ(Standin_TagText("tagAV_Stashed"), "AV Stashed!");
    // The game's own next load of the table frees our nodes with its own heap.
    Standin_GameReloadLanguage("English");
    EXPECT_EQ(Standin_TagTableCheck(false), "");
}

// The second table receives only tags missing from both, so a repeated load changes neither size.
TEST(Tags, TheSecondTableTakesOnlyWhatItLacks) {
    WriteLines(kGameTexts, {});
    std::filesystem::remove(kResourceTexts);
    Standin_GameReloadLanguage("English");
    const size_t first = Standin_TagTableSize(0);
    EXPECT_EQ(first, 24u);
    // Everything is found in the first table by now; the second gets the one pair that goes in always.
    EXPECT_EQ(Standin_TagTableSize(1), 1u);
    // Calls the game's LoadTags directly with true, to load the second table again outside a full
    // reload.
    const auto loadTags = reinterpret_cast<void (*)(void*, bool)>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "?LoadTags@LocalizationManager@GAME@@AEAAX_N@Z"));
    loadTags(Standin_LocalizationManager(), true);
    EXPECT_EQ(Standin_TagTableSize(1), 1u);
    EXPECT_EQ(Standin_TagTableSize(0), first);
    EXPECT_EQ(Standin_TagTableCheck(true), "");
}

// ---- hero records

// Through Kelvane's hook, which knows none of the list's arguments: each reaches the game's function as the caller
// passed it, the float in a vector register and the three on the stack included.
TEST(HeroRecords, TheFirstElementsBecomeOursAndTheRestStays) {
    const std::string hero = "records/creatures/enemies/hero/";
    alignas(16) unsigned char gameState[16] = {};
    // A count of 3 and 0 stays within our 26 records, 26 fills them exactly, 30 leaves four of the
    // game's, and -1 makes the game's function return no list.
    for (const int count : {3, 26, 30, 0, -1}) {
        SCOPED_TRACE(count);
        Standin_SetHeroList(count);
        const uint64_t from = Standin_JournalSize();
        // A distinct 64-bit seed per case: for count 3 it is 0xA5A5000000000004.
        const uint64_t seed = 0xA5A5000000000000ull + static_cast<uint64_t>(count + 1);
        // For count 3 the arguments are 2, 0.625f, the seed, -4.5, 43 and 5.25f. They mix integer,
        // float and double positions, so a hook that loses any register or stack slot breaks an
        // equality below.
        const uint64_t list =
            Standin_HeroRecordList(gameState, 2, 0.625f, seed, -1.5 * count, 40 + count, 2.25f + count);
        const std::vector<StandinEntry> calls = JournalCalls("HeroRecordList", from);
        ASSERT_EQ(calls.size(), 1u);
        const StandinEntry& call = calls[0];
        EXPECT_EQ(call.self, gameState);
        EXPECT_EQ(call.argc, 6);
        EXPECT_EQ(call.args[0], 2u);
        // The float arguments are compared as doubles; 0.625 and 2.25 + count are exact in a
        // float, so equality holds.
        EXPECT_EQ(JournalDouble(call, 1), 0.625);
        EXPECT_EQ(call.args[2], seed);
        EXPECT_EQ(JournalDouble(call, 3), -1.5 * count);
        EXPECT_EQ(call.args[4], static_cast<uint64_t>(40 + count));
        EXPECT_EQ(JournalDouble(call, 5), 2.25 + count);
        // When the game's function returns 0, no list exists to inspect, so the text checks are
        // skipped.
        if (count < 0) {
            EXPECT_EQ(list, 0u);
            continue;
        }
        ASSERT_NE(list, 0u);
        char text[128];
        // Indices 0, 2 and 25 check the start, middle and end of our 26 records; from index 26 on,
        // the entries keep the game's own prefix.
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(Standin_HeroListText(i, text, sizeof text), 0u) << i;
            if (i == 0) {
                EXPECT_EQ(text, hero + "aetherhorror_h01.dbr");
            } else if (i == 2) {
                EXPECT_EQ(text, hero + "chthoniandevourer_h01.dbr");
            } else if (i == 25) {
                EXPECT_EQ(text, hero + "zombiehound_h01.dbr");
            } else if (i >= 26) {
                EXPECT_EQ(std::string(text).rfind("records/creatures/enemies/game_hero_", 0), 0u) << text;
            }
        }
    }
    // The game frees the strings we assigned.
    Standin_SetHeroList(-1);
    // Dropping the list with -1 lets the game free each string; none of those frees may be counted
    // as foreign.
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

TEST(QuestLoad, TheGamesAnswerComesBack) {
    const auto load = reinterpret_cast<bool (*)(void*, void*, const char*)>(
        GetProcAddress(GetModuleHandleW(L"game.dll"), "?Load@Quest2@GAME@@QEAA_NAEAVCheckedReader@2@PEBD@Z"));
    ASSERT_NE(load, nullptr);
    alignas(16) unsigned char quest[64] = {};
    alignas(16) unsigned char reader[64] = {};
    // Both false and true must come back unchanged through any hook on Quest2::Load.
    for (const bool answer : {false, true}) {
        Standin_SetResult("?Load@Quest2@GAME@@", answer ? 1 : 0);
        EXPECT_EQ(load(quest, reader, "English"), answer);
    }
}

// ---- bosses and nemesis monsters entering the world

namespace {

void* Monster() { return Standin_ObjectOfClass("Monster"); }

// Resolves the game's exported OnAddToWorld by its decorated name on every call and calls it on
// the given character.
void OnAddToWorld(void* character) {
    const auto enter = reinterpret_cast<void (*)(void*)>(
        GetProcAddress(GetModuleHandleW(L"game.dll"), "?OnAddToWorld@Character@GAME@@UEAAXXZ"));
    enter(character);
}

// A living boss in the world, of this record, named by this tag.
void Boss(const char* record, const char* nameTag) {
    // Writes the record and name tag into the monster at the character offsets that Kelvane reads.
    Standin_PutGameString(static_cast<char*>(Monster()) + sc::kCharacterRecord, record);
    Standin_PutGameString(static_cast<char*>(Monster()) + sc::kCharacterDescriptionTag, nameTag);
    Standin_SetResult("?IsInWorld@Entity@GAME@@", 1);
    Standin_SetLife(Monster(), 100.0, standin::kAlive);
    // Classification 3 and game mode 0 describe the boss that is announced; cases below change one
    // of them at a time.
    Standin_SetResult("?GetMonsterClassification@Monster@GAME@@", 3);
    Standin_SetResult("?GetGameMode@GameEngine@GAME@@", 0);
}

// A nemesis record that is listed, one that is not, and a hero boss, which is named but never
// announced.
const char* const kListed = "records/creatures/enemies/nemesis/nemesis_undead_02a.dbr";
const char* const kUnlisted = "records/creatures/enemies/nemesis/nemesis_undead_99.dbr";
const char* const kHero = "records/creatures/enemies/hero/troll_h01.dbr";

}  // namespace

TEST(Bosses, NemesisMonstersAreAnnouncedAndOtherBossesNamedOnTheConsole) {
    // A 300-character name shows that the cinematic title keeps only the first 115 characters.
    WriteLines(kGameTexts,
               {"tagUndeadNemesis=Benn'Jahr the Defiler", std::string("tagLongName=") + std::string(300, 'n')});
    Standin_GameReloadLanguage("English");
    const std::string title = "{^y}!! Nemesis Alert !!";
    struct Case {
        const char* what;
        const char* record;
        const char* nameTag;
        const char* setting;  // a result changed from the living boss's
        uint64_t value;
        bool dead;
        std::vector<std::string> console;
        std::vector<std::string> cinematic;
        uint64_t sounds;
    };
    const Case cases[] = {
        {"a listed nemesis", kListed, "tagUndeadNemesis", nullptr, 0, false,
         {std::string("console: {^g}OnAddToWorld() -> Boss \"") + kListed + "\" added!"},
         {"cinematic: " + title + "|{^r}Benn'Jahr the Defiler|5|1.00,1.00,1.00,1.00"}, 1},
        {"a nemesis whose name is long", kListed, "tagLongName", nullptr, 0, false,
         {std::string("console: {^g}OnAddToWorld() -> Boss \"") + kListed + "\" added!"},
         {"cinematic: " + title + "|{^r}" + std::string(115, 'n') + "|5|1.00,1.00,1.00,1.00"}, 1},
        {"a nemesis not in the list", kUnlisted, "tagUndeadNemesis", nullptr, 0, false,
         {std::string("console: {^g}OnAddToWorld() -> Boss \"") + kUnlisted + "\" added!"}, {}, 0},
        {"a hero boss", kHero, "tagUndeadNemesis", nullptr, 0, false,
         {std::string("console: {^g}OnAddToWorld() -> Boss \"") + kHero + "\" added!"}, {}, 0},
        {"not in the world", kListed, "tagUndeadNemesis", "?IsInWorld@Entity@GAME@@", 0, false, {}, {}, 0},
        {"not alive", kListed, "tagUndeadNemesis", nullptr, 0, true, {}, {}, 0},
        {"a champion", kListed, "tagUndeadNemesis", "?GetMonsterClassification@Monster@GAME@@", 2, false, {}, {}, 0},
        {"the game mode without alerts", kListed, "tagUndeadNemesis", "?GetGameMode@GameEngine@GAME@@", 1, false, {},
         {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boss(c.record, c.nameTag);
        if (c.setting) Standin_SetResult(c.setting, c.value);
        if (c.dead) Standin_SetLife(Monster(), 0.0, standin::kDead);
        const uint64_t from = Standin_JournalSize();
        // Counts taken before the call, so each case checks only its own increase.
        const uint64_t calls = Standin_JournalCount(kStandinGameCall, "?OnAddToWorld@Character@GAME@@");
        const uint64_t plays = Standin_JournalCount(kStandinGameCall, "?Play2D@SoundPak@GAME@@");
        OnAddToWorld(Monster());
        // The game's own OnAddToWorld runs exactly once in every case, announced or not.
        EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?OnAddToWorld@Character@GAME@@"), calls + 1);
        EXPECT_EQ(JournalNotesOf({"console"}, from), c.console);
        EXPECT_EQ(JournalNotesOf({"cinematic"}, from), c.cinematic);
        EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?Play2D@SoundPak@GAME@@"), plays + c.sounds);
    }
    // The sound: the nemesis record, its volume the legendary drops' (3.0 by default), played in 2D.
    StandinEntry e{};
    std::vector<std::string> sound;
    // Scans the whole journal, so the sound calls of both announcing cases are collected.
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i) {
        if (e.kind != kStandinGameCall) continue;
        if (std::strcmp(e.name, "GetSoundPak") == 0) sound.push_back(std::string("pak ") + e.text);
        // args[0] is read as a double for every entry, but it is only used for SetVolume.
        double volume;
        std::memcpy(&volume, &e.args[0], sizeof volume);
        if (std::strstr(e.name, "?SetVolume@SoundPak@GAME@@"))
            sound.push_back("volume " + std::to_string(volume) + " " + std::to_string(e.args[1]));
        if (std::strstr(e.name, "?Play2D@SoundPak@GAME@@"))
            sound.push_back("play " + std::to_string(e.args[0]) + " " + std::to_string(e.args[1]));
    }
    // Two announced cases, each giving pak, volume and play, make six entries; the first three are
    // checked.
    ASSERT_EQ(sound.size(), 6u);
    EXPECT_EQ(sound[0], "pak records/sounds/soundpak/spak_NemesisAlert.dbr");
    // std::to_string prints six decimals, so 3.0 appears as "3.000000".
    EXPECT_EQ(sound[1], "volume 3.000000 0");
    EXPECT_EQ(sound[2], "play 1 0");
}

// Runs in a process whose settings turn the announcements off. The single OnAddToWorld call shows
// that the game's function still runs.
TEST(Bosses, NoAnnouncementsWhileTheSettingIsOff) {
    Boss(kListed, "tagUndeadNemesis");
    const uint64_t from = Standin_JournalSize();
    OnAddToWorld(Monster());
    EXPECT_EQ(JournalNotesOf({"console", "cinematic"}, from), std::vector<std::string>{});
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?OnAddToWorld@Character@GAME@@"), 1u);
}
