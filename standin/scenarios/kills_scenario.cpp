// Kills, the hero-kill log and deaths in the game, through Kelvane's hooks: monsters of each class dying in the
// game's combat, the log written when play ends (read back from the game's log folder), the next session's setup,
// the main player's death held back for its kill shot, and the hardcore token.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/combat.h"
#include "overlay/session_standin.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kImDying = "?ImDying@Character@GAME@@";
constexpr const char* kExitPlayingMode = "?ExitPlayingMode@GameEngine@GAME@@";
constexpr const char* kGrantLine = "character.GrantPlayerToken HC_DEATH";

// The game library's string, as the engine hands out its area tag (inline: below 16 characters).
struct AreaTag {
    char text[16];
    uint64_t size;
    uint64_t capacity;
};

AreaTag g_area{};

void SetArea(const char* tag, const wchar_t* name) {
    g_area = AreaTag{};
    std::strncpy(g_area.text, tag, 15);
    g_area.size = std::strlen(g_area.text);
    g_area.capacity = 15;
    Standin_SetTagText(tag, name);
    Standin_SetResult("?GetAreaNameTag@Engine@GAME@@", reinterpret_cast<uint64_t>(&g_area));
}

uint32_t IdOf(const void* object) {
    uint32_t id;
    std::memcpy(&id, static_cast<const char*>(object) + kObjectId, sizeof id);
    return id;
}

void* Player() { return Standin_HostObjects()->player; }

// A session of play: the main player in a region, the first frame run.
void StartSession() {
    Standin_SetupFrames();
    Standin_RunFrame(16);
}

// The lines of the info box as the next rebuild tick makes them and the frame after it draws them.
std::vector<std::string> BoxLines() {
    Standin_RunFrame(80);
    const uint64_t from = Standin_JournalSize();
    Standin_RunFrame(16);
    std::vector<std::string> lines;
    for (const CanvasCall& c : Standin_CanvasCalls(from, "box")) lines.push_back(c.text);
    return lines;
}

bool Shows(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void KillA(int classification, uint32_t killer, const char* tag = "tagNone", unsigned level = 1,
           const char* record = "records/creatures/enemies/m.dbr") {
    Standin_KillMonster(Standin_NewMonster(record, classification, level, tag, true), killer);
}

std::vector<fs::path> LogFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ignored))
        if (e.path().wstring().ends_with(L"_HeroKillslog.csv")) files.push_back(e.path());
    return files;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log's rows with the clock time of each taken out, after checking it.
std::string WithoutTimes(const std::string& text) {
    static const std::regex time("(^|\n)[0-2][0-9]:[0-5][0-9]:[0-6][0-9],");
    return std::regex_replace(text, time, "$1T,");
}

// Journal index of the first entry of `kind` named `key` at or after `from`; the journal's size when none.
// Each session's first frame greets the game's Lua once.
size_t SessionSetups() {
    size_t n = 0;
    for (const std::string& line : JournalNotes("lua print")) n += line == "\"Hello\" from Lua! QZ";
    return n;
}

// Frames of 16 ms that the engine counts; the graphics engine's 60 frames a second pace the damage statistics' roll
// ticks, at which a held-back death goes on.
uint32_t g_frameCount = 0;
void CountedFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Standin_SetResult("?GetFrameCount@Engine@GAME@@", ++g_frameCount);
        Standin_RunFrame(16);
    }
}
constexpr int kFramesToRoll = 61;  // more than the 60 of a second

// The names the log may be given in the next `seconds` seconds.
std::vector<std::wstring> LogNamesAhead(const std::wstring& player, int seconds) {
    std::vector<std::wstring> names;
    const __time64_t now = _time64(nullptr);
    for (int s = 0; s < seconds; ++s) {
        const __time64_t at = now + s;
        std::tm local{};
        _localtime64_s(&local, &at);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H_%M_%S", &local);
        names.push_back(player + L"_" + std::wstring(stamp, stamp + std::strlen(stamp)) + L"_HeroKillslog.csv");
    }
    return names;
}

}  // namespace

// Every class killed by the player or his pet, in the game's combat, counted in the info box; the log of the stay
// in play, in UTF-8, named after the player with the characters Windows refuses replaced. The next session starts
// afresh: no kills, no damage figures, its setup run again.
TEST(Kills, TheLogOfAStayInPlayIsWrittenWhenPlayEnds) {
    Standin_SetCanvas(1280, 720);
    StartSession();
    const size_t setups = SessionSetups();
    Standin_SetPlayerName(L"\u00c5sa*Li:n");
    SetArea("tagArkovia", L"Arkovia, \"Old\" Road");
    Standin_SetTagText("tagBoar", L"Old \"Tusk\" Boar");
    Standin_SetTagText("tagDraugr", L"^eDr\u00e4ugr, the \u00c4lteste");
    Standin_SetTagText("tagQueen", L"Queen");
    Standin_SetTagText("tagOdd", L"Odd");
    const uint32_t me = IdOf(Player());
    void* pet = Standin_NewCombatant("Monster", "records/creatures/pets/wolf.dbr", 100);
    const uint32_t petId = IdOf(pet);
    Standin_SetPets(Player(), &petId, 1);
    const uint32_t stranger = IdOf(Standin_NewCombatant("Monster", "records/creatures/enemies/m.dbr", 100));

    KillA(0, me);
    KillA(1, petId);
    KillA(2, me, "tagBoar", 35);
    KillA(3, petId, "tagDraugr", 50);
    KillA(4, me, "tagQueen", 60);
    KillA(9, me, "tagOdd", 7);
    KillA(2, stranger, "tagBoar", 35);                                                  // not the player's
    KillA(4, me, "tagQueen", 60, "records/creatures/enemies/boss&quest/warden01.dbr");  // only in the dungeon
    EXPECT_EQ(JournalCalls("?CharacterIsDying@Character@GAME@@").size(), 8u);  // the game's own, for each
    Standin_MakeCombatant(Player(), 10000);
    Standin_Hit(Player(), stranger, 75, 9);
    const std::vector<std::string> shown = BoxLines();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "{^y} Kills: {^w}5");
    EXPECT_EQ(shown[1], " {^r}N: {^w}1 {^p}B: {^w}1 {^o}H: {^w}1 {^y}Ch: {^w}1 {^w}C: {^w}1");
    EXPECT_TRUE(Shows(shown, "> Vitality: {^w}75"));  // the damage taken, a row per type
    EXPECT_TRUE(LogFiles("Logs").empty());

    Standin_LeavePlay();
    const std::vector<fs::path> files = LogFiles("Logs");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().wstring(),
                                 std::wregex(L"\u00c5sa_Li_n_20[0-9][0-9]-[01][0-9]-[0-3][0-9]_[0-2][0-9]_[0-5][0-9]_"
                                             L"[0-6][0-9]_HeroKillslog\\.csv")))
        << files[0];
    const std::string text = FileText(files[0]);
    EXPECT_EQ(WithoutTimes(text),
              "Time,Class,Name,MonsterLevel,Region\r\n"
              "T,Hero,\"Old  'Tusk' Boar\",35,\"Arkovia, \"\"Old\"\" Road\"\r\n"
              "T,Nemesis,\"Dr\xC3\xA4ugr, the \xC3\x84lteste\",50,\"Arkovia, \"\"Old\"\" Road\"\r\n"
              "T,Boss,\"Queen\",60,\"Arkovia, \"\"Old\"\" Road\"\r\n"
              "T,???,\"Odd\",7,\"Arkovia, \"\"Old\"\" Road\"\r\n")
        << text;

    // The game has left play; a new session runs its setup once more on its first frame.
    EXPECT_EQ(SessionSetups(), setups);
    StartSession();
    const std::vector<std::string> afresh = BoxLines();
    EXPECT_EQ(SessionSetups(), setups + 1);
    ASSERT_GE(afresh.size(), 2u);
    EXPECT_EQ(afresh[0], "{^y} Kills: {^w}0");
    EXPECT_EQ(afresh[1], " {^r}N: {^w}0 {^p}B: {^w}0 {^o}H: {^w}0 {^y}Ch: {^w}0 {^w}C: {^w}0");
    EXPECT_FALSE(Shows(afresh, "Vitality"));
    // Nothing more to write: the log of the last stay in play went with it.
    Standin_LeavePlay();
    EXPECT_EQ(LogFiles("Logs").size(), 1u);
    Standin_SetPets(Player(), nullptr, 0);
    Standin_SetPlayerName(L"Hero");
}

TEST(Kills, EveryMissingFolderOfTheLogsPathIsMade) {
    StartSession();
    Standin_SetLogFolder("Logs\\deep\\er\\");
    KillA(2, IdOf(Player()), "tagBoar");
    Standin_LeavePlay();
    EXPECT_EQ(LogFiles("Logs/deep/er").size(), 1u);
    Standin_SetLogFolder("Logs\\");
}

TEST(Kills, NoLoggedKillNoFile) {
    StartSession();
    Standin_SetLogFolder("Logs\\none\\");
    KillA(0, IdOf(Player()));
    KillA(1, IdOf(Player()));
    Standin_LeavePlay();
    EXPECT_FALSE(fs::exists("Logs/none"));
    Standin_SetLogFolder("Logs\\");
}

// A file lies where the log folder should be: the game's box says so, and the console says what is lost.
TEST(Kills, AFolderThatCannotBeMadeIsShownAndReported) {
    StartSession();
    std::ofstream("blocker") << "a file";
    Standin_SetLogFolder("blocker\\Logs\\");
    const uint64_t boxes = Standin_JournalCount(kStandinMessageBox, nullptr);
    const uint64_t from = Standin_JournalSize();
    KillA(2, IdOf(Player()), "tagBoar");
    Standin_LeavePlay();
    ASSERT_EQ(Standin_WaitMessageBoxes(boxes + 1, 5000), boxes + 1);
    StandinEntry box{};
    Standin_JournalEntry(JournalIndexOf(kStandinMessageBox, "Kelvane 1.107 PT", from), &box);
    EXPECT_STREQ(box.text, "Can't create directory!");
    EXPECT_EQ(box.args[1], 0u);  // a warning, not an error
    const std::vector<std::string> lines = JournalNotes("console", from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("\\^rKelvane: the log folder .*blocker\\\\Logs\\\\ cannot be "
                                                      "created \\(error [0-9]+\\): 1 kill is not saved")))
        << lines[0];
    Standin_SetLogFolder("Logs\\");
}

// The file cannot be made (folders stand where it would go): the console says so and what is lost.
TEST(Kills, ALogThatCannotBeWrittenIsReported) {
    StartSession();
    Standin_SetLogFolder("Logs\\taken\\");
    for (const std::wstring& name : LogNamesAhead(L"Hero", 30)) fs::create_directories(fs::path(L"Logs/taken") / name);
    const uint64_t from = Standin_JournalSize();
    KillA(2, IdOf(Player()), "tagBoar");
    KillA(4, IdOf(Player()), "tagQueen");
    Standin_LeavePlay();
    const std::vector<std::string> lines = JournalNotes("console", from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("\\^rKelvane: the hero-kill log .*taken\\\\Hero_.*_HeroKillslog"
                                                      "\\.csv could not be written \\(error [0-9]+\\): 2 kills are "
                                                      "not saved")))
        << lines[0];
    Standin_SetLogFolder("Logs\\");
}

// Without kill shots the game's death runs at once.
TEST(DeathsWithoutKillShots, TheDeathIsNotHeldBack) {
    StartSession();
    Standin_MainPlayerDies();
    EXPECT_EQ(JournalCalls(kImDying).size(), 1u);
    Standin_RunFrame(100);
    EXPECT_EQ(JournalCalls(kImDying).size(), 1u);
    EXPECT_TRUE(JournalNotes("screenshot").empty());
}

// The info boxes hidden: the death still goes on at the first roll tick, kill shot first. Until then every frame is
// a rebuild tick, and none rolls while game time is paused, nor before a second of frames has passed since the last.
TEST(Deaths, TheKillShotIsSavedAndTheDeathGoesOnAtTheFirstRollTick) {
    StartSession();
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));  // hides the info boxes
    Standin_SetResult("?IsGameTimePaused@GAME@@", 1);
    const uint64_t from = Standin_JournalSize();
    Standin_MainPlayerDies();
    CountedFrames(2 * kFramesToRoll);
    EXPECT_EQ(JournalCallCount(kImDying, from), 0u);  // held back
    EXPECT_TRUE(JournalNotes("screenshot", from).empty());
    Standin_SetResult("?IsGameTimePaused@GAME@@", 0);
    CountedFrames(1);
    const uint64_t shot = JournalIndexOf(kStandinNote, "screenshot", from);
    const uint64_t death = JournalIndexOf(kStandinGameCall, kImDying, from);
    EXPECT_LT(shot, death);
    EXPECT_LT(death, Standin_JournalSize());
    char base[MAX_PATH];
    GetCurrentDirectoryA(sizeof base, base);
    EXPECT_EQ(JournalNotes("screenshot", from),
              (std::vector<std::string>{std::string(base) + "\\/Screenshots/_KillShot_SC.jpg|0"}));
    EXPECT_EQ(fs::file_size("Screenshots/_KillShot_SC.jpg"), 8u);

    // That frame rolled: the next death waits for more than a second of frames.
    const uint64_t next = Standin_JournalSize();
    Standin_MainPlayerDies();
    CountedFrames(kFramesToRoll - 1);
    EXPECT_EQ(JournalCallCount(kImDying, next), 0u);
    CountedFrames(1);
    EXPECT_EQ(JournalCallCount(kImDying, next), 1u);
    EXPECT_EQ(JournalNotes("screenshot", from).size(), 2u);
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));
}

// A hardcore character's death is recorded with the game's token once: a character that has it gets no second.
TEST(Deaths, AHardcoreDeathGrantsTheTokenOnce) {
    Standin_ResetPlayer();
    StartSession();
    Standin_SetResult("?IsHardcore@Player@GAME@@", 1);
    const uint64_t from = Standin_JournalSize();
    for (int i = 0; i < 2; ++i) {
        Standin_MainPlayerDies();
        CountedFrames(kFramesToRoll);
    }
    EXPECT_EQ(JournalNotes("console line", from), (std::vector<std::string>{kGrantLine}));
    EXPECT_EQ(JournalNotes("console command", from), (std::vector<std::string>{kGrantLine}));
    EXPECT_EQ(JournalNotes("screenshot", from).size(), 2u);
    EXPECT_TRUE(fs::exists("Screenshots/_KillShot_HC.jpg"));
    EXPECT_EQ(JournalCallCount(kImDying, from), 2u);
    Standin_SetResult("?IsHardcore@Player@GAME@@", 0);
    Standin_ResetPlayer();
}

// Play ends before the next frame: the game's death runs first, without a kill shot.
TEST(Deaths, LeavingPlayLetsAHeldBackDeathProceedFirst) {
    StartSession();
    const uint64_t from = Standin_JournalSize();
    Standin_MainPlayerDies();
    Standin_LeavePlay();
    const uint64_t death = JournalIndexOf(kStandinGameCall, kImDying, from);
    EXPECT_LT(death, JournalIndexOf(kStandinGameCall, kExitPlayingMode, from));
    EXPECT_LT(JournalIndexOf(kStandinGameCall, kExitPlayingMode, from), Standin_JournalSize());
    StartSession();
    Standin_RunFrame(16);
    EXPECT_EQ(JournalCallCount(kImDying, from), 1u);
    EXPECT_TRUE(JournalNotes("screenshot", from).empty());
}
