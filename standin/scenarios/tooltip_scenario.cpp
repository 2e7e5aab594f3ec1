// Item tooltips in the game: the game's own tooltip code builds each tooltip through the game's builders, which
// carry Kelvane's hooks, and reads back the lines a player would see before the game frees them. Each process has
// its settings file and its date; the expectations of the Tooltips tests follow the same file and date.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "configurator/game_options.h"
#include "e2e_support.h"
#include "frames/game_frames.h"
#include "items/item_fixtures.h"
#include "items/items.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

// True only when the key reads exactly "True", case included. A missing file or key reads the
// empty default and counts as false. A longer value is cut to 15 characters before the compare, so
// it cannot match.
bool IniTrue(const char* section, const char* key) {
    char value[16];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, "./Kelvane.ini");
    return std::strcmp(value, "True") == 0;
}
// Kelvane's tooltip hooks are expected unless [Settings] PowerOff reads True. Every expectation
// below that needs only Kelvane loaded goes through this.
bool Attached() { return !IniTrue("Settings", "PowerOff"); }
// Colouring needs both settings, so ColoredItemStats=True changes no expectation while PowerOff is
// True.
bool Colored() { return Attached() && IniTrue("Experimental", "ColoredItemStats"); }

// The day Kelvane read at start-up: the date seam answers this process as a whole.
std::tm Today() {
    // _localtime64 returns a pointer into shared storage, so the caller gets a copy. Each call
    // reads the clock again, so Halloween reads it twice.
    const __time64_t now = _time64(nullptr);
    return *_localtime64(&now);
}
// tm_mon counts from 0, so 9 is October: the seasonal lines are due on October 31 only.
bool Halloween() { return Today().tm_mon == 9 && Today().tm_mday == 31; }
// tm_year counts from 1900, so 121 is 2021.
bool Year2021() { return Today().tm_year == 121; }

// The decorated tail shared by every builder that fills a vector of GameTextLine. Builder joins it
// to a member and a class, so Builder("GetUIDisplayText", "ItemRelic") gives
// "?GetUIDisplayText@ItemRelic@GAME@@UEBAXAEAV?$vector@VGameTextLine@GAME@@@mem@@@Z".
const char kLinesSignature[] = "@GAME@@UEBAXAEAV?$vector@VGameTextLine@GAME@@@mem@@@Z";
// The tail of GetGameDescription, which returns a wide string; only the Weapon and Armor rows use
// it.
const char kDescriptionSignature[] = "@GAME@@UEAA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@_N0@Z";

std::string Builder(const char* member, const char* className) {
    return "?" + std::string(member) + "@" + className + kLinesSignature;
}

// Kelvane's rows 35 to 51: the game functions it replaces for tooltips.
struct HookRow {
    int number;
    std::string decorated;
};
// Rows are numbered in push order from 35. The six classes take 35 to 40, the skill text 41, and
// the Weapon and Armor descriptions 42 and 43. The seven classes take 44 to 50 and Weapon's
// attribute text 51. RowsCarryTheirHooksUnderTheSettings splits on 46, so moving an entry changes
// which setting its hook is checked against.
std::vector<HookRow> TooltipRows() {
    std::vector<HookRow> rows;
    int n = 35;
    for (const char* c :
         {"ItemRelic", "ItemEnchantment", "ItemSet", "ItemTransmuter", "OneShot_Potion", "OneShot_Scroll"})
        rows.push_back({n++, Builder("GetUIDisplayText", c)});
    rows.push_back({n++, "?GenerateUISkillText@GameEngine@GAME@@SAXAEAV?$vector@VGameTextLine@GAME@@@mem@@@Z"});
    rows.push_back({n++, std::string("?GetGameDescription@Weapon") + kDescriptionSignature});
    rows.push_back({n++, std::string("?GetGameDescription@Armor") + kDescriptionSignature});
    for (const char* c : {"AttributePak", "ItemAttributeReset", "ItemDevotionReset", "ItemEquipment", "ItemArtifact",
                          "ItemArtifactFormula", "Item"})
        rows.push_back({n++, Builder("GetUIDisplayText", c)});
    rows.push_back({n++, Builder("CreateUIAttributeText", "Weapon")});
    return rows;
}

// A hooked entry starts with the hook's jump; the stand-in's own entries never do.
uint64_t Calls(const std::string& decorated) { return Standin_JournalCount(kStandinGameCall, decorated.c_str()); }

// Lower-case hex with no prefix, as the Id and Seed lines show it after "$": 0xBEEF gives "beef".
// Sixteen wide characters hold the eight digits of any 32-bit value plus the terminator.
std::wstring Hex(uint32_t value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%x", value);
    return text;
}

// The seasonal hat's lines, as they must appear in a list that had `lines` before.
Tooltip WithSeasonalLines(Tooltip lines) {
    // The four lines go in as one run, blank line first.
    const Tooltip seasonal = {{0, L" "},
                              {34, L"Granted Skills"},
                              {35, L"Deadly Halloween (Passive Curse)"},
                              {37, L"\"Look Out! It's an Ambush!\""}};
    // Both insert positions come from the length before either insert. With 63 lines the block
    // goes at 14 and the 2021 line at 7, ahead of it. With 5 lines the block goes at 5, the end.
    // The 2021 line also goes at 5, so it lands just before the block.
    const size_t count = lines.size();
    lines.insert(lines.begin() + static_cast<long>(std::min<size_t>(14, count)), seasonal.begin(), seasonal.end());
    if (Year2021())
        lines.insert(lines.begin() + static_cast<long>(std::min<size_t>(7, count)),
                     TooltipLine{18, L"+21% Chance to Scare the Living"});
    return lines;
}

// One fixture under three suite names: TooltipsColored and TooltipsExtended share its set-up but
// can be selected by name apart from the Tooltips tests.
class Tooltips : public testing::Test {
protected:
    // Runs once before the suite's first test. The seasonal test changes GetIsDay and puts it back
    // to 0 at its end, so later tests see night again.
    static void SetUpTestSuite() {
        // The last entry is a format, not a name. With a piercing chance of 25.0, "%.0f%%" gives
        // "25%", the text the ranged weapon test expects.
        const struct {
            const char* tag;
            const wchar_t* text;
        } texts[] = {
            {"tagPrefixBurning", L"Burning"},
            {"tagSuffixFrost", L"of Frost"},
            {"tagBaseHelm", L"Helm"},
            {"tagQualitySturdy", L"Sturdy"},
            {"tagStyleUniqueTier2", L"Mythical"},
            {"tagStyleUniqueTier3", L"Legendary"},
            {"tagStyleOrnate", L"Ornate"},
            {"tagQualityShieldA02", L"Reinforced"},
            {"tagQualityShieldA11", L"Braced"},
            {"tagQualityWeaponMetal05", L"Tempered"},
            {"ProjectilePiercingChance", L"%.0f%% Chance to pass through Enemies"},
        };
        for (const auto& t : texts) Standin_SetTagText(t.tag, t.text);
        Standin_SetResult("?GetIsDay@AmbianceManager@GAME@@", 0);
        // The blueprint test checks that GetCreationCost receives exactly this pointer as its
        // first argument.
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@",
                          reinterpret_cast<uint64_t>(Standin_HostObjects()->player));
    }

    // The tooltip as the game shows it. Whatever the game and Kelvane allocated for it is back on the game's heap,
    // and the replica records Kelvane asked for were made empty first.
    static Tooltip Shown(void* object) {
        // Counts taken before the tooltip. Equal counts afterwards mean every block allocated
        // while building was freed, and no foreign free was added.
        const uint64_t live = Standin_HeapLiveBlocks();
        const uint64_t foreign = Standin_HeapForeignFrees();
        const uint64_t from = Standin_JournalSize();
        Tooltip lines = ShowTooltip(object);
        EXPECT_EQ(Standin_HeapLiveBlocks(), live) << "blocks left on the game's heap";
        EXPECT_EQ(Standin_HeapForeignFrees(), foreign);
        // Checks that no "replica" note was made since the tooltip began. These are EXPECTs, so
        // the lines are still returned for the caller's own comparison when a check fails.
        EXPECT_TRUE(JournalNotes("replica", from).empty());
        return lines;
    }
};
using TooltipsColored = Tooltips;
using TooltipsExtended = Tooltips;

// A line of the item's own before the builder's lines; classes no step of Kelvane's reads.
const TooltipLine kItemLine{11, L"Item line"};

}  // namespace

TEST_F(Tooltips, TheProcessRunsOnTheScenariosDate) {
    // The scenario's date comes in as --date=YYYY-MM-DD, and the 7 skips "--date=". Today reads
    // the process clock, so this test ties Halloween and Year2021 to that date.
    const char* option = std::strstr(GetCommandLineA(), "--date=");
    ASSERT_NE(option, nullptr);
    int year = 0, month = 0, day = 0;
    ASSERT_EQ(std::sscanf(option + 7, "%d-%d-%d", &year, &month, &day), 3);
    const std::tm today = Today();
    // std::tm stores the year minus 1900 and a zero-based month, so both are converted back before
    // comparing.
    EXPECT_EQ(today.tm_year + 1900, year);
    EXPECT_EQ(today.tm_mon + 1, month);
    EXPECT_EQ(today.tm_mday, day);
}

TEST_F(Tooltips, RowsCarryTheirHooksUnderTheSettings) {
    for (const HookRow& row : TooltipRows()) {
        // Rows up to 46 colour text and need ColoredItemStats as well; rows 47 to 51 need only
        // that Kelvane is not powered off.
        const bool expected = row.number <= 46 ? Colored() : Attached();
        EXPECT_EQ(Hooked(row.decorated.c_str()), expected) << "row " << row.number << " " << row.decorated;
    }
}

TEST_F(Tooltips, StatWordsGetTheirColoursInTheStatLinesOnly) {
    // The relic's builder (row 35); before: the text as the game made it, after: what the player sees.
    struct Case {
        int textClass;
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {17, L"15 Fire Damage", L"15 ^OFire Damage"},
        {18, L"+10% ^KFire Damage", L"+10% ^OFire Damage"},  // a code right in front is replaced
        {25, L"Fire Damage", L"^OFire Damage"},              // at the start
        {31, L" Cold Damage", L" ^CCold Damage"},            // one unit in
        {17, L"50% Physical Damage converted to Fire Damage", L"50% ^KPhysical Damage ^Econverted to ^OFire Damage"},
        {10, L"50% Physical Damage converted to Fire Damage", L"50% Physical Damage converted to Fire Damage"},
        {39, L"5 Vitality Decay Damage", L"5 ^MVitality Decay Damage"},
        {40, L"Fire Damage and Fire Damage", L"^OFire Damage and Fire Damage"},
        {42, L"+20 Offensive Ability", L"+20 ^XOffensive Ability"},
        {66, L"+8% Poison & Acid Resistance", L"+8% ^LPoison & Acid Resistance"},
        {69, L"+5% Total Speed", L"+5% ^XTotal Speed"},
        {19, L"Fire Damage", L"Fire Damage"},
        {2, L"Cunning", L"Cunning"},
    };
    StandinItem relic = NewItem("ItemRelic");
    Tooltip before, after;
    // Every case goes into one tooltip, so the classes are checked side by side. The same "Fire
    // Damage" gains a code in classes 17, 18, 25, 31 and 40 but not in 19. The conversion line is
    // coloured in class 17 and left alone in class 10. Without ColoredItemStats every line is
    // expected as the game made it.
    for (const Case& c : cases) {
        before.push_back({c.textClass, c.before});
        after.push_back({c.textClass, Colored() ? c.after : c.before});
    }
    // Item's builder supplies a line ahead of the relic's. It is class 11 and comes through first
    // and uncoloured.
    SetLines(relic.object, "Item::GetUIDisplayText", {kItemLine});
    SetLines(relic.object, "ItemRelic::GetUIDisplayText", before);
    after.insert(after.begin(), kItemLine);
    const uint64_t relicCalls = Calls(Builder("GetUIDisplayText", "ItemRelic"));
    EXPECT_EQ(Shown(relic.object), after);
    // Kelvane's replacement calls the game's relic builder exactly once per tooltip.
    EXPECT_EQ(Calls(Builder("GetUIDisplayText", "ItemRelic")), relicCalls + 1) << "the game's own builder ran once";
}

TEST_F(Tooltips, EveryColourRowColoursItsBuilder) {
    // Rows 36 to 49 on items of their class; each class's builder runs on the item's own (row 50) first.
    struct Case {
        const char* className;
        // Whether this class's builder is expected to add Item's line and call Item's builder;
        // ItemSet and AttributePak do neither.
        bool builtOnItem;
    } cases[] = {
        {"ItemEnchantment", true},
        {"ItemSet", false},
        {"ItemTransmuter", true},
        {"OneShot_Potion", true},
        {"OneShot_Scroll", true},
        {"AttributePak", false},
        {"ItemAttributeReset", true},
        {"ItemDevotionReset", true},
        {"ItemArtifact", true},
        {"ItemArtifactFormula", true},
        {"Weapon", true},
        {"Armor", true},
    };
    const TooltipLine stat{17, L"+12 Cold Damage"};
    const TooltipLine coloured{17, Colored() ? L"+12 ^CCold Damage" : L"+12 Cold Damage"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        StandinItem item = NewItem(c.className);
        // Weapon and Armor take their stat line from ItemEquipment's builder, not from a builder
        // of their own name.
        const bool equipment = std::strcmp(c.className, "Weapon") == 0 || std::strcmp(c.className, "Armor") == 0;
        const std::string own = std::string(equipment ? "ItemEquipment" : c.className) + "::GetUIDisplayText";
        SetLines(item.object, "Item::GetUIDisplayText", {kItemLine});
        SetLines(item.object, own.c_str(), {stat});
        // Item's builder count is read per case, so each class adds 0 or 1 to it.
        const uint64_t itemCalls = Calls(Builder("GetUIDisplayText", "Item"));
        Tooltip expected = {coloured};
        if (c.builtOnItem) expected.insert(expected.begin(), kItemLine);
        EXPECT_EQ(Shown(item.object), expected);
        EXPECT_EQ(Calls(Builder("GetUIDisplayText", "Item")), itemCalls + (c.builtOnItem ? 1 : 0));
    }
    // Row 41: the skill tooltip.
    SetLines(nullptr, "GameEngine::GenerateUISkillText", {{31, L"Fire Damage"}, {10, L"Cooldown 3s"}});
    // The skill text has no item: its class-31 line is coloured like any stat line, and the
    // class-10 line stays.
    EXPECT_EQ(ShowSkillText(), (Tooltip{{31, Colored() ? L"^OFire Damage" : L"Fire Damage"}, {10, L"Cooldown 3s"}}));
}

// A QuestItem reaches only Item's builder. Its class-17 "Fire Damage" stays as written, though the
// relic's builder would colour it.
TEST_F(Tooltips, ItemLinesPassUnchangedWhileNoMarkerIsDefined) {
    // Row 50 on an item that is nothing more: the game's lines as they were.
    StandinItem quest = NewItem("QuestItem");
    const Tooltip lines = {{2, L"Ancient Key"}, {17, L"Fire Damage"}};
    SetLines(quest.object, "Item::GetUIDisplayText", lines);
    EXPECT_EQ(Shown(quest.object), lines);
}

TEST_F(Tooltips, RangedWeaponsShowTheirPiercingChanceAfterTheFirstAttackLine) {
    const Tooltip attributes = {{20, L"12-20 Damage"}, {19, L"Attack Speed"}, {19, L"Range 14m"}, {20, L"+3 Pierce"}};
    // A piercing line is expected only for a ranged weapon with a nonzero chance whose attribute
    // text has more than its damage line. Each other case drops one of those three conditions.
    struct Case {
        bool ranged;
        double chance;
        bool attackLines;
        bool shown;
    } cases[] = {
        {true, 25.0, true, true},
        {true, 0.0, true, false},
        {false, 25.0, true, false},
        {true, 25.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ranged " << c.ranged << " chance " << c.chance << " attack lines "
                                        << c.attackLines);
        StandinItem bow = NewItem("Weapon");
        SetLines(bow.object, "Item::GetUIDisplayText", {kItemLine});
        Tooltip lines = c.attackLines ? attributes : Tooltip{{20, L"12-20 Damage"}};
        SetLines(bow.object, "Weapon::CreateUIAttributeText", lines);
        SetObjectResult(bow.object, "?IsRanged@Weapon@GAME@@", c.ranged ? 1 : 0);
        SetObjectFloatResult(bow.object, "?GetProjectilePiercingChance@Weapon@GAME@@", c.chance);
        // It goes at index 2, after the damage and attack speed lines and before the range line.
        // Item's line is then put in front, so it is fourth in the shown tooltip. It needs only
        // Attached, as row 51 does.
        if (c.shown && Attached()) lines.insert(lines.begin() + 2, {16, L"25% Chance to pass through Enemies"});
        lines.insert(lines.begin(), kItemLine);
        EXPECT_EQ(Shown(bow.object), lines);
    }
}

TEST_F(Tooltips, TheSeasonalHatHasItsLinesAtNightOnHalloween) {
    // A long list (the lines go at 14 and 7; the game's vector grows from a small block into a large one) and a
    // short one (they go at its end), by night and by day, and an item of another record.
    const struct {
        const char* record;
        bool seasonal;
    } records[] = {{"Records/Items/Halloween_Hat.DBR", true}, {"records/items/gear/hat.dbr", false}};
    for (const size_t count : {size_t{63}, size_t{5}}) {
        for (const bool day : {false, true}) {
            for (const auto& r : records) {
                SCOPED_TRACE(testing::Message() << count << " lines, " << (day ? "day" : "night") << ", " << r.record);
                // The seasonal record is given with capitals in its path and extension and is
                // still expected to carry the lines.
                StandinItem hat = NewItem("Armor", r.record);
                Tooltip lines;
                for (size_t i = 0; i < count; ++i) lines.push_back({10, L"line " + std::to_wstring(i)});
                SetLines(hat.object, "Item::GetUIDisplayText", lines);
                Standin_SetResult("?GetIsDay@AmbianceManager@GAME@@", day ? 1 : 0);
                // All four must hold: Kelvane loaded, October 31 by the process date, night by
                // GetIsDay, and the seasonal record.
                const bool seasonal = Attached() && Halloween() && !day && r.seasonal;
                EXPECT_EQ(Shown(hat.object), seasonal ? WithSeasonalLines(lines) : lines);
            }
        }
    }
    // Back to night, as the suite set-up left it, for the tests that follow.
    Standin_SetResult("?GetIsDay@AmbianceManager@GAME@@", 0);
}

TEST_F(Tooltips, WeaponAndArmorDescriptionsGetTheirColours) {
    struct Case {
        const char* className;
        NameTags tags;
        // Passed to SetClassification as its second value; 2 gives the base word {^L} in place of
        // {^w}.
        int base;
        const wchar_t* coloured;
    } cases[] = {
        {"Weapon",
         {"tagPrefixBurning", "tagSuffixFrost", "tagBaseHelm", "tagQualitySturdy", ""},
         0,
         L"{^y}Burning {^S}Sturdy {^w}Helm {^b}of Frost"},
        {"Armor",
         {"tagPrefixBurning", "", "tagBaseHelm", "tagQualitySturdy", "tagStyleUniqueTier3"},
         0,
         L"{^y}Burning {^P}Legendary {^w}Helm "},
        {"Armor", {"", "", "tagBaseHelm", "", "tagStyleUniqueTier2"}, 0, L"{^A}Mythical {^w}Helm "},
        {"Armor", {"", "", "tagBaseHelm", "", "tagQualityShieldA02"}, 0, L"{^S}Reinforced {^w}Helm "},
        {"Weapon", {"", "", "tagBaseHelm", "", ""}, 2, L"{^L}Helm "},
        {"Weapon", {"", "tagSuffixFrost", "", "", ""}, 0, L"{^b}of Frost"},
    };
    // With no suffix the description keeps a trailing space after the base word; with one, it ends
    // in the suffix. A quality tag in the last slot is coloured {^S} here, unlike in the name line
    // below.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " " << c.tags.prefix << "|" << c.tags.suffix << "|"
                                        << c.tags.base << "|" << c.tags.quality << "|" << c.tags.style);
        StandinItem item = NewItem(c.className);
        SetNameTags(item.object, c.tags);
        SetClassification(item.object, 3, c.base, 1, 3);
        SetLines(item.object, (std::string(c.className) + "::GetGameDescription").c_str(), {{0, L"Plain Helm"}});
        // Without ColoredItemStats the game's own description comes through.
        EXPECT_EQ(ShowDescription(item.object), Colored() ? c.coloured : L"Plain Helm");
    }
    // Other items keep the game's description.
    StandinItem key = NewItem("QuestItem");
    // A QuestItem with the same tags keeps its description: only the Weapon and Armor rows rebuild
    // it.
    SetNameTags(key.object, {"tagPrefixBurning", "", "tagBaseHelm", "", ""});
    SetLines(key.object, "Item::GetGameDescription", {{0, L"Ancient Key"}});
    EXPECT_EQ(ShowDescription(key.object), L"Ancient Key");
}

TEST_F(TooltipsColored, TheNameLineIsRebuiltInItsColours) {
    // Prefix colour {^y} (magic), suffix {^b} (epic), base {^w} (common) unless the base is rare.
    struct Case {
        NameTags tags;
        int whole;
        // whole and base go to SetClassification; whole also picks the name line's class below.
        int base;
        const wchar_t* name;  // null: the line stays
    } cases[] = {
        {{"tagPrefixBurning", "tagSuffixFrost", "tagBaseHelm", "", "tagStyleUniqueTier2"},
         2,
         0,
         L"{^y}Burning {^A}Mythical {^w}Helm {^b}of Frost"},
        {{"tagPrefixBurning", "", "tagBaseHelm", "", "tagStyleUniqueTier2"},
         2,
         0,
         L"{^y}Burning {^A}Mythical {^w}Helm"},
        {{"tagPrefixBurning", "tagSuffixFrost", "tagBaseHelm", "", ""}, 2, 0, L"{^y}Burning {^w}Helm {^b}of Frost"},
        {{"tagPrefixBurning", "", "tagBaseHelm", "", ""}, 2, 0, L"{^y}Burning {^w}Helm"},
        {{"", "tagSuffixFrost", "tagBaseHelm", "", "tagStyleUniqueTier2"}, 2, 0, L"{^A}Mythical {^w}Helm {^b}of Frost"},
        {{"", "", "tagBaseHelm", "", "tagStyleUniqueTier2"}, 2, 0, L"{^A}Mythical {^w}Helm"},
        {{"", "tagSuffixFrost", "tagBaseHelm", "", ""}, 2, 0, L"{^w}Helm {^b}of Frost"},
        {{"", "", "tagBaseHelm", "", ""}, 2, 0, L"{^w}Helm"},
        {{"", "", "tagBaseHelm", "", "tagStyleUniqueTier3"}, 2, 0, L"{^P}Legendary {^w}Helm"},
        {{"", "", "tagBaseHelm", "", "tagQualityShieldA02"}, 2, 0, L"Reinforced {^w}Helm"},
        {{"", "", "tagBaseHelm", "", "tagQualityShieldA11"}, 2, 0, L"Braced {^w}Helm"},
        {{"", "", "tagBaseHelm", "", "tagQualityWeaponMetal05"}, 2, 0, L"Tempered {^w}Helm"},
        {{"", "", "tagBaseHelm", "", "tagStyleOrnate"}, 2, 0, L"{^S}Ornate {^w}Helm"},
        {{"", "", "tagBaseHelm", "tagQualitySturdy", ""}, 2, 0, L"{^S}Sturdy {^w}Helm"},
        {{"", "", "tagBaseHelm", "", ""}, 2, 2, L"{^L}Helm"},
        {{"tagPrefixBurning", "", "tagBaseHelm", "", ""}, 4, 1, L"{^y}Burning {^y}Helm"},
        {{"tagPrefixBurning", "", "tagBaseHelm", "", ""}, 5, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tags.prefix << "|" << c.tags.suffix << "|" << c.tags.base << "|"
                                        << c.tags.quality << "|" << c.tags.style << " whole " << c.whole);
        StandinItem armor = NewItem("Armor");
        SetNameTags(armor.object, c.tags);
        SetClassification(armor.object, c.whole, c.base, 1, 3);
        // The name line's class is 2 plus whole: whole 2 gives class 4, and whole 5 gives class 7.
        // With whole 5 the name is null and every line must stay.
        const int nameClass = 2 + c.whole;
        // Every line of the name class is the name line; a line of the next class is not.
        const Tooltip lines = {
            {nameClass, L"Old Name"}, {10, L"Armor 120"}, {nameClass, L"Old Name"}, {nameClass + 1, L"Old Name"}};
        SetLines(armor.object, "Item::GetUIDisplayText", lines);
        Tooltip expected = lines;
        // Both name-class lines take the new name; the nameClass + 1 line keeps "Old Name".
        if (c.name != nullptr) expected[0].text = expected[2].text = c.name;
        EXPECT_EQ(Shown(armor.object), expected);
    }
}

TEST_F(TooltipsColored, ANameTooLongForTheGamesBufferIsCut) {
    Standin_SetTagText("tagPrefixLong", std::wstring(900, L'P').c_str());
    Standin_SetTagText("tagBaseLong", std::wstring(900, L'B').c_str());
    StandinItem armor = NewItem("Armor");
    SetNameTags(armor.object, {"tagPrefixLong", "", "tagBaseLong", "", ""});
    SetClassification(armor.object, 0, 0, 1, 0);
    SetLines(armor.object, "Item::GetUIDisplayText", {{2, L"Old Name"}});
    // The coloured name is 4 + 900 + 5 + 900 = 1809 characters. Only the first 999 reach the shown
    // line, which cuts into the run of B.
    const std::wstring whole = L"{^y}" + std::wstring(900, L'P') + L" {^w}" + std::wstring(900, L'B');
    EXPECT_EQ(Shown(armor.object), (Tooltip{{2, whole.substr(0, 999)}}));
}

TEST_F(TooltipsExtended, EquipmentAndArtifactsShowIdSeedFileAndSellValue) {
    struct Case {
        const char* className;
        const char* bitmapKey;
        const char* costKey;
        int32_t cost;
        // The expected sell value is round(2 × cost × 0.01) in single precision. A cost of 149
        // gives 298 × 0.01 = 2.98, so 3; 1250 gives 25, and 0 gives 0.
        int32_t sellValue;
    } cases[] = {
        {"Armor", "?GetBitmap@ItemEquipment@GAME@@", "?GetItemCost@ItemEquipment@GAME@@", 149, 3},
        {"Weapon", "?GetBitmap@ItemEquipment@GAME@@", "?GetItemCost@ItemEquipment@GAME@@", 0, 0},
        // Twice the cost does not fit 32 bits; the value is as single precision shows it.
        {"Weapon", "?GetBitmap@ItemEquipment@GAME@@", "?GetItemCost@ItemEquipment@GAME@@", INT_MAX,
         static_cast<int32_t>(std::roundf(4294967294.0f * 0.01f))},
        {"ItemArtifact", "?GetBitmap@ItemArtifact@GAME@@", "?GetItemCost@ItemArtifact@GAME@@", 1250, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " cost " << c.cost);
        StandinItem item = NewItem(c.className, "records/items/gear/a01_helm.dbr");
        void* icon = NewTexture(64);
        SetObjectResult(item.object, c.bitmapKey, icon);
        // Going through uint32_t zero-extends the cost, so INT_MAX arrives as 0x7FFFFFFF in the
        // 64-bit result.
        SetObjectResult(item.object, c.costKey, static_cast<uint64_t>(static_cast<uint32_t>(c.cost)));
        // Seed 0xBEEF shows as "$beef" in the lower-case hex form; tooltips that set no seed show
        // "$0".
        Standin_SetItemSeed(item.object, 0xBEEF);
        const Tooltip lines = {{11, L"Helm"}, {10, L"Armor 120"}, {10, L"Level 20"}};
        SetLines(item.object, "Item::GetUIDisplayText", lines);
        Tooltip expected = lines;
        // The extra line is class 77. It goes right after the first line and carries the item's
        // icon as its image.
        expected.insert(
            expected.begin() + 1,
            {77,
             L"Id: $" + Hex(item.id) + L"\nSeed: $beef\nFile: records/items/gear/a01_helm.dbr\nSell Value: " +
                 std::to_wstring(c.sellValue),
             0, icon});
        EXPECT_EQ(Shown(item.object), expected);
    }
    // Two lines, or no image: nothing added.
    StandinItem small = NewItem("Armor");
    SetObjectResult(small.object, "?GetBitmap@ItemEquipment@GAME@@", NewTexture(64));
    SetLines(small.object, "Item::GetUIDisplayText", {{11, L"Helm"}, {10, L"Armor 120"}});
    EXPECT_EQ(Shown(small.object).size(), 2u);
    StandinItem plain = NewItem("Armor");
    SetLines(plain.object, "Item::GetUIDisplayText", {{11, L"Helm"}, {10, L"Armor 120"}, {10, L"Level 20"}});
    EXPECT_EQ(Shown(plain.object).size(), 3u);
}

TEST_F(TooltipsExtended, ARecordNameTooLongForTheGamesBufferIsCut) {
    // The record name is 8 + 1100 + 4 = 1112 characters. The whole line is cut to its first 1023,
    // so the Sell Value part is lost.
    const std::string record = "records/" + std::string(1100, 'r') + ".dbr";
    StandinItem helm = NewItem("Armor", record.c_str());
    SetObjectResult(helm.object, "?GetBitmap@ItemEquipment@GAME@@", NewTexture(32));
    SetLines(helm.object, "Item::GetUIDisplayText", {{11, L"Helm"}, {10, L"Armor 120"}, {10, L"Level 20"}});
    const std::wstring whole = L"Id: $" + Hex(helm.id) + L"\nSeed: $0\nFile: " +
                               std::wstring(record.begin(), record.end()) + L"\nSell Value: 0";
    const Tooltip shown = Shown(helm.object);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].text, whole.substr(0, 1023));
}

TEST_F(TooltipsExtended, ABlueprintShowsWhatItMakesOnce) {
    // The blueprint's tooltip is built on the equipment's: both replacements run, one line is added.
    struct Made {
        const char* className;
        const char* bitmapKey;
        const char* costKey;  // on the made item; null: the blueprint's own Item::GetItemCost
        int32_t cost;
    } made[] = {
        {"ItemArtifact", "?GetBitmap@ItemArtifact@GAME@@", nullptr, 500},
        {"ItemRelic", "?GetBitmap@ItemRelic@GAME@@", "?GetItemCost@Item@GAME@@", 300},
        {"OneShot_Potion", "?GetBitmap@ItemArtifact@GAME@@", "?GetItemCost@Item@GAME@@", 50},
        {"ItemEnchantment", "?GetBitmap@ItemEnchantment@GAME@@", "?GetItemCost@ItemEnchantment@GAME@@", 250},
        {"ItemArtifactFormula", "?GetBitmap@ItemArtifactFormula@GAME@@", "?GetCreationCost@ItemArtifactFormula@GAME@@",
         1000},
        {"QuestItem", "?GetBitmap@QuestItem@GAME@@", "?GetItemCost@Item@GAME@@", 100},
        {"Weapon", "?GetBitmap@ItemEquipment@GAME@@", "?GetItemCost@ItemEquipment@GAME@@", 100},  // makes nothing shown
    };
    // The equipment's part of the tooltip already has three lines: had its replacement extended it too, the
    // blueprint's would have added a second line.
    const Tooltip lines = {{11, L"Blueprint: Relic"}, {10, L"Requires"}, {10, L"Level 20"}, {10, L"Makes a relic"}};
    // The Id and File are the blueprint's and the icon is the product's. The sell value is cost /
    // 50, which equals 2 × cost × 0.01 for these multiples of 50: 500 gives 10, and 50 gives 1.
    for (const Made& m : made) {
        SCOPED_TRACE(m.className);
        StandinItem blueprint = NewItem("ItemArtifactFormula", "records/items/crafting/blueprints/bp01.dbr");
        StandinItem product = NewItem(m.className);
        void* icon = NewTexture(64);
        SetObjectResult(product.object, m.bitmapKey, icon);
        // With no cost key, the cost goes on the blueprint's own Item::GetItemCost; otherwise it
        // goes on the product under the given key.
        SetObjectResult(m.costKey ? product.object : blueprint.object,
                        m.costKey ? m.costKey : "?GetItemCost@Item@GAME@@", static_cast<uint64_t>(m.cost));
        // GetArtifact answers the product's id, which ties the blueprint to what it makes.
        SetObjectResult(blueprint.object, "?GetArtifact@ItemArtifactFormula@GAME@@", product.id);
        SetLines(blueprint.object, "Item::GetUIDisplayText", {lines[0], lines[1], lines[2]});
        SetLines(blueprint.object, "ItemArtifactFormula::GetUIDisplayText", {lines[3]});
        const uint64_t equipmentCalls = Calls(Builder("GetUIDisplayText", "ItemEquipment"));
        const uint64_t from = Standin_JournalSize();
        Tooltip expected = lines;
        // A Weapon product adds nothing, though ItemEquipment's builder still runs.
        if (std::strcmp(m.className, "Weapon") != 0)
            expected.insert(expected.begin() + 1,
                            {77,
                             L"Id: $" + Hex(blueprint.id) +
                                 L"\nSeed: $0\nFile: records/items/crafting/blueprints/bp01.dbr\nSell Value: " +
                                 std::to_wstring(m.cost / 50),
                             0, icon});
        EXPECT_EQ(Shown(blueprint.object), expected);
        // ItemEquipment's builder runs once per blueprint tooltip, whatever the product.
        EXPECT_EQ(Calls(Builder("GetUIDisplayText", "ItemEquipment")), equipmentCalls + 1);
        if (std::strcmp(m.className, "ItemArtifactFormula") == 0) {
            // The other blueprint's creation cost is that for the main player.
            StandinEntry e{};
            // Every GetCreationCost call since the tooltip began must have the main player as its
            // first argument.
            for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
                if (std::strstr(e.name, "?GetCreationCost@ItemArtifactFormula@GAME@@")) {
                    EXPECT_EQ(e.args[0], reinterpret_cast<uint64_t>(Standin_HostObjects()->player));
                }
            }
        }
    }
    // A blueprint that makes nothing, or something unknown.
    for (const uint32_t id : {0u, 0x7777u}) {
        // Neither id gives GetArtifact a product here, so the lines pass unchanged.
        StandinItem blueprint = NewItem("ItemArtifactFormula");
        SetObjectResult(blueprint.object, "?GetArtifact@ItemArtifactFormula@GAME@@", id);
        SetLines(blueprint.object, "Item::GetUIDisplayText", lines);
        EXPECT_EQ(Shown(blueprint.object), lines) << id;
    }
}

TEST_F(TooltipsExtended, IngredientLinesShowTheIngredientsIcons) {
    // The k-th line of class 58 or 59 shows the k-th of the seven ingredients; beyond the seventh, the seventh.
    auto setIngredients = [](void* blueprint, std::vector<uint32_t> ids) {
        // resize pads a short list with zero ids and drops anything past seven, so the copy always
        // writes exactly seven.
        ids.resize(7);
        std::memcpy(static_cast<char*>(blueprint) + standin::kFormulaIngredients, ids.data(), 7 * sizeof(uint32_t));
    };
    auto quest = [](const char* path, uint32_t height, void** bitmap) {
        // A QuestItem with a bitmap path and an icon of the given height from GetBitmap.
        StandinItem item = NewItem("QuestItem");
        Standin_SetObjectString(item.object, standin::kQuestItemBitmapPath, path);
        *bitmap = NewTexture(height);
        SetObjectResult(item.object, "?GetBitmap@QuestItem@GAME@@", *bitmap);
        return item;
    };
    auto equipment = [](const char* className, uint32_t height, const char* qualityBuilder, const wchar_t* quality,
                        void** bitmap) {
        StandinItem item = NewItem(className);
        *bitmap = height != 0 ? NewTexture(height) : nullptr;
        SetObjectResult(item.object, "?GetBitmap@ItemEquipment@GAME@@", *bitmap);
        if (quality != nullptr) SetLines(item.object, qualityBuilder, {{1, quality}, {1, L"Second quality line"}});
        return item;
    };

    // Option 11 at 0: a 33 to 64 pixel icon sits below a line break too.
    void *scrap, *jelly, *odd, *relicIcon, *artifactIcon, *swordIcon, *shieldIcon;
    StandinItem q1 = quest("items/misc/bitmaps/scrap01.tex", 64, &scrap);
    StandinItem q2 = quest("items/craftingparts/materials/material_a001_royaljelly.tex", 32, &jelly);
    StandinItem q3 = quest("items/misc/bitmaps/other.tex", 64, &odd);
    StandinItem relic = NewItem("ItemRelic");
    relicIcon = NewTexture(32);
    SetObjectResult(relic.object, "?GetBitmap@ItemRelic@GAME@@", relicIcon);
    StandinItem artifact = NewItem("ItemArtifact");
    artifactIcon = NewTexture(32);
    SetObjectResult(artifact.object, "?GetBitmap@ItemArtifact@GAME@@", artifactIcon);
    StandinItem sword = equipment("Weapon", 64, "Weapon::GetUIQualityDescription", L"Fine", &swordIcon);
    StandinItem shield = equipment("Armor", 40, "Armor::GetUIQualityDescription", L"Sturdy Shield", &shieldIcon);
    void* smallScrap = NewTexture(32);
    Standin_SetTextureFile("items/misc/bitmaps/scrap01_32x32.tex", smallScrap);
    // Option 11 is shared by the whole process; it is put back to 0 at the end of the test.
    Standin_SetOptionFloat(11, 0.0f);

    StandinItem blueprint = NewItem("ItemArtifactFormula");
    setIngredients(blueprint.object, {q1.id, q2.id, q3.id, relic.id, artifact.id, sword.id, shield.id});
    SetLines(blueprint.object, "Item::GetUIDisplayText", {{11, L"Blueprint: Sword"}, {10, L"Requires"}});
    // Eight ingredient lines for seven ingredients. The eighth, "Shield again", takes the seventh
    // ingredient, the shield; the class-10 line takes none.
    const Tooltip ingredients = {{58, L"Scrap"},  {59, L"Royal Jelly"},  {58, L"Odd Thing"},
                                 {59, L"Relic"},  {58, L"Artifact"},     {59, L"Sword"},
                                 {58, L"Shield"}, {59, L"Shield again"}, {10, L"Not an ingredient"}};
    // Here the ingredients are the equipment's part: its replacement runs first and must leave them alone.
    SetLines(blueprint.object, "ItemEquipment::GetUIDisplayText", ingredients);
    // Item's two lines come first, so ingredient line k is expected at index k + 2.
    Tooltip expected = {{11, L"Blueprint: Sword"}, {10, L"Requires"}};
    expected.insert(expected.end(), ingredients.begin(), ingredients.end());
    // The 64-pixel scrap icon is replaced by its _32x32 file, registered above. The 64-pixel
    // odd.tex icon stays as it is, and so does the 32-pixel jelly icon.
    expected[2].image = smallScrap;
    expected[3].image = jelly;
    expected[4].image = odd;
    expected[5].image = relicIcon;
    expected[6].image = artifactIcon;
    // Equipment lines gain the first quality line and the item's icon. At option 0, a line break
    // opens the text for both the 64- and the 40-pixel icon.
    expected[7] = {59, L"\nFine\nSword", 0, swordIcon};
    expected[8] = {58, L"\nSturdy Shield\nShield", 0, shieldIcon};
    expected[9] = {59, L"\nSturdy Shield\nShield again", 0, shieldIcon};
    const uint64_t from = Standin_JournalSize();
    EXPECT_EQ(Shown(blueprint.object), expected);
    // Only one texture is loaded by file during the whole tooltip: the scrap's 32x32 one.
    EXPECT_EQ(JournalNotes("texture", from), std::vector<std::string>{"items/misc/bitmaps/scrap01_32x32.tex"});

    // Option 11 above 0.5: no break above a 33 to 64 pixel icon, still one above a higher one.
    Standin_SetOptionFloat(11, 1.0f);
    void *axeIcon, *plainIcon, *noIcon, *unloadable;
    StandinItem axe = equipment("Weapon", 128, "Armor::GetUIQualityDescription", L"Heavy", &axeIcon);
    // A nonzero byte at kEquipmentArmorQuality makes the weapon's quality come from Armor's
    // builder, where "Heavy" was set.
    static_cast<unsigned char*>(axe.object)[standin::kEquipmentArmorQuality] = 1;  // uses the armor's description
    StandinItem plain = equipment("Weapon", 40, "Weapon::GetUIQualityDescription", nullptr, &plainIcon);
    StandinItem bare = equipment("Weapon", 0, "Weapon::GetUIQualityDescription", L"Fine", &noIcon);
    StandinItem q4 = quest("items/craftingparts/materials/craft_celestiallotus.tex", 64, &unloadable);
    StandinItem second = NewItem("ItemArtifactFormula");
    // The ids 0 and 0x7777 name no ingredient; their lines keep their text and get no image.
    setIngredients(second.object, {shield.id, axe.id, plain.id, 0, q4.id, bare.id, 0x7777});
    const Tooltip more = {{58, L"Shield"}, {59, L"Axe"},  {58, L"Plain"}, {59, L"Nothing"},
                          {58, L"Lotus"},  {59, L"Bare"}, {58, L"Ghost"}};
    SetLines(second.object, "ItemArtifactFormula::GetUIDisplayText", more);
    Tooltip expectedMore = more;
    // At option 1 the 40-pixel shield loses its leading break, while the 128-pixel axe keeps it.
    expectedMore[0] = {58, L"Sturdy Shield\nShield", 0, shieldIcon};
    expectedMore[1] = {59, L"\nHeavy\nAxe", 0, axeIcon};
    expectedMore[2].image = plainIcon;  // no quality line: the text stays
    const uint64_t loads = Standin_JournalSize();
    EXPECT_EQ(Shown(second.object), expectedMore);
    // The lotus's _32x32 file is asked for, and as it was never registered, its line stays as
    // written. The bare sword has no icon, so its line also stays despite its quality.
    EXPECT_EQ(JournalNotes("texture", loads),
              std::vector<std::string>{"items/craftingparts/materials/craft_celestiallotus_32x32.tex"});
    // Back to 0, so later tests in the process start with option 11 as this test found it.
    Standin_SetOptionFloat(11, 0.0f);
}
