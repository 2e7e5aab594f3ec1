// Shape of the fixed tables: counts, run expansion, order where it matters, and that
// they are complete before any initialiser runs and live in read-only memory.
#include "startup/constants.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <span>
#include <utility>

#include "hostapi/text_util.h"

namespace {

// Read during this file's dynamic initialisation, whose order against the tables'
// translation unit is unspecified: constant initialisation makes it safe anyway.
const size_t kPrefixTagsSeenAtInit =
    std::count_if(PrefixAffixTags.begin(), PrefixAffixTags.end(), [](std::string_view t) { return !t.empty(); });

// Counts distinct items by copying them into a std::set, where repeats collapse: a table with one
// entry listed twice reports one less than its length.
template <class T>
size_t Distinct(std::span<const T> items)
{
    return std::set<T>(items.begin(), items.end()).size();
}

// Takes the protection VirtualQuery reports for the address's pages. Only exactly PAGE_READONLY
// counts, so executable-read, writable or modifier-flagged pages give false, as does a failed
// query.
bool IsReadOnly(const void* address)
{
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof info) == 0)
        return false;
    return info.Protect == PAGE_READONLY;
}

} // namespace

// Index 0 holds AA002 and index 19 holds AA021, so the first run is the 20 unbroken numbers 002 to
// 021, and index 20 starts the next run at AD001. Runs are not in numeric order: index 169 holds
// AVX1PrefixAA101 and index 170 holds AVX1PrefixAA022.
TEST(VocabularyTables, TagRunsExpandWithThreeDigitNumbers)
{
    // In the suffix table the numbers 001 to 017 fill only indices 0 to 14, so two numbers in that
    // range are left out, and A017B sits between A017 and A018.
    const struct {
        std::span<const std::string_view> table;
        size_t index;
        std::string_view tag;
    } cases[] = {
        {PrefixAffixTags, 0, "tagPrefixAA002"},
        {PrefixAffixTags, 19, "tagPrefixAA021"},
        {PrefixAffixTags, 20, "tagPrefixAD001"},
        {PrefixAffixTags, 66, "tagPrefixB001_WpnMelee1h_A"},
        {PrefixAffixTags, 169, "tagAVX1PrefixAA101"},
        {PrefixAffixTags, 170, "tagAVX1PrefixAA022"},
        {PrefixAffixTags, 183, "tagPrefixB022_Class_A"},
        {PrefixAffixTags, 213, "tagPrefixB045_Class_A"},
        {PrefixAffixTags, 214, "tagAVX2PrefixAA024"},
        {SuffixAffixTags, 0, "tagSuffixA001"},
        {SuffixAffixTags, 14, "tagSuffixA017"},
        {SuffixAffixTags, 15, "tagSuffixA017B"},
        {SuffixAffixTags, 16, "tagSuffixA018"},
        {SuffixAffixTags, 62, "tagSuffixA065"},
        {SuffixAffixTags, 148, "tagSuffixB049_Ar_A"},
        {SuffixAffixTags, 232, "tagAVX1SuffixB106_Sh_A"},
        {HeroMonsterTags, 0, "tagHumanPossessedHeroH06"},
        {HeroMonsterTags, 17, "tagAVX2DevotionViper_H04"},
        {SeasonalBossRecords, 0, "records/seasons/halloween/boss/aetherial_fleshhulk_mine.dbr"},
        {SeasonalBossRecords, 56, "records/seasons/halloween/boss/zombie_somethingfornothing_01.dbr"},
        {BossQuestProxyRecords, 30, "records/proxies/boss&quest/proxy_zombiereanimator_lab01.dbr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.table[c.index], c.tag) << "index " << c.index;
}

TEST(VocabularyTables, EntriesAreTerminatedAndDistinct)
{
    const struct {
        const char* name;
        std::span<const std::string_view> table;
        std::string_view head, tail;
        size_t distinct;
    } cases[] = {
        {"prefix tags", PrefixAffixTags, "tag", "", 215},
        {"suffix tags", SuffixAffixTags, "tag", "", 233},
        {"hero tags", HeroMonsterTags, "tag", "", 18},
        {"seasonal bosses", SeasonalBossRecords, "records/seasons/halloween/boss/", ".dbr", 57},
        // One path is listed twice on purpose (it doubles its chance).
        {"boss and quest proxies", BossQuestProxyRecords, "records/proxies/boss&quest/proxy_", ".dbr", 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Distinct(c.table), c.distinct) << c.name;
        for (std::string_view entry : c.table) {
            EXPECT_TRUE(entry.starts_with(c.head) && entry.ends_with(c.tail)) << c.name << ": " << entry;
            // Something must lie between head and tail: an entry of just "tag", or of the folder
            // and ".dbr" alone, fails here.
            EXPECT_GT(entry.size(), c.head.size() + c.tail.size()) << c.name;
            // Reads one character past the view. That is in bounds only because each entry is a
            // string literal with its terminator after it, which lets data() go where a C string
            // is expected.
            EXPECT_EQ(entry.data()[entry.size()], '\0') << c.name << ": " << entry;
        }
    }
    // The repeat at indices 0 and 12 is why the distinct count of 30 falls short of the table's
    // length.
    EXPECT_EQ(BossQuestProxyRecords[0], BossQuestProxyRecords[12]);
}

TEST(DamageTypeColorCodes, EachTextOnceWithAColourCode)
{
    std::set<std::wstring_view> texts;
    for (const DamageTypeColor& entry : DamageTypeColorCodes) {
        EXPECT_TRUE(texts.insert(entry.text).second) << "twice: " << std::wstring(entry.text).size();
        ASSERT_EQ(entry.code.size(), 2u);
        EXPECT_EQ(entry.code[0], L'^');
        EXPECT_TRUE(entry.code[1] >= L'A' && entry.code[1] <= L'Z');
        EXPECT_EQ(entry.text.data()[entry.text.size()], L'\0');
    }

    const auto find = [](std::wstring_view text) {
        return std::find_if(DamageTypeColorCodes.begin(), DamageTypeColorCodes.end(),
                            [&](const DamageTypeColor& e) { return e.text == text; });
    };
    // Texts may share a code, as Pierce Damage and Piercing Damage share ^R at indices 9 and 10;
    // the index column pins each entry's place as well as its code.
    const struct {
        std::wstring_view text, code;
        size_t index;
    } cases[] = {
        {L"Cold Damage", L"^C", 0},
        {L"Pierce Damage", L"^R", 9},
        {L"Piercing Damage", L"^R", 10},
        {L"Aether Resistance", L"^A", 25},
        {L"Magic Resist", L"^A", 26},
        {L"Poison & Acid Resistance", L"^L", 28},
        {L"Vitality Decay", L"^M", 38},
        {L"converted to", L"^E", 57},
        {L"Total Speed", L"^X", 68},
    };
    for (const auto& c : cases) {
        const auto it = find(c.text);
        ASSERT_NE(it, DamageTypeColorCodes.end());
        EXPECT_EQ(it->code, c.code);
        EXPECT_EQ(static_cast<size_t>(it - DamageTypeColorCodes.begin()), c.index);
    }
}

TEST(ConstantTexts, CharacterSetsAndModNames)
{
    EXPECT_EQ(WhitespaceChars, std::string_view(" \t\n\v\f\r", 6));
    // '*' sits beside the eight reserved punctuation characters: Windows rejects it too.
    EXPECT_EQ(std::set<char>(InvalidFileNameChars.begin(), InvalidFileNameChars.end()),
              (std::set<char>{'\\', '/', ':', '?', '"', '<', '>', '|', '*'}));
    EXPECT_EQ(KnownModNames[0], "Dravenmoor");
    EXPECT_EQ(KnownModNames[4], "PathOfAshvale");
    // The lookup ignores letter case ("DRAVENMOOR", "dom", "minVeil") but needs the whole name, so
    // "Domx" finds nothing; the empty name and b19 give None too.
    const std::pair<std::string_view, KnownMod> mods[] = {
        {"DRAVENMOOR", KnownMod::Dravenmoor}, {"dom", KnownMod::Dom},       {"ReignOfTerror", KnownMod::ReignOfTerror},
        {"minVeil", KnownMod::Minveil},        {"PathOfAshvale", KnownMod::PathOfAshvale}, {"Domx", KnownMod::None},
        {"", KnownMod::None},                  {"b19", KnownMod::None}};
    for (const auto& [name, mod] : mods) EXPECT_EQ(FindKnownMod(name), mod) << name;
    EXPECT_EQ(std::count(CloudSaveWarningText.begin(), CloudSaveWarningText.end(), L'\n'), 2);
    EXPECT_EQ(CorruptCharWarning3, L"Press {^r}\"ALT+F4\" {^w}NOW!");
}

TEST(GlobalLifetime, TablesAreCompleteBeforeInitialisersAndReadOnly)
{
    // This was counted during dynamic initialisation, so it matches the size only if every view
    // was set by then. A table filled by a dynamic initialiser that ran afterwards would have
    // shown empty views and a count of 0.
    EXPECT_EQ(kPrefixTagsSeenAtInit, PrefixAffixTags.size());
    // The first entry's characters are checked as well, so both the arrays of views and the
    // literal text they point into must sit in read-only pages.
    const void* tables[] = {&PrefixAffixTags, PrefixAffixTags[0].data(), &SuffixAffixTags, &HeroMonsterTags,
                            &SeasonalBossRecords, &BossQuestProxyRecords, &DamageTypeColorCodes};
    for (const void* table : tables)
        EXPECT_TRUE(IsReadOnly(table)) << table;
}

TEST(GlobalLifetime, NameArraysStartEmptyAndAreWritable)
{
    static_assert(std::tuple_size_v<decltype(CombatAttributeTypeNames)> == 74);
    static_assert(std::tuple_size_v<decltype(InfoBoxTexts)> == 39);
    for (const auto* names : {&CombatAttributeTypeNames, &CombatAttributeTypePlainNames})
        for (const std::wstring& name : *names)
            EXPECT_TRUE(name.empty());
    for (const std::wstring& text : InfoBoxTexts)
        EXPECT_TRUE(text.empty());
    // Forces a heap allocation in a global string, showing this array is writable, unlike the
    // read-only tables above.
    const std::wstring label = L"a label longer than the inline buffer of a string";
    InfoBoxTexts[38] = label;
    EXPECT_EQ(InfoBoxTexts[38], label);
    // Restores the empty state the loop above expects, should the tests run again in the same
    // process.
    InfoBoxTexts[38].clear();
}
