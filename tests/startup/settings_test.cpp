/*
 * Tests how start-up reads the settings file into the globals of the settings table, how it
 * corrects and reports values, and how it writes them back. Each SettingKey row ties a section and
 * key to one global (and sometimes a wide copy), and ReadSetting or ReadSettings fill those
 * globals from the file in the working folder. The SettingsFile fixture gives each test a fresh
 * folder and scrambles every global first, so that a key which is not read keeps a visibly wrong
 * value. LoadAll runs the start-up order: reading, then the mod check, then PowerOff. Messages to
 * the player are captured by DebugOutput and compared line by line, and the mod tests stand in for
 * the game's allocator, engine pointer and base-path function.
 */
#include "startup/settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings_table.h"
#include "debug_output.h"
#include "game_folder_fixture.h"
#include "settings_key_list.h"

namespace fs = std::filesystem;

namespace {

// Gives a kind the word that kListedKeys uses for it. Hour maps to "Int" because the list names
// hour keys as whole numbers, while the table keeps them in a float global (see Scramble and
// ExpectHolds). So the comparison of table and list below treats an Hour row as an Int.
std::string KindName(SettingKind kind) {
    switch (kind) {
        case SettingKind::Bool: return "Bool";
        case SettingKind::Int: return "Int";
        case SettingKind::Hour: return "Int";
        case SettingKind::Float: return "Float";
        case SettingKind::Color: return "Color";
        case SettingKind::Text: return "Text";
    }
    return "?";
}

// Each char becomes one wide unit, with no code-page conversion. ExpectHolds uses it to compare a
// key's wide copy with the file text that set it.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Every global away from its default, so that a key which is not read shows.
void Scramble() {
    // Every row is set to a value that a correct read must overwrite: the opposite of a Bool's
    // default, -12345 for an Int, -999.5 for an Hour or Float, and "scrambled" for text.
    for (const SettingKey& row : SettingKeys()) {
        switch (row.kind) {
            // `row.number == 0` is true exactly when the default is False, so a default of False
            // becomes true and a default of True becomes false.
            case SettingKind::Bool: row.asBool() = row.number == 0; break;
            case SettingKind::Int: row.asInt() = -12345; break;
            case SettingKind::Hour:
            case SettingKind::Float: row.asFloat() = -999.5f; break;
            case SettingKind::Color:
            case SettingKind::Text: row.asText() = "scrambled"; break;
        }
        // Wide copies are scrambled too, so a read that fills the narrow global but leaves its
        // wide copy stale fails in ExpectHolds.
        if (row.wide != nullptr) *row.wide = L"scrambled";
    }
}

// The value a listed key holds when its file text is `text`, before any correction.
void ExpectHolds(const SettingKey& row, const std::string& text) {
    SCOPED_TRACE(std::string(row.section) + "/" + row.key + " = " + text);
    switch (row.kind) {
        // Only the exact text "True" counts as true here. The texts given are defaults and
        // OtherValue results, which use that spelling.
        case SettingKind::Bool: EXPECT_EQ(row.asBool(), text == "True"); break;
        case SettingKind::Int: EXPECT_EQ(row.asInt(), std::stoi(text)); break;
        // An hour is held as a float but written as a whole number, so "13" must hold 13.0f.
        case SettingKind::Hour: EXPECT_EQ(row.asFloat(), static_cast<float>(std::stoi(text))); break;
        case SettingKind::Float: EXPECT_EQ(row.asFloat(), std::stof(text)); break;
        case SettingKind::Color:
        case SettingKind::Text: EXPECT_EQ(row.asText(), text); break;
    }
    // Only rows with a wide copy check it, and the copy must match the narrow text unit for unit.
    if (row.wide != nullptr) {
        EXPECT_EQ(*row.wide, Widen(text));
    }
}

// A value other than the default that no correction changes.
std::string OtherValue(const ListedKey& k) {
    // Works from the list's kind word, so Hour keys take the Int branch. A default of 1000 gives
    // 500, because default plus 7 could pass an upper bound: PotionMaxStackSize is clamped at 1000
    // below. A Float default of 0 gives 0.5; any other is halved, so 8 becomes
    // std::to_string(4.0f), "4.000000".
    const std::string kind = k.kind;
    if (kind == "Bool") return std::string(k.def) == "True" ? "False" : "True";
    if (kind == "Int") return std::string(k.def) == "1000" ? "500" : std::to_string(std::stoi(k.def) + 7);
    if (kind == "Float") return std::stof(k.def) == 0.0f ? "0.5" : std::to_string(std::stof(k.def) / 2);
    if (kind == "Color") return "{^k}";
    return "OtherText";
}

// Each test runs in a fresh folder of its own, which is also the working folder.
class SettingsFile : public GameFolderTest {
protected:
    SettingsFile() : GameFolderTest("kv-settings-") {}
    void SetUp() override {
        GameFolderTest::SetUp();
        // If the base fixture could not make the folder, stop before touching any global.
        if (HasFatalFailure()) return;
        // With no base-path function and no engine, the mod check has no answer from the game. A
        // mod is then switched off for the run without the file being rewritten (see the
        // NoFunction and NoEngine cases).
        host::Engine::GetBaseDataPathFromOptions = nullptr;
        host::gEngine = nullptr;
        CrucibleModFound = 0;
        Scramble();
    }

    // Parent folders are made first, so paths such as mods/<name>/database/ can be written in one
    // call. Binary mode keeps CRLF and raw bytes exactly as given.
    static void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(fs::absolute(path).parent_path());
        // The temporary stream flushes and closes at the end of this statement, so the file is
        // complete before the code under test opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Returns the raw bytes, or an empty string when the file cannot be opened. Tests compare it
    // with what they wrote to prove a file was left alone.
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteIni(const std::string& text) { WriteFile("Kelvane.ini", text); }
    std::string Ini() const { return ReadFile("Kelvane.ini"); }

    // PowerOff is applied last so that its forcing wins over both the file's values and what the
    // Hoverlook check switched on. The mod check runs after reading because it uses the active
    // flag and ModName that were just read.
    static void LoadAll() {
        ReadSettings(SettingsFilePath);
        CheckCrucibleMod(SettingsFilePath);
        ApplyPowerOff();
    }

};

// Records a failure when the table has no such row.
const SettingKey& Row(const char* section, const char* key) {
    const SettingKey* row = FindSettingKey(section, key);
    if (row == nullptr) ADD_FAILURE() << "no row " << section << "/" << key;
    return *row;
}

TEST(SettingsTable, HoldsExactlyTheListedKeysWithTheirKinds) {
    std::map<std::pair<std::string, std::string>, std::string> listed;
    // emplace returns false for a second entry with the same section and key, so a duplicate in
    // the list fails here.
    for (const ListedKey& k : kListedKeys) EXPECT_TRUE(listed.emplace(std::pair{k.section, k.key}, k.kind).second);

    // Built from the table the same way, so the EXPECT_EQ below fails on any key, or kind, present
    // in one and not the other.
    std::map<std::pair<std::string, std::string>, std::string> table;
    std::set<const void*> targets;
    for (const SettingKey& row : SettingKeys()) {
        EXPECT_TRUE(table.emplace(std::pair{row.section, row.key}, KindName(row.kind)).second)
            << "twice: " << row.section << "/" << row.key;
        // Compares the address each row fills, so two rows bound to one global fail even when
        // their names differ.
        EXPECT_TRUE(targets.insert(row.value).second) << "global filled twice: " << row.key;
    }
    EXPECT_EQ(table, listed);
    // The count is pinned, so a key added to both the table and the list at once still shows up as
    // a change.
    EXPECT_EQ(SettingKeys().size(), 305u);
}

TEST(SettingsTable, FindsKeysWithoutRegardToCase) {
    // The settings window writes the player-values box under a key spelled with a small "p".
    const SettingKey* row = FindSettingKey("Settings", "ShowMultiplayerValues");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value, &ShowMultiPlayerValues);
    EXPECT_STREQ(row->key, "ShowMultiPlayerValues");
    // Lookup by address also finds a field inside a struct global. Its section is spelled
    // "HealthBarMonsterHero+", not the global's name.
    EXPECT_EQ(FindSettingKey(&HealthBarMonsterHeroPlus.Height), &Row("HealthBarMonsterHero+", "Height"));
    // A name that no row holds gives nullptr, not a near match.
    EXPECT_EQ(FindSettingKey("Settings", "PatchDistanceLayer"), nullptr);
}

TEST_F(SettingsFile, NoFileGivesEveryDefaultAndCreatesNoFile) {
    // Set to 1 first, so the test shows that the mod check clears it when the file names no active
    // mod.
    CrucibleModFound = 1;
    LoadAll();
    for (const ListedKey& k : kListedKeys) ExpectHolds(Row(k.section, k.key), k.def);
    EXPECT_FALSE(CrucibleMod.active);
    EXPECT_EQ(CrucibleModFound, 0);
    // Reading defaults never creates the settings file.
    EXPECT_FALSE(fs::exists("Kelvane.ini"));
}

// Writes two files. The first puts each key in its own section with a non-default value, and every
// value must be read. The second puts each key only under a section that has no key of that name;
// after scrambling, every key must hold its default, so no key is found outside its section.
TEST_F(SettingsFile, EveryKeyIsReadFromItsOwnSectionOnly) {
    std::vector<std::string> sections;
    for (const ListedKey& k : kListedKeys)
        if (std::find(sections.begin(), sections.end(), k.section) == sections.end()) sections.push_back(k.section);

    // The wrong section of a key: another one that holds no key of that name.
    const auto wrongSection = [&](const ListedKey& k) {
        for (const std::string& s : sections) {
            bool holds = false;
            for (const ListedKey& other : kListedKeys) holds |= s == other.section && std::string(k.key) == other.key;
            if (!holds) return s;
        }
        return std::string();
    };
    std::string own;
    std::map<std::string, std::string> wrongLines;
    for (const std::string& section : sections) {
        own += "[" + section + "]\r\n";
        for (const ListedKey& k : kListedKeys) {
            if (section != k.section) continue;
            own += std::string(k.key) + "=" + OtherValue(k) + "\r\n";
            // The map gathers the wrong-section lines per section, so each header is written once
            // however many keys it receives.
            wrongLines[wrongSection(k)] += std::string(k.key) + "=" + OtherValue(k) + "\r\n";
        }
    }
    std::string wrong;
    for (const auto& [section, lines] : wrongLines) wrong += "[" + section + "]\r\n" + lines;

    WriteIni(own);
    // Rows are read one by one with ReadSetting, the single-key reader that the tests below also
    // use, rather than through ReadSettings.
    for (const SettingKey& row : SettingKeys()) ReadSetting(SettingsFilePath, row);
    for (const ListedKey& k : kListedKeys) ExpectHolds(Row(k.section, k.key), OtherValue(k));

    WriteIni(wrong);
    // Scrambling again means each default has to be set by this second read, rather than left over
    // from the first.
    Scramble();
    for (const SettingKey& row : SettingKeys()) ReadSetting(SettingsFilePath, row);
    for (const ListedKey& k : kListedKeys) ExpectHolds(Row(k.section, k.key), k.def);
}

TEST_F(SettingsFile, OnlyTheThreeTrueSpellingsReadAsTrueAndOtherTextIsSaid) {
    struct Case {
        const char* value;
        bool expected;
        const char* said;  // what the player reads of the value; null: nothing
    };
    // True, true and TRUE read as true, also inside quotes or blanks. False, false and FALSE read
    // as false silently. Anything else, including the mixed case "tRUE" and an empty value, reads
    // False and is quoted to the player. A long value is cut to its first 24 characters plus
    // "...", as "yes, please, and make it...".
    const Case cases[] = {
        {"True", true, nullptr},    {"true", true, nullptr},     {"TRUE", true, nullptr},
        {"\"True\"", true, nullptr}, {" True ", true, nullptr},   {"False", false, nullptr},
        {"false", false, nullptr},  {"FALSE", false, nullptr},   {"tRUE", false, "\"tRUE\""},
        {"1", false, "\"1\""},      {"Yes", false, "\"Yes\""},   {"Truex", false, "\"Truex\""},
        {"", false, "\"\""},        {"yes, please, and make it so", false, "\"yes, please, and make it...\""},
    };
    DebugOutput output;
    // One key of each default.
    for (const char* key : {"ShowExperienceReceived", "ShowOADA"}) {
        const SettingKey& row = *FindSettingKey("Settings", key);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + "=" + c.value);
            // Each case rewrites the whole file, so only this one line is present.
            WriteIni(std::string("[Settings]\r\n") + key + "=" + c.value + "\r\n");
            output.Clear();
            ReadSetting(SettingsFilePath, row);
            EXPECT_EQ(row.asBool(), c.expected);
            std::vector<std::string> said;
            if (c.said != nullptr)
                said.push_back(std::string("Kelvane: ./Kelvane.ini [Settings] ") + key + "=" + c.said +
                               " is not True or False; it reads False\n");
            // The quoted value in the message matches the file text, and a case with no `said`
            // must produce no line at all.
            EXPECT_EQ(output.Lines(), said);
        }
        // The section exists but the key does not: the default holds and nothing is said.
        WriteIni("[Settings]\r\nOther=True\r\n");
        output.Clear();
        ReadSetting(SettingsFilePath, row);
        EXPECT_EQ(row.asBool(), row.number != 0);
        EXPECT_TRUE(output.Lines().empty());
    }
}

TEST_F(SettingsFile, CorrectionsAtAndBeyondTheirBounds) {
    struct Case {
        const char* lines;
        std::function<double()> held;
        double expected;
    };
    // "1" followed by 249 zeros, times 1e100, is 1e349, beyond a double, although its exponent
    // alone is small. Its neighbour, 1e-201 times 1e-150, is 1e-351, below a double's range. A
    // reader that looked only at the exponent would get both wrong.
    static const std::string hugeByItsDigits = "HealthBarsFarDistance=1" + std::string(249, '0') + "e100";
    static const std::string tinyByItsDigits = "HealthBarsFarDistance=0." + std::string(200, '0') + "1e-150";
    // Each case gets a closure that reads the global only when called, after ReadSettings. The
    // reference it keeps is to a global, which outlives the array.
    const auto i = [](const RelaxedAtomic<int>& v) { return [&v] { return double(v); }; };
    const auto f = [](const RelaxedAtomic<float>& v) { return [&v] { return double(v); }; };
    // Ranges traced from the cases: AvgDamageMeasurement is 1 to 30, else 5. AutoPickupRadius is 1
    // to 10, else 8. HeroDebuffIconsScale is 0.25 to 2, else 0.75. Clamped:
    // SkillsCooldownThreshold to at least 0.1, PotionConstitutionMin to 0..100, PotionMaxStackSize
    // to 100..1000, DroppedLegendarySfxVolume to 0..7, HealthBarsFarDistance to 1..120.
    // InfoBoxPosX is raised to 40 only when aligned right. "nan" and "inf" read 0 and are then
    // corrected, so HealthBarsFarDistance gives 1.
    const Case cases[] = {
        {"AvgDamageMeasurement=0", i(AvgDamageMeasurement), 5},
        {"AvgDamageMeasurement=1", i(AvgDamageMeasurement), 1},
        {"AvgDamageMeasurement=30", i(AvgDamageMeasurement), 30},
        {"AvgDamageMeasurement=31", i(AvgDamageMeasurement), 5},
        {"AvgDamageMeasurement=abc", i(AvgDamageMeasurement), 5},
        {"SkillsCooldownThreshold=0.05", f(SkillsCooldownThreshold), 0.1f},
        {"SkillsCooldownThreshold=0.1", f(SkillsCooldownThreshold), 0.1f},
        {"SkillsCooldownThreshold=0.2", f(SkillsCooldownThreshold), 0.2f},
        {"AutoPickupRadius=0.99", f(AutoPickupRadius), 8},
        {"AutoPickupRadius=1", f(AutoPickupRadius), 1},
        {"AutoPickupRadius=10", f(AutoPickupRadius), 10},
        {"AutoPickupRadius=10.01", f(AutoPickupRadius), 8},
        {"PotionConstitutionMin=-1", f(PotionConstitutionMin), 0},
        {"PotionConstitutionMin=100", f(PotionConstitutionMin), 100},
        {"PotionConstitutionMin=101", f(PotionConstitutionMin), 100},
        {"PotionMaxStackSize=50", i(PotionMaxStackSize), 100},
        {"PotionMaxStackSize=100", i(PotionMaxStackSize), 100},
        {"PotionMaxStackSize=5000", i(PotionMaxStackSize), 1000},
        {"HeroDebuffIconsScale=0.2", f(HeroDebuffIconsScale), 0.75f},
        {"HeroDebuffIconsScale=0.25", f(HeroDebuffIconsScale), 0.25f},
        {"HeroDebuffIconsScale=2.0", f(HeroDebuffIconsScale), 2},
        {"HeroDebuffIconsScale=2.5", f(HeroDebuffIconsScale), 0.75f},
        {"DroppedLegendarySfxVolume=-1", f(DroppedLegendarySfxVolume), 0},
        {"DroppedLegendarySfxVolume=7", f(DroppedLegendarySfxVolume), 7},
        {"DroppedLegendarySfxVolume=8", f(DroppedLegendarySfxVolume), 7},
        {"HealthBarsFarDistance=0.5", f(HealthBarsFarDistance), 1},
        {"HealthBarsFarDistance=500", f(HealthBarsFarDistance), 120},
        {"HealthBarsFarDistance=nan", f(HealthBarsFarDistance), 1},
        {"InfoBoxPosX=10", i(InfoBoxPosX), 10},
        {"InfoBoxPosX=10\r\nInfoBoxAlignRight=True", i(InfoBoxPosX), 40},
        {"InfoBoxPosX=40\r\nInfoBoxAlignRight=True", i(InfoBoxPosX), 40},
        {"InfoBoxPosX=300\r\nInfoBoxAlignRight=True", i(InfoBoxPosX), 300},
        {"InfoBox2PosX=10", i(InfoBox2PosX), 10},
        {"InfoBox2PosX=39\r\nInfoBox2AlignRight=True", i(InfoBox2PosX), 40},
        {"TimeOfDay=13", f(TimeOfDay), 13},
        {"TimeOfDay=-5", f(TimeOfDay), -5},
        {"GameSpeed=1.25", f(GameSpeed), 1.25},
        {"GameSpeed=fast", f(GameSpeed), 0},
        {"GameSpeed=+2.5x", f(GameSpeed), 2.5},
        {"GameSpeed=+-2", f(GameSpeed), 0},
        {"GameSpeed=", f(GameSpeed), 0},
        // Too large for a float (infinite, as the C library's conversion narrowed gives it): the key's default,
        // whatever its correction. Too small: 0. The words for infinity are no number: 0, then the correction.
        {"HealthBarsFarDistance=1e39", f(HealthBarsFarDistance), 40},
        {"HealthBarsFarDistance=-1e39", f(HealthBarsFarDistance), 40},
        {"HealthBarsFarDistance=1e400", f(HealthBarsFarDistance), 40},
        {"HealthBarsFarDistance=inf", f(HealthBarsFarDistance), 1},
        {"DroppedLegendarySfxVolume=1e39", f(DroppedLegendarySfxVolume), 3},
        {"DroppedLegendarySfxVolume=-1e400", f(DroppedLegendarySfxVolume), 3},
        {"AutoPickupRadius=1e39", f(AutoPickupRadius), 8},
        {"SkillsCooldownThreshold=-1e39", f(SkillsCooldownThreshold), 5},
        {"PotionConstitutionMin=1e-50", f(PotionConstitutionMin), 0},
        {"GameSpeed=1e60", f(GameSpeed), 1},
        {"GameSpeed=-1e60", f(GameSpeed), 1},
        {"GameSpeed=3.4028235e38", f(GameSpeed), std::numeric_limits<float>::max()},  // rounds down
        {"GameSpeed=1e-400", f(GameSpeed), 0},
        {"GameSpeed=-inf", f(GameSpeed), 0},
        {"GameSpeed=infinity", f(GameSpeed), 0},
        // Whether text out of a double's range is too large or too small depends on all its digits.
        {hugeByItsDigits.c_str(), f(HealthBarsFarDistance), 40},  // 1e349
        {tinyByItsDigits.c_str(), f(HealthBarsFarDistance), 1},   // 1e-351
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The file holds only this case's lines, so keys from earlier cases, such as
        // InfoBoxAlignRight=True, fall back to their defaults on this read.
        WriteIni(std::string("[Settings]\r\n") + c.lines + "\r\n");
        ReadSettings(SettingsFilePath);
        // Expectations for float keys are written as floats, for example 0.1f. Widened to double
        // they equal the held float widened, which the double 0.1 would not.
        EXPECT_EQ(c.held(), c.expected);
    }
}

// A value that no key can hold, or outside what its key means, gets the key's default; text that holds no number
// reads 0; the player is told of each.
TEST_F(SettingsFile, ValuesThatCannotBeUsedGetTheDefault) {
    struct Case {
        const char* section;
        const char* line;
        std::function<double()> held;
        double expected;
        bool reported;
    };
    // Ten thousand nines is beyond even a double, so it reads as infinite and the key's default
    // applies.
    const std::string nines = std::string(10000, '9');
    const auto i = [](const RelaxedAtomic<int>& v) { return [&v] { return double(v); }; };
    const auto f = [](const RelaxedAtomic<float>& v) { return [&v] { return double(v); }; };
    const std::string ninesAlpha = "InfoBoxBackGround.A=" + nines;
    // A reported case gets its default, except where the text holds no number: it reads 0 and then
    // takes the key's own correction. InfoBoxPosX=2147483648 wraps to -2147483648 and, being
    // negative, gets 5. VK_F1 outside 1 to 254 gets 112. GameSpeed=3.4e38 still fits a float, so
    // it is kept and not reported.
    const Case cases[] = {
        // Floats that read as infinite, in keys with and without a correction.
        {"Settings", "GameSpeed=1e400", f(GameSpeed), 1, true},
        {"Experimental", "CritStyleScaleFactor=1e400", f(CritStyleScaleFactor), 1, true},
        {"Settings", "CombatAttrFloatingScale=-1e400", f(CombatAttrFloatingScale), 1.5, true},
        {"Settings", ninesAlpha.c_str(), f(InfoBoxBackGround.A), 0.2f, true},
        {"Settings", "BgColorDR.R=1e39", f(BgColorDR.R), 0.4f, true},
        {"HealthBarMonster", "Red.G=1e39", f(HealthBarMonster.Red.G), 0.26f, true},
        {"Settings", "SkillsCooldownThreshold=1e400", f(SkillsCooldownThreshold), 5, true},
        {"Settings", "GameSpeed=3.4e38", f(GameSpeed), 3.4e38f, false},
        // Integers as the profile reader gives them (IntegersReadAsTheProfileReaderReadsThem): beyond 32 bits they
        // wrap, and a position that comes out negative gets its default.
        {"Settings", "InfoBoxPosX=2147483647", i(InfoBoxPosX), 2147483647, false},
        {"Settings", "InfoBoxPosX=2147483648", i(InfoBoxPosX), 5, true},
        // Key codes 1 to 254 only.
        {"Configurator", "VK_F1=1", i(ConfiguratorVK_F1), 1, false},
        {"Configurator", "VK_F1=254", i(ConfiguratorVK_F1), 254, false},
        {"Configurator", "VK_F1=0", i(ConfiguratorVK_F1), 112, true},
        {"Configurator", "VK_F1=255", i(ConfiguratorVK_F1), 112, true},
        {"Configurator", "VK_F5=-116", i(ConfiguratorVK_F5), 116, true},
        // No negative size, position or list index; offsets and other numbers may be negative.
        {"Settings", "InfoBoxPosX=0", i(InfoBoxPosX), 0, false},
        {"Settings", "InfoBoxPosX=-1", i(InfoBoxPosX), 5, true},
        {"Settings", "InfoBox2PosY=-670", i(InfoBox2PosY), 670, true},
        {"Settings", "InfoBoxFontSize=-16", i(InfoBoxFontSize), 16, true},
        {"Settings", "SearchPrefixIndex=-1", i(SearchPrefixIndex), 0, true},
        {"HealthBarPlayer", "Width=-1", i(HealthBarPlayer.Width), 100, true},
        {"HealthBarMonster", "OffsetY=-20", i(HealthBarMonster.OffsetY), -20, false},
        {"Settings", "MonsterClassificationFilter=-2", i(MonsterClassificationFilter), -2, false},
        {"Settings", "TimeOfDay=-5", f(TimeOfDay), -5, false},
        // Text that starts with no number reads 0 (an empty float value too), is said, and then gets its key's
        // correction.
        {"Settings", "InfoBoxFontSize=abc", i(InfoBoxFontSize), 0, true},
        {"Settings", "AutoPickupRadius=abc", f(AutoPickupRadius), 8, true},
        {"Settings", "GameSpeed=", f(GameSpeed), 0, true},
        {"Settings", "GameSpeed=nan", f(GameSpeed), 0, true},
    };
    DebugOutput output;
    for (const Case& c : cases) {
        const std::string line = c.line;
        // The trace is cut to 60 characters so that the ten-thousand-digit line does not fill the
        // failure output.
        SCOPED_TRACE(line.size() > 60 ? line.substr(0, 60) + "..." : line);
        WriteIni("[" + std::string(c.section) + "]\r\n" + line + "\r\n");
        output.Clear();
        ReadSettings(SettingsFilePath);
        EXPECT_EQ(c.held(), c.expected);
        // The prefix "[section] key=" matches only this key's message. With the total count below,
        // it proves the one line said is about this key.
        const std::string key = "[" + std::string(c.section) + "] " + line.substr(0, line.find('=') + 1);
        EXPECT_EQ(output.Holding(key).size(), c.reported ? 1u : 0u);
        EXPECT_EQ(output.Lines().size(), c.reported ? 1u : 0u);
    }
    // What the player reads: the value as written (a long one cut) and the default that holds instead, as a player
    // would write it.
    WriteIni("[Configurator]\r\nVK_F1=0\r\n[Settings]\r\n" + ninesAlpha +
             "\r\nGameSpeed=-1e400\r\nAutoPickupRadius=abc\r\nInfoBoxFontSize=abc\r\n"
             "[HealthBarMonster]\r\nRed.G=none\r\n");
    output.Clear();
    // The lines come in table order, not file order: InfoBoxBackGround.A is written before
    // GameSpeed but is said after InfoBoxFontSize. AutoPickupRadius=abc reads 0, which is outside
    // 1 to 10, so its line names the default 8. InfoBoxFontSize keeps the 0.
    ReadSettings(SettingsFilePath);
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{
        "Kelvane: ./Kelvane.ini [Configurator] VK_F1=\"0\" is out of range; the default 112 is used\n",
        "Kelvane: ./Kelvane.ini [Settings] GameSpeed=\"-1e400\" is out of range; the default 1 is used\n",
        "Kelvane: ./Kelvane.ini [Settings] AutoPickupRadius=\"abc\" is not a number; the default 8 is used\n",
        "Kelvane: ./Kelvane.ini [Settings] InfoBoxFontSize=\"abc\" is not a number; it reads 0\n",
        "Kelvane: ./Kelvane.ini [Settings] InfoBoxBackGround.A=\"999999999999999999999999...\" is out of range; "
        "the default 0.2 is used\n",
        "Kelvane: ./Kelvane.ini [HealthBarMonster] Red.G=\"none\" is not a number; it reads 0\n",
    }));
}

// An integer key reads as the platform's profile reader reads integers: blanks and one sign, then decimal digits (or
// hexadecimal after "0x", octal after "0o", binary after "0b") up to the first other character, wrapping beyond 32
// bits. What does not read as it is written is said, with what it reads.
TEST_F(SettingsFile, IntegersReadAsTheProfileReaderReadsThem) {
    struct Case {
        const char* section;
        const char* line;
        double expected;
        const char* said;  // the end of the line that tells the player, or null
    };
    // Worked wraps: 2147483648 reads -2147483648, -2147483649 reads 2147483647, and 4294967296
    // reads 0. 99999999999 is 23 × 4294967296 + 1215752191, so it reads 1215752191. An empty value
    // keeps the default 270 silently. "0X1F" reads only its leading 0, because the prefixes are
    // lower case.
    const Case cases[] = {
        {"Settings", "InfoBoxPosY=42", 42, nullptr},
        {"Settings", "InfoBoxPosY=  +42  ", 42, nullptr},
        {"Settings", "InfoBoxPosY=007", 7, nullptr},
        {"Settings", "InfoBoxPosY=", 270, nullptr},
        {"Settings", "InfoBoxPosY=1e2", 1, "is not a plain whole number; it reads 1"},
        {"Settings", "InfoBoxPosY=1.9", 1, "is not a plain whole number; it reads 1"},
        {"Settings", "InfoBoxPosY=12abc", 12, "is not a plain whole number; it reads 12"},
        {"Settings", "InfoBoxPosY=0x1F", 31, "is not a plain whole number; it reads 31"},
        {"Settings", "InfoBoxPosY=0o17", 15, "is not a plain whole number; it reads 15"},
        {"Settings", "InfoBoxPosY=0b101", 5, "is not a plain whole number; it reads 5"},
        {"Settings", "InfoBoxPosY=0X1F", 0, "is not a plain whole number; it reads 0"},
        {"Settings", "InfoBoxPosY=abc", 0, "is not a number; it reads 0"},
        {"Settings", "InfoBoxPosY=+-4", 0, "is not a number; it reads 0"},
        {"Settings", "TimeOfDay=0x10", 16, "is not a plain whole number; it reads 16"},
        {"Configurator", "VK_F1=0x70", 112, "is not a plain whole number; it reads 112"},
        {"HealthBarPlayer", "OffsetX=-5", -5, nullptr},
        {"HealthBarPlayer", "OffsetX=-0x10", -16, "is not a plain whole number; it reads -16"},
        {"HealthBarPlayer", "OffsetX=-2147483648", -2147483648.0, nullptr},
        {"HealthBarPlayer", "OffsetX=2147483648", -2147483648.0, "is not a plain whole number; it reads -2147483648"},
        {"HealthBarPlayer", "OffsetX=-2147483649", 2147483647, "is not a plain whole number; it reads 2147483647"},
        {"HealthBarPlayer", "OffsetX=4294967296", 0, "is not a plain whole number; it reads 0"},
        {"HealthBarPlayer", "OffsetX=99999999999", 1215752191, "is not a plain whole number; it reads 1215752191"},
    };
    DebugOutput output;
    for (const Case& c : cases) {
        const std::string line = c.line;
        SCOPED_TRACE(line);
        const std::string key = line.substr(0, line.find('='));
        // The key is the text before '=', looked up in the case's section, so the same path covers
        // Settings, Configurator and HealthBarPlayer rows.
        const SettingKey& row = Row(c.section, key.c_str());
        WriteIni("[" + std::string(c.section) + "]\r\n" + line + "\r\n");
        output.Clear();
        ReadSetting(SettingsFilePath, row);
        // TimeOfDay is an Hour and is held as a float, so "0x10" must hold 16.0f. The other keys
        // here are held as ints.
        EXPECT_EQ(row.kind == SettingKind::Hour ? double(row.asFloat()) : double(row.asInt()), c.expected);
        std::vector<std::string> said;
        if (c.said != nullptr) {
            // The message quotes the value trimmed of blanks at both ends, so "  +42  " would be
            // shown as "+42".
            std::string value = line.substr(line.find('=') + 1);
            value = value.substr(value.find_first_not_of(' '));
            value = value.substr(0, value.find_last_not_of(' ') + 1);
            said.push_back("Kelvane: ./Kelvane.ini [" + std::string(c.section) + "] " + key + "=\"" + value + "\" " +
                           c.said + "\n");
        }
        EXPECT_EQ(output.Lines(), said);
    }
}

TEST_F(SettingsFile, ColourCodesReadTheSameWithOrWithoutQuotes) {
    // One pair of quotes around a value is taken off, and so are two nested pairs, giving {^a}!. A
    // lone leading quote is not a pair and stays. The wide copies take the same text.
    WriteIni(
        "[Settings]\r\n"
        "ShowDetailedDPS_fontColor=\"{^g}\"\r\n"
        "BuffsColorCode={^g}\r\n"
        "PlayerColorCode=\"{^e}\r\n"
        "SkillsCooldownColorCode=\"\"{^a}!\"\"\r\n");
    ReadSettings(SettingsFilePath);
    EXPECT_EQ(ShowDetailedDPS_fontColor, "{^g}");
    EXPECT_EQ(ShowDetailedDPS_fontColorW, L"{^g}");
    EXPECT_EQ(BuffsColorCode, "{^g}");
    EXPECT_EQ(BuffsColorCodeW, L"{^g}");
    EXPECT_EQ(PlayerColorCode, "\"{^e}");  // not a pair: kept
    EXPECT_EQ(SkillsCooldownColorCode, "{^a}!");
}

TEST_F(SettingsFile, NumbersDoNotFollowTheCLocale) {
    // A named Windows locale whose decimal mark is a comma. Where it is not installed, the test is
    // skipped rather than passed.
    const char* locale = std::setlocale(LC_ALL, "German_Germany.1252");
    if (locale == nullptr) GTEST_SKIP() << "no comma-decimal locale here";
    // atof stops at the '.', so 1.0 proves the comma locale is in effect for the calls that
    // follow.
    ASSERT_EQ(std::atof("1.25"), 1.0);  // the locale takes effect

    WriteIni("[Settings]\r\nGameSpeed=1.25\r\nAutoPickupRadius=2.5\r\n");
    ReadSettings(SettingsFilePath);
    // Both the read above and the write below run under the comma locale. The locale is put back
    // before the checks.
    const float radius = AutoPickupRadius;
    GameSpeed = 1.5f;
    const bool written = WriteGameSpeed(SettingsFilePath);
    char buffer[64] = {};
    // The platform's own profile reader returns the raw text written, without the code's parse, so
    // the check sees the actual characters.
    GetPrivateProfileStringA("Settings", "GameSpeed", "", buffer, sizeof buffer, SettingsFilePath);
    const float defaultGap = ReadIniFloat(SettingsFilePath, "Settings", "Missing", 0.5f);
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(radius, 2.5f);
    EXPECT_TRUE(written);
    // GameSpeed is written with three decimals and a '.', whatever the locale.
    EXPECT_STREQ(buffer, "1.500");
    // A missing key returns the given default unchanged, with no locale round trip.
    EXPECT_EQ(defaultGap, 0.5f);
}

TEST_F(SettingsFile, HoverlookDllDecidesTheCameraPatch) {
    struct Case {
        bool dll;
        const char* use;
        const char* patch;
        bool useHeld;
        bool patchHeld;
    };
    // Without the dll, UseHoverlookDll reads False whatever the file says, and
    // PatchFrustumDistance is as written. With it and UseHoverlookDll=True, the patch is switched
    // on even when the file says False. With UseHoverlookDll=False, the patch is as written.
    const Case cases[] = {
        {false, "True", "False", false, false}, {false, "True", "True", false, true},
        {true, "True", "False", true, true},    {true, "False", "False", false, false},
        {true, "False", "True", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dll ? "dll, " : "no dll, ") + c.use + ", " + c.patch);
        // Only a file of that name in the working folder is made. The else branch removes one left
        // by the previous case.
        if (c.dll) WriteFile("Hoverlook.dll", "MZ");
        else fs::remove("Hoverlook.dll");
        WriteIni(std::string("[Settings]\r\nUseHoverlookDll=") + c.use + "\r\n[Camera]\r\nPatchFrustumDistance=" +
                 c.patch + "\r\n");
        ReadSettings(SettingsFilePath);
        EXPECT_EQ(UseHoverlookDll, c.useHeld);
        EXPECT_EQ(PatchFrustumDistance, c.patchHeld);
    }
}

// What `PowerOff` forces, written down from the rule itself rather than from the table.
struct Forced {
    const char* section;
    const char* key;
    // The file text written for this key, the opposite of what PowerOff forces, so a held forced
    // value cannot come from the file.
    const char* opposite;  // the file text that the forcing must override
    std::function<bool()> holds;
};

std::vector<Forced> ForcedValues() {
    // `off` holds when the global is false and `on` when it is true. Each keeps the global's
    // address, so it reads the value after LoadAll.
    const auto off = [](const RelaxedAtomic<bool>& v) { return [&v] { return !v; }; };
    const auto on = [](const RelaxedAtomic<bool>& v) { return [&v] { return bool(v); }; };
    std::vector<Forced> forced;
    for (auto [key, value] : std::initializer_list<std::pair<const char*, const RelaxedAtomic<bool>*>>{
             {"UseHoverlookDll", &UseHoverlookDll}, {"SaveCSV", &SaveCSV}, {"ShowKills", &ShowKills},
             {"ShowExperienceReceived", &ShowExperienceReceived}, {"ShowTimeToLevelUp", &ShowTimeToLevelUp},
             {"ShowItems", &ShowItems}, {"ShowSkillsCooldown", &ShowSkillsCooldown},
             {"ShowItemSkillsCooldown", &ShowItemSkillsCooldown}, {"ShowBuffs", &ShowBuffs},
             {"ShowOnlyTempBuffs", &ShowOnlyTempBuffs}, {"ShowDebuffs", &ShowDebuffs},
             {"CombatLogConsole", &CombatLogConsole}, {"ShowMonsterValues", &ShowMonsterValues},
             {"ShowPlayerValues", &ShowPlayerValues}, {"ShowMultiPlayerValues", &ShowMultiPlayerValues},
             {"AlwaysShowBossName", &AlwaysShowBossName}, {"DisplayMonsterAlternateMode", &DisplayMonsterAlternateMode}})
        forced.push_back({"Settings", key, "True", off(*value)});
    // PatchFrustumDistance is forced off too, in its own Camera section, although the Hoverlook
    // check would otherwise switch it on.
    forced.push_back({"Camera", "PatchFrustumDistance", "True", off(PatchFrustumDistance)});
    for (auto [key, value] : std::initializer_list<std::pair<const char*, const RelaxedAtomic<bool>*>>{
             {"PatchRangedRetaliation", &PatchRangedRetaliation}, {"RemoveAttackSpeedCap", &RemoveAttackSpeedCap},
             {"RemoveRunSpeedCap", &RemoveRunSpeedCap}, {"RemoveSpellCastSpeedCap", &RemoveSpellCastSpeedCap}})
        forced.push_back({"Cheats", key, "True", off(*value)});
    for (auto [key, value] : std::initializer_list<std::pair<const char*, const RelaxedAtomic<bool>*>>{
             {"HideFloatingCombatAttr", &HideFloatingCombatAttr}, {"HidePets", &HidePets},
             {"MPHidePets", &MPHidePets}, {"HideFumble", &HideFumble}, {"HidePoisonBleeding", &HidePoisonBleeding},
             {"HideHealthBars", &HideHealthBars}})
        forced.push_back({"Settings", key, "False", on(*value)});
    // TimeOfDay, written as 13, must come out as exactly 0.
    forced.push_back({"Settings", "TimeOfDay", "13", [] { return TimeOfDay == 0.0f; }});
    return forced;
}

TEST_F(SettingsFile, PowerOffForcesItsValuesAndAutoPickupOnlyForcesPowerOff) {
    const std::vector<Forced> forced = ForcedValues();
    // 17 Settings switches forced off, PatchFrustumDistance, 4 Cheats switches, 6 Hide switches
    // forced on, and TimeOfDay: 29 in all.
    ASSERT_EQ(forced.size(), 29u);
    struct Case {
        const char* powerOff;
        const char* autoPickupOnly;
        bool forcing;
        bool autoPickup;
    };
    // PowerOff=True forces the values but leaves AutoPickup as the file's False.
    // AutoPickupOnly=True forces PowerOff as well and also sets AutoPickup, whatever PowerOff
    // says.
    const Case cases[] = {
        {"False", "False", false, false},
        {"True", "False", true, false},
        {"False", "True", true, true},
        {"True", "True", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("PowerOff=") + c.powerOff + " AutoPickupOnly=" + c.autoPickupOnly);
        // With the dll present and UseHoverlookDll=True in the file, the Hoverlook check would
        // switch things on, so the forcing must override it.
        WriteFile("Hoverlook.dll", "MZ");
        std::map<std::string, std::string> sections;
        // The map orders sections by name and gathers each section's lines under one header.
        for (const Forced& f : forced) sections[f.section] += std::string(f.key) + "=" + f.opposite + "\r\n";
        sections["Settings"] += std::string("PowerOff=") + c.powerOff + "\r\nAutoPickupOnly=" + c.autoPickupOnly +
                                "\r\nAutoPickup=False\r\n";
        std::string text;
        for (const auto& [section, lines] : sections) text += "[" + section + "]\r\n" + lines;
        WriteIni(text);

        LoadAll();
        EXPECT_EQ(PowerOff, c.forcing);
        EXPECT_EQ(AutoPickup, c.autoPickup);
        // Without forcing, every key keeps its opposite from the file, so `holds` is false. With
        // forcing, every one is true.
        for (const Forced& f : forced) EXPECT_EQ(f.holds(), c.forcing) << f.section << "/" << f.key;
    }
}

TEST_F(SettingsFile, ModCheckSwitchesOffAMissingOrUnsafeMod) {
    // A base data folder of its own, apart from the working folder, as the game's is.
    // The game's heap, which the game's strings use, is the C runtime's in this test (TearDown puts it back).
    hostapi::SetGameAllocator([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    // The empty last element gives the path a trailing separator, so "mods/..." is appended
    // straight to it, as the expected messages show.
    const fs::path base = dir_ / "Game" / "";
    const std::string baseText = base.string();
    // Static so the lambda below, which captures nothing, can still reach the path.
    static std::string queried;
    queried = baseText;
    WriteFile(base / "mods" / "Present" / "database" / "Present.arz", "arz");
    // Where the unchecked path of "..\outside" would lead: outside the mods folder.
    WriteFile(base / "outside" / "outside.arz", "arz");
    // The unchecked join of "..\outside" reaches a real file. So when that case is refused, it is
    // because of the name alone, not because the file is missing.
    ASSERT_TRUE(fs::exists(baseText + "mods/..\\outside/database/..\\outside.arz"));

    enum Game { Answers, NoFunction, NoEngine };
    struct Case {
        const char* active;  // null: the key is missing
        std::string name;
        Game game;
        bool activeAfter;
        bool fileRewritten;
    };
    // An empty name, active=False or a missing active key: nothing is looked up and the file
    // stays. Present: on. Missing or any name that is not a plain folder name (.., ., a drive
    // prefix, a tab, 119 characters): off, and the file is rewritten.
    const Case cases[] = {
        {"True", "", Answers, false, false},
        {"False", "Missing", Answers, false, false},
        {nullptr, "Missing", Answers, false, false},
        {"True", "Present", Answers, true, false},
        {"True", "Missing", Answers, false, true},
        {"True", "..\\outside", Answers, false, true},
        {"True", "../outside", Answers, false, true},
        {"True", "..", Answers, false, true},
        {"True", ".", Answers, false, true},
        {"True", "C:Present", Answers, false, true},
        {"True", "Pre\tsent", Answers, false, true},
        {"True", std::string(119, 'a'), Answers, false, true},
        // Without the game's answer nothing is known to be missing: off for this run, the file kept.
        {"True", "Present", NoFunction, false, false},
        {"True", "Present", NoEngine, false, false},
    };
    // The game as the stand-in answers: its engine object and its base data path.
    static GAME::Engine* engine = reinterpret_cast<GAME::Engine*>(&engine);
    static GAME::Engine* noEngine = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("active=") + (c.active ? c.active : "(none)") + " ModName=" + c.name +
                     " game " + std::to_string(c.game));
        std::string text = "; my mod\r\n[CrucibleMod]\r\n";
        if (c.active != nullptr) text += std::string("active=") + c.active + "\r\n";
        text += "ModName=" + c.name + "\r\n";
        WriteIni(text);
        // gEngine points at the engine pointer. In the NoEngine case it points at a null pointer,
        // so there is no engine to ask.
        host::gEngine = c.game == NoEngine ? &noEngine : &engine;
        host::Engine::GetBaseDataPathFromOptions = nullptr;
        if (c.game != NoFunction)
            host::Engine::GetBaseDataPathFromOptions = [](GAME::Engine* self, GameString& path, bool flag) {
                EXPECT_EQ(self, engine);
                EXPECT_FALSE(flag);
                path.assign(queried);
            };
        // Set before each run, so the check below shows whether this case left the mod counted as
        // found.
        CrucibleModFound = 1;

        DebugOutput output;
        LoadAll();
        EXPECT_EQ(CrucibleMod.active, c.activeAfter);
        // ModName keeps the name read even when the file is rewritten with NotAvailable.
        EXPECT_EQ(ModName, c.name);
        EXPECT_EQ(CrucibleModFound, c.activeAfter ? 1 : 0);
        const std::string rewritten = "; my mod\r\n[CrucibleMod]\r\nactive=False\r\nModName=NotAvailable\r\n";
        // Only the values change in a rewrite. The comment line and section header stay, and any
        // other case must leave the file byte for byte as written.
        EXPECT_EQ(Ini(), c.fileRewritten ? rewritten : text);
        // A rewrite is said, with what was not found.
        const std::string why = IsPlainModName(c.name) ? baseText + "mods/" + c.name + "/database/" + c.name +
                                                             ".arz not found"
                                                       : std::string("not a plain folder name");
        const std::string said = "Kelvane: the Crucible mod \"" + c.name + "\" is missing (" + why +
                                 "): ./Kelvane.ini now says ModName=NotAvailable and active=False\n";
        EXPECT_EQ(output.Holding("ModName=NotAvailable"),
                  c.fileRewritten ? std::vector<std::string>{said} : std::vector<std::string>{});
    }
}

// The mod's name is what the file's bytes mean: UTF-8 when they are valid UTF-8, else the ANSI code page's, or the
// text after a byte-order mark. In memory it is the ANSI form, which the game's narrow paths and texts use, once the
// mod is looked up; a mod that is off keeps the name as read.
TEST_F(SettingsFile, ModCheckTakesTheNameTheFileMeans) {
    // The expected ANSI bytes below are those of code page 1252, so another code page is skipped.
    if (GetACP() != 1252) GTEST_SKIP() << "the names below are written for code page 1252, this is " << GetACP();
    hostapi::SetGameAllocator([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    static std::string base;
    base = (dir_ / "").string();
    static GAME::Engine* engine = reinterpret_cast<GAME::Engine*>(&engine);
    host::gEngine = &engine;
    // The base path is the test folder itself, where the mod folders below are made.
    host::Engine::GetBaseDataPathFromOptions = [](GAME::Engine*, GameString& path, bool) { path.assign(base); };
    const std::wstring accented = L"M\u00f6d\u00e9";     // in code page 1252
    const std::wstring cyrillic = L"\u041c\u043e\u0434";  // not in it
    // Not in it either, and the narrow reading of a file with a mark gives a lookalike letter for it: "Mlyn".
    const std::wstring lookalike = L"M\u0142yn";
    const std::wstring alsoUtf8 = L"\u00c3\u00a9";     // bytes C3 A9 in code page 1252, the UTF-8 of another name
    for (const std::wstring& mod : {accented, cyrillic, lookalike, alsoUtf8})
        WriteFile(dir_ / L"mods" / mod / L"database" / (mod + L".arz"), "arz");

    enum Encoding { Ansi, Utf8, Utf8Mark, Utf16Mark };
    struct Case {
        const char* what;
        Encoding encoding;
        std::wstring name;
        bool active;
        bool activeAfter;
        std::string nameAfter;  // ANSI bytes
        const char* said;       // a part of the line said, or null for none
    };
    const char* const cannotHold = "\" in ./Kelvane.ini has a character that the code page of the game's texts "
                                   "(1252) cannot hold";
    const std::string cannotHoldLookalike = "M\xC5\x82yn" + std::string(cannotHold);
    const Case cases[] = {
        {"UTF-8 without a mark", Utf8, accented, true, true, "M\xF6" "d\xE9", nullptr},
        {"ANSI", Ansi, accented, true, true, "M\xF6" "d\xE9", nullptr},
        {"ANSI that is also UTF-8", Ansi, alsoUtf8, true, true, "\xC3\xA9", nullptr},
        {"UTF-8 with its mark", Utf8Mark, accented, true, true, "M\xF6" "d\xE9", nullptr},
        {"UTF-16 with its mark", Utf16Mark, accented, true, true, "M\xF6" "d\xE9", nullptr},
        {"UTF-8, not in the code page", Utf8, cyrillic, true, false, "\xD0\x9C\xD0\xBE\xD0\xB4", cannotHold},
        {"UTF-16, not in the code page", Utf16Mark, cyrillic, true, false, "???", cannotHold},
        {"UTF-16, a letter read as a lookalike", Utf16Mark, lookalike, true, false, "Mlyn",
         cannotHoldLookalike.c_str()},
        {"UTF-8 with its mark, a letter read as a lookalike", Utf8Mark, lookalike, true, false, "Mlyn",
         cannotHoldLookalike.c_str()},
        {"UTF-8, missing", Utf8, L"Caf\u00e9", true, false, "Caf\xE9",
         "mods/Caf\xE9" "/database/Caf\xE9" ".arz not found"},
        // Off: nothing is looked up, and the name stays as the file holds it.
        {"UTF-8, off", Utf8, accented, false, false, "M\xC3\xB6" "d\xC3\xA9", nullptr},
    };
    // UTF-16 is written little-endian after its byte-order mark, low byte first. Otherwise
    // WideCharToMultiByte converts to 1252 or UTF-8; three bytes per unit is enough for the names
    // here, and the result is cut to the bytes written. Utf8Mark puts the UTF-8 byte-order mark in
    // front.
    const auto encode = [](Encoding e, const std::wstring& text) {
        if (e == Utf16Mark) {
            std::string out = "\xFF\xFE";
            for (const wchar_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            return out;
        }
        // Ansi encodes through code page 1252 itself, so the file's bytes are those the skip above
        // requires.
        const UINT codePage = e == Ansi ? 1252 : CP_UTF8;
        const int units = static_cast<int>(text.size());
        std::string out(text.size() * 3, '\0');
        out.resize(static_cast<size_t>(
            WideCharToMultiByte(codePage, 0, text.data(), units, out.data(), units * 3, nullptr, nullptr)));
        return e == Utf8Mark ? "\xEF\xBB\xBF" + out : out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring text = std::wstring(L"; my mod\r\n[CrucibleMod]\r\nactive=") +
                                  (c.active ? L"True" : L"False") + L"\r\nModName=" + c.name + L"\r\n";
        const std::string before = encode(c.encoding, text);
        WriteIni(before);
        DebugOutput output;
        // LoadAll, not ReadSettings, so the lookup and any rewrite happen as at start-up.
        LoadAll();
        EXPECT_EQ(CrucibleMod.active, c.activeAfter);
        EXPECT_EQ(ModName, c.nameAfter);
        // Only lines that name the Crucible mod are gathered, so other messages do not disturb the
        // count.
        const std::vector<std::string> said = output.Holding("Crucible mod");
        if (c.said == nullptr) {
            EXPECT_EQ(Ini(), before);
            EXPECT_EQ(said, std::vector<std::string>{});
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
            // Only a mod that is not there is switched off in the file.
            EXPECT_EQ(Ini() == before, c.activeAfter || said[0].find("not found") == std::string::npos);
        }
    }
}

// The check agrees with the profile writer itself: a file it calls kept comes back from a write with only the
// written key changed; any other does not.
TEST_F(SettingsFile, TheTextCheckAgreesWithTheProfileWriter) {
    enum Encoding { Ansi, Utf8, Utf16Le, Utf16Be };
    struct Case {
        const char* what;
        Encoding encoding;
        std::string modName;  // raw: bytes for ANSI and UTF-8, one unit per byte for UTF-16
        bool oddByte;         // one byte more than whole UTF-16 units
        SettingsFileText expected;
    };
    // Every byte value except NUL, CR and LF, so an ANSI file of any such bytes must count as
    // kept.
    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n') everyByte += static_cast<char>(c);
    const Case cases[] = {
        {"plain", Ansi, "Present", false, SettingsFileText::Kept},
        {"every byte but NUL and line ends", Ansi, everyByte, false, SettingsFileText::Kept},
        {"a NUL byte", Ansi, std::string("Mi\0ssing", 8), false, SettingsFileText::NulByte},
        {"UTF-8", Utf8, "Caf\xC3\xA9", false, SettingsFileText::Kept},
        {"UTF-8 that is not", Utf8, "Caf\xFF\xC3", false, SettingsFileText::NotText},
        {"UTF-16", Utf16Le, "Caf\xE9", false, SettingsFileText::Kept},
        {"UTF-16 big-endian", Utf16Be, "Caf\xE9", false, SettingsFileText::Kept},
        {"UTF-16 with a NUL unit", Utf16Le, std::string("Mi\0ssing", 8), false, SettingsFileText::NulByte},
        {"UTF-16 with half a unit", Utf16Le, "Present", true, SettingsFileText::NotText},
    };
    // Adds the UTF-8 or UTF-16 byte-order mark, then spreads each byte of `text` into one UTF-16
    // unit in the chosen byte order. `oddByte` adds one trailing byte that leaves half a unit.
    const auto encode = [](Encoding e, const std::string& text, bool oddByte) {
        std::string out;
        if (e == Utf8) out = "\xEF\xBB\xBF";
        if (e == Utf16Le) out = "\xFF\xFE";
        if (e == Utf16Be) out = "\xFE\xFF";
        for (const char c : text) {
            if (e == Utf16Le) out += {c, '\0'};
            else if (e == Utf16Be) out += {'\0', c};
            else out += c;
        }
        if (oddByte) out += 'x';
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "; mine\r\n[Settings]\r\nShowKills=True\r\n[CrucibleMod]\r\nactive=True\r\nModName=";
        const std::string before = encode(c.encoding, text + c.modName + "\r\n", c.oddByte);
        // The text expected after the write: only "active=True", 11 characters, becomes
        // "active=False", in the file's own encoding.
        std::string changed = text + c.modName + "\r\n";
        changed.replace(changed.find("active=True"), 11, "active=False");

        const SettingsFileCheck check = CheckSettingsText(before);
        EXPECT_EQ(check.text, c.expected);
        if (c.expected == SettingsFileText::NulByte) {
            // The prefix is 72 bytes long, so the NUL after "Mi" is at offset 74 in ANSI. In
            // UTF-16 it is at 2 + 2 × 74 = 150, after the two-byte mark.
            const size_t nul = text.size() + 2;  // after "Mi"
            EXPECT_EQ(check.at, c.encoding == Ansi ? nul : 2 + 2 * nul);
        }
        WriteIni(before);
        // The file check must agree with the text check on the same bytes.
        EXPECT_EQ(CheckSettingsFile(SettingsFilePath).text, c.expected);
        ASSERT_TRUE(WriteIniBool(SettingsFilePath, "CrucibleMod", "active", false));
        // A file judged Kept must come back from the platform writer changed only on that line.
        // Any other verdict must come back otherwise, which ties the check to the writer's actual
        // behaviour.
        EXPECT_EQ(Ini() == encode(c.encoding, changed, c.oddByte), c.expected == SettingsFileText::Kept);
    }
    // Empty text is kept. A missing file is kept because writing creates it, and a folder cannot
    // be read as a file.
    EXPECT_EQ(CheckSettingsText("").text, SettingsFileText::Kept);
    EXPECT_EQ(CheckSettingsFile("./missing.ini").text, SettingsFileText::Kept);  // writing creates it
    EXPECT_EQ(CheckSettingsFile(".").text, SettingsFileText::Unreadable);
}

// The mod check never writes into a file that the profile writer would cut, and says when it cannot write.
TEST_F(SettingsFile, TheModCheckLeavesAFileItCannotSafelyWriteAsItWas) {
    hostapi::SetGameAllocator([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    static GAME::Engine* engine = reinterpret_cast<GAME::Engine*>(&engine);
    host::gEngine = &engine;
    // "./" puts the mods folder in the working folder, where none is made, so every name here is
    // not found.
    host::Engine::GetBaseDataPathFromOptions = [](GAME::Engine*, GameString& path, bool) { path.assign("./"); };

    // A whole settings file, with a NUL byte in the mod's name ("Mi" is what is read).
    std::string file = "; Kelvane settings\r\n";
    std::string section;
    for (const ListedKey& k : kListedKeys) {
        if (std::string(k.section) == "CrucibleMod") continue;
        // A header is added each time a key's section differs from the previous key's. The
        // assignment inside the expression remembers the new section.
        if (k.section != section) file += "[" + (section = k.section) + "]\r\n";
        file += std::string(k.key) + "=" + k.def + "\r\n";
    }
    // The length 63 keeps the embedded NUL and everything after it; without a length, the string
    // would stop at the NUL.
    file += std::string("[CrucibleMod]\r\nactive=True\r\nModName=Mi\0ssing\r\n[After]\r\nKept=1\r\n", 63);
    // The expected message gives this byte offset of the NUL within the file.
    const size_t nul = file.find('\0');
    ASSERT_GT(file.size(), 4000u);

    DebugOutput output;
    WriteIni(file);
    LoadAll();
    EXPECT_FALSE(CrucibleMod.active);
    EXPECT_EQ(ModName, "Mi");
    // The file with a NUL is not written at all; the mod is off for this run only, as the message
    // says.
    EXPECT_EQ(Ini(), file);
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{
        "Kelvane: ./Kelvane.ini holds a NUL byte at offset " + std::to_string(nul) +
        ", so it is left as it is: the Crucible mod \"Mi\" is missing and off for this run only\n"}));

    // A file that another program holds open for reading only: the write fails, and says so.
    const std::string locked = "[CrucibleMod]\r\nactive=True\r\nModName=Missing\r\n";
    WriteIni(locked);
    // Opening for reading while sharing reading only keeps others from writing, so the rewrite
    // fails with the platform's access-denied code, 5.
    const HANDLE holder = CreateFileA("Kelvane.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    output.Clear();
    LoadAll();
    // The handle is closed before the checks, so the file can be read back and a failed check does
    // not leave it held.
    CloseHandle(holder);
    EXPECT_FALSE(CrucibleMod.active);
    EXPECT_EQ(Ini(), locked);
    EXPECT_FALSE(fs::exists("Kelvane.ini.tmp"));  // the copy written beside it is gone
    EXPECT_EQ(output.Lines(), (std::vector<std::string>{
        "Kelvane: ./Kelvane.ini cannot be written (error 5): the Crucible mod \"Missing\" is missing and off for this "
        "run only\n"}));
}

TEST_F(SettingsFile, WritingOneKeyKeepsEveryOtherLine) {
    const std::string before =
        "; Kelvane settings\r\n"
        "[Settings]\r\n"
        "ShowKills=True\r\n"
        "; the boxes\r\n"
        "InfoBoxPosX=12\r\n"
        "[HealthBarMonsterHero+]\r\n"
        "Height=10\r\n"
        "Green.R=0.5\r\n"
        "[Mine]\r\n"
        "Unknown=kept\r\n";
    WriteIni(before);
    ReadSettings(SettingsFilePath);

    struct Case {
        std::function<void()> change;
        const SettingKey& row;
        std::string oldLine;
        std::string newLine;
    };
    // Writes are cumulative: each case changes one global, writes its row, and `expected` keeps
    // every earlier change. A float other than GameSpeed is written with six decimals, so 0.25f
    // becomes "0.250000", while "0.5" on the untouched line stays as written.
    const Case cases[] = {
        {[] { ShowKills = false; }, Row("Settings", "ShowKills"), "ShowKills=True", "ShowKills=False"},
        {[] { InfoBoxPosX = 7; }, Row("Settings", "InfoBoxPosX"), "InfoBoxPosX=12", "InfoBoxPosX=7"},
        {[] { HealthBarMonsterHeroPlus.Height = 12; }, Row("HealthBarMonsterHero+", "Height"), "Height=10",
         "Height=12"},
        {[] { HealthBarMonsterHeroPlus.Green.R = 0.25f; }, Row("HealthBarMonsterHero+", "Green.R"), "Green.R=0.5",
         "Green.R=0.250000"},
    };
    std::string expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newLine);
        c.change();
        EXPECT_TRUE(WriteSetting(SettingsFilePath, c.row));
        expected.replace(expected.find(c.oldLine), c.oldLine.size(), c.newLine);
        // Comments, the unknown section and every other line must stay byte for byte.
        EXPECT_EQ(Ini(), expected);
    }
    // A file that cannot be written is reported, so the caller can say so.
    EXPECT_FALSE(WriteSetting("./no such folder/Kelvane.ini", Row("Settings", "ShowKills")));
    EXPECT_FALSE(WriteIniBool("./no such folder/Kelvane.ini", "Settings", "ShowKills", true));
}

TEST(SettingsFormat, EachKindIsWrittenInItsFormat) {
    struct Case {
        const SettingKey& row;
        std::function<void()> set;
        const char* text;
    };
    // Bool writes True or False. Int is signed decimal and Hour a whole number ("17"). GameSpeed
    // has three decimals, other floats six, and colour and text are copied as they are.
    const Case cases[] = {
        {Row("Settings", "LootBeam"), [] { LootBeam = true; }, "True"},
        {Row("Settings", "LootBeam"), [] { LootBeam = false; }, "False"},
        {Row("Settings", "PotionMaxStackSize"), [] { PotionMaxStackSize = -250; }, "-250"},
        {Row("Settings", "TimeOfDay"), [] { TimeOfDay = 17.0f; }, "17"},
        {Row("Settings", "GameSpeed"), [] { GameSpeed = 2.0f; }, "2.000"},
        {Row("Settings", "BgColorDR.G"), [] { BgColorDR.G = 0.85f; }, "0.850000"},
        {Row("Settings", "MPColorCode"), [] { MPColorCode = "{^b}"; }, "{^b}"},
    };
    for (const Case& c : cases) {
        c.set();
        char out[64];
        FormatSetting(c.row, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.row.key;
    }
    // A buffer of 4 holds three characters and the terminator, so "False" is cut to "Fal" rather
    // than overrunning.
    char small[4];
    FormatSetting(Row("Settings", "LootBeam"), small, sizeof small);
    EXPECT_STREQ(small, "Fal");
}

}  // namespace
