// Settings files that start-up must not trust, in the game: one it must not write into, one it cannot write, and
// numbers no setting can hold. Each ctest scenario runs one process with its own file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ashvale.h"
#include "frames/game_frames.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/startup_knobs.h"

namespace {

// Kelvane's lines on the debug output that begin with `start`.
std::vector<std::string> Reported(const char* start) {
    std::vector<std::string> lines;
    StandinEntry e{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && std::strncmp(e.text, start, std::strlen(start)) == 0)
            lines.push_back(e.text);
    return lines;
}

// The console's lines that begin with `start` after its colour, as Kelvane's reports in the colour of errors.
std::vector<std::string> OnConsole(const char* start) {
    std::vector<std::string> lines;
    for (const std::string& note : JournalNotes("console"))
        if (note.rfind(std::string("^r") + start, 0) == 0) lines.push_back(note.substr(2) + "\n");
    return lines;
}

// The rows default settings gate in: with the mod on, its fourteen rows would be gated in too.
const std::vector<int> kDefaultHooks = {53};

}  // namespace

// A NUL byte in the file: what the profile writer would cut. The file stays byte for byte as it was, the mod that
// was read ("Mi") is off in memory only, and the player is told why.
TEST(SettingsFiles, ANulByteLeavesTheFileAsItWas) {
    const std::string before = Standin_SettingsFileBefore();
    ASSERT_GT(before.size(), 5000u);
    EXPECT_EQ(Standin_ReadSettingsFile(), before);
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              (std::vector<std::string>{"Kelvane: ./Kelvane.ini holds a NUL byte at offset " +
                                        std::to_string(before.find('\0')) +
                                        ", so it is left as it is: the Crucible mod \"Mi\" is missing and off for "
                                        "this run only\n"}));
    // Reported at start-up, before the game set its console up: the console shows it once it is up.
    EXPECT_EQ(OnConsole("Kelvane: ./Kelvane.ini"), Reported("Kelvane: ./Kelvane.ini"));
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

// Another program holds the file open and lets nobody write: the mod is off for this run, and that is said.
TEST(SettingsFiles, AFileThatCannotBeWrittenIsReported) {
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              (std::vector<std::string>{"Kelvane: ./Kelvane.ini cannot be written (error 5): the Crucible mod "
                                        "\"Missing\" is missing and off for this run only\n"}));
    EXPECT_EQ(OnConsole("Kelvane: ./Kelvane.ini"), Reported("Kelvane: ./Kelvane.ini"));
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

// A file that start-up cannot use gives every setting its default, and the player is told why.
TEST(SettingsFiles, AFileNobodyMayReadIsSaidSo) {
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              std::vector<std::string>{"Kelvane: ./Kelvane.ini cannot be read (error 32): every setting has its "
                                       "default\n"});
    EXPECT_EQ(OnConsole("Kelvane: ./Kelvane.ini"), Reported("Kelvane: ./Kelvane.ini"));
    // The speed cap it holds would gate in one more.
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

TEST(SettingsFiles, UTF16WithoutItsMarkIsNotUnderstood) {
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              std::vector<std::string>{"Kelvane: ./Kelvane.ini was not understood (a NUL byte at offset 1): it is "
                                       "read as ANSI text, or as UTF-8 or UTF-16 after a byte-order mark; every "
                                       "setting has its default\n"});
    EXPECT_EQ(OnConsole("Kelvane: ./Kelvane.ini"), Reported("Kelvane: ./Kelvane.ini"));
    // The speed cap it holds would gate in one more.
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
}

// Numbers that no setting can hold, or that mean nothing for their key: each key has its default, and says so. Text
// that is no number reads 0, and says so; an integer that reads otherwise than it is written says what it reads. A
// boolean that is neither True nor False reads False, and says so.
TEST(SettingsFiles, UnusableNumbersReadAsDefaults) {
    const std::string cut = "999999999999999999999999...";
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              (std::vector<std::string>{
                  "Kelvane: ./Kelvane.ini [Configurator] VK_F1=\"0x100\" is out of range; the default 112 is used\n",
                  "Kelvane: ./Kelvane.ini [Configurator] VK_F5=\"300\" is out of range; the default 116 is used\n",
                  "Kelvane: ./Kelvane.ini [Settings] TimeOfDay=\"0.5\" is not a plain whole number; it reads 0\n",
                  "Kelvane: ./Kelvane.ini [Settings] GameSpeed=\"1e400\" is out of range; the default 1 is used\n",
                  "Kelvane: ./Kelvane.ini [Experimental] CritStyleScaleFactor=\"1e400\" is out of range; the default "
                  "1 is used\n",
                  "Kelvane: ./Kelvane.ini [Settings] ShowExperienceReceived=\"Yes\" is not True or False; it reads "
                  "False\n",
                  "Kelvane: ./Kelvane.ini [Settings] CombatAttrFloatingScale=\"-1e400\" is out of range; the default "
                  "1.5 is used\n",
                  "Kelvane: ./Kelvane.ini [Settings] SkillsCooldownThreshold=\"1e400\" is out of range; the default "
                  "5 is used\n",
                  "Kelvane: ./Kelvane.ini [Settings] InfoBoxPosX=\"2147483648\" is out of range; the default 5 is "
                  "used\n",
                  "Kelvane: ./Kelvane.ini [Settings] InfoBoxPosY=\"-20\" is out of range; the default 270 is used\n",
                  "Kelvane: ./Kelvane.ini [Settings] InfoBoxFontSize=\"abc\" is not a number; it reads 0\n",
                  "Kelvane: ./Kelvane.ini [Settings] InfoBoxBackGround.A=\"" + cut +
                      "\" is out of range; the default 0.2 is used\n",
                  "Kelvane: ./Kelvane.ini [HealthBarPlayer] Width=\"-1\" is out of range; the default 100 is used\n",
                  "Kelvane: ./Kelvane.ini [HealthBarMonster] Red.G=\"1e39\" is out of range; the default 0.26 is used\n",
              }));
    EXPECT_EQ(OnConsole("Kelvane: ./Kelvane.ini"), Reported("Kelvane: ./Kelvane.ini"));
    // An infinite crit scale would open the gate of its row, the count would be 54.
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
    // The hotkey is F1, its default: a click with Ctrl held does nothing, Ctrl+F1 hides the HUD.
    Standin_SetupFrames();
    Standin_RunFrame(1000);
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_LBUTTON}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 1);
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);
}

namespace {

std::string FileBytes(const char* path) {
    std::string bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

const std::string kInstallersNew = "[Cheats]\r\nRemoveAttackSpeedCap=True\r\n; the installer's new default\r\n";

}  // namespace

// An installer's or a mod manager's "Kelvane.ini.new" beside the player's file is theirs: start-up reads the
// player's settings, and neither file changes.
TEST(SettingsFiles, AnotherProgramsNewFileIsNeverUsed) {
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
    ASSERT_NE(Standin_SettingsFileBefore(), "");
    EXPECT_EQ(FileBytes("Kelvane.ini.new"), kInstallersNew);
    // The speed cap of the new default would gate in one more.
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

TEST(SettingsFiles, AnotherProgramsNewFileStaysWithoutASettingsFile) {
    EXPECT_FALSE(Exists("Kelvane.ini"));
    EXPECT_EQ(FileBytes("Kelvane.ini.new"), kInstallersNew);
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

// Start-up runs inside the game's loading of Kelvane, with the loader lock held: while another game writes the
// settings file, it waits for nothing, leaves what it could not do to the next write, and says so.
TEST(SettingsFiles, StartUpWaitsForNoOtherGamesWrite) {
    std::printf("Kelvane's start-up while another game holds the settings lock: %.1f ms\n", Ashvale().kelvaneLoadMs);
    EXPECT_LT(Ashvale().kelvaneLoadMs, 2000.0);  // each wait for the lock was 2000 ms
    EXPECT_EQ(Standin_ReadSettingsFile(), Standin_SettingsFileBefore());
    EXPECT_TRUE(Exists("Kelvane.ini.4242.7.tmp"));
    EXPECT_EQ(Reported("Kelvane: ./Kelvane.ini"),
              (std::vector<std::string>{
                  "Kelvane: ./Kelvane.ini is being written by another game: what a game that ended while writing it "
                  "left beside it is seen to at the next write\n",
                  "Kelvane: ./Kelvane.ini is being written by another game, so it is left as it is: the Crucible mod "
                  "\"Missing\" is missing and off for this run only\n"}));
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

// The same game folder with nobody else writing: start-up tidies up and switches the missing mod off in the file.
TEST(SettingsFiles, StartUpTidiesAndSwitchesAMissingModOff) {
    std::printf("Kelvane's start-up with the settings lock free: %.1f ms\n", Ashvale().kelvaneLoadMs);
    EXPECT_FALSE(Exists("Kelvane.ini.4242.7.tmp"));
    char name[32] = {};
    GetPrivateProfileStringA("CrucibleMod", "ModName", "", name, sizeof name, "./Kelvane.ini");
    EXPECT_STREQ(name, "NotAvailable");
    EXPECT_EQ(Standin_GatedHookCounts(), kDefaultHooks);
}

// A file over 16 MB is read as any other, and Kelvane writes nothing into it: start-up says just that.
TEST(SettingsFiles, AFileOver16MBIsReadAndNotWritten) {
    ASSERT_GT(Standin_SettingsFileBefore().size(), 16u << 20);
    const std::vector<std::string> said = Reported("Kelvane: ./Kelvane.ini");
    EXPECT_EQ(said, std::vector<std::string>{"Kelvane: ./Kelvane.ini is larger than 16 MB: its settings are read, "
                                             "but Kelvane writes nothing into it\n"});
    // The speed cap it holds gates in one more.
    EXPECT_EQ(Standin_GatedHookCounts(), std::vector<int>{kDefaultHooks[0] + 1});
}
