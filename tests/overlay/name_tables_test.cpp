// The combat attribute and info-box name tables: the English names under the two flags, the caches filled from a
// scripted localisation, the equipment slot of an item class and the action state names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "hostapi/game/rtti_class_info.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

// These are the two globals that choose among the name variants. They are always set together
// through SetFlags.
struct Flags {
    bool colours;
    bool reignOfTerror;
};

void SetFlags(Flags f) {
    ColoredDamagetypes = f.colours;
    ReignOfTerrorActive = f.reignOfTerror;
}

class NameTables : public testing::Test {
protected:
    // Both flags go back to false, so one test's mod or colour setting cannot change the names
    // another test sees.
    void TearDown() override { SetFlags({false, false}); }
};

TEST_F(NameTables, CombatAttributeNamesFollowTheColourAndModFlags) {
    struct Case {
        std::int32_t type;
        Flags flags;
        std::wstring_view display, plain;
        std::string_view tag, dotTag;
    };
    // The cases pin down several rules. Colour codes are only added to some types even with
    // colours on: 21, 34 and 73 get none. Under the mod, type 11 becomes Magic with its own tag,
    // whatever the colour flag. Several types have a distinct plain name, such as 5 "Chilled" and
    // 68 "PoisonDot". Types without a dot tag repeat their main tag.
    const Case cases[] = {
        {1, {true, false}, L"{^R}Physical Pierce", L"Physical Pierce", "tagKV_CombatAttributeType_PhysicalPierce",
         "tagKV_CombatAttributeType_PhysicalPierce"},
        {1, {false, false}, L"Physical Pierce", L"Physical Pierce", "tagKV_CombatAttributeType_PhysicalPierce",
         "tagKV_CombatAttributeType_PhysicalPierce"},
        {5, {true, false}, L"{^C}Cold", L"Chilled", "tagKV_CombatAttributeType_Cold", "tagDotCold"},
        {9, {false, false}, L"Vitality", L"Vitality Decay", "tagKV_CombatAttributeType_Life", "tagDotVitality"},
        {11, {true, false}, L"{^A}Aether", L"Aether", "tagKV_CombatAttributeType_Aether", "tagDotAether"},
        {11, {false, false}, L"Aether", L"Aether", "tagKV_CombatAttributeType_Aether", "tagDotAether"},
        {11, {true, true}, L"Magic", L"Magic", "tagQualifyingDamageAether", "tagDotAether"},
        {11, {false, true}, L"Magic", L"Magic", "tagQualifyingDamageAether", "tagDotAether"},
        {21, {true, false}, L"Energy Leech ", L"Energy Leech ", "tagKV_CombatAttributeType_ManaLeach",
         "tagDotManaLeech"},
        {34, {true, false}, L"Physical Damage %", L"Physical Damage %",
         "tagKV_CombatAttributeType_TotalResistanceReductionPercent", "tagDotPhysicalResistReduction"},
        {63, {true, true}, L"AllDefenceCap", L"AllDefenceCap", "tagKV_CombatAttributeType_AllDefenseCap",
         "tagKV_CombatAttributeType_AllDefenseCap"},
        {65, {true, false}, L"{^K}InternalTrauma", L"InternalTrauma", "tagCharStatsDurInternalTrauma",
         "tagCharStatsDurInternalTrauma"},
        {68, {false, false}, L"Poison", L"PoisonDot", "tagCharStatsDurPoison", "tagCharStatsDurPoison"},
        {70, {true, false}, L"{^R}Bleeding", L"Bleeding", "tagCharStatsDurBleeding", "tagCharStatsDurBleeding"},
        {73, {true, false}, L"ElementalBlaze", L"ElementalBlaze", "DamageDurationElemental", "DamageDurationElemental"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " colours " << c.flags.colours << " mod "
                                        << c.flags.reignOfTerror);
        SetFlags(c.flags);
        EXPECT_EQ(CombatAttributeTypeDisplayName(c.type), c.display);
        EXPECT_EQ(CombatAttributeTypePlainName(c.type), c.plain);
        EXPECT_EQ(CombatAttributeTypeTag(c.type), c.tag);
        EXPECT_EQ(CombatAttributeTypeDotTag(c.type), c.dotTag);
    }
    SetFlags({true, true});
    // This list covers both ends and the inner gaps: 0 and 64 lie between valid types, and 74 is
    // one past 73. With both flags on, each still maps to Unknown.
    for (std::int32_t type : {-1, 0, 64, 74, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CombatAttributeTypeDisplayName(type), L"Unknown");
        EXPECT_EQ(CombatAttributeTypePlainName(type), L"Unknown");
        EXPECT_EQ(CombatAttributeTypeTag(type), "tagKV_CombatAttributeType_Unknown");
        EXPECT_EQ(CombatAttributeTypeDotTag(type), "tagKV_CombatAttributeType_Unknown");
    }
}

TEST_F(NameTables, EveryNameIsATerminatedConstant) {
    // Callers hand these to the game and to wide printf: each view must end where its text's terminator is.
    for (const Flags flags : {Flags{true, false}, Flags{false, true}}) {
        SetFlags(flags);
        // The range −1 to 74 covers every valid type plus one unknown value on each side.
        for (std::int32_t type = -1; type <= 74; ++type) {
            for (std::wstring_view name : {CombatAttributeTypeDisplayName(type), CombatAttributeTypePlainName(type)})
                EXPECT_EQ(name.data()[name.size()], L'\0') << type;
            for (std::string_view tag : {CombatAttributeTypeTag(type), CombatAttributeTypeDotTag(type)})
                EXPECT_EQ(tag.data()[tag.size()], '\0') << type;
        }
        for (std::uint32_t id = 0; id <= InfoBoxTextIdCount; ++id) {
            EXPECT_EQ(InfoBoxLabel(id).data()[InfoBoxLabel(id).size()], L'\0') << id;
            EXPECT_EQ(InfoBoxLabelTag(id).data()[InfoBoxLabelTag(id).size()], '\0') << id;
        }
    }
}

TEST_F(NameTables, InfoBoxLabelsAndTags) {
    EXPECT_EQ(InfoBoxLabel(kTextMem), L"Mem");
    EXPECT_EQ(InfoBoxLabelTag(kTextMem), "tagKV_InfoBox_Mem");
    EXPECT_EQ(InfoBoxLabel(kTextDebuffReduction), L"Reduction");
    EXPECT_EQ(InfoBoxLabelTag(kTextDebuffReduction), "tagKV_InfoBox_DebuffReductionAbsolut");
    EXPECT_EQ(InfoBoxLabel(kTextDeathCount), L"{^y} R. I. P. (DeathCount: %d)");
    EXPECT_EQ(InfoBoxLabelTag(kTextQuickTeleportList), "tagKV_QuickTeleportList");
    EXPECT_EQ(InfoBoxLabel(kTextIllusionAdded), L"{^g}New Illusion Added!");
    EXPECT_EQ(InfoBoxLabelTag(kTextIllusionAdded), "tagKV_CinematicIllusionAdded");
    EXPECT_EQ(InfoBoxLabel(39), L"???");
    EXPECT_EQ(InfoBoxLabelTag(39), "???");
    EXPECT_EQ(InfoBoxLabelTag(0xffffffffu), "???");
    // The money label follows the mod at the time of the call; its tag is the game's.
    EXPECT_EQ(InfoBoxLabel(kTextMoney), L"Iron Bits");
    ReignOfTerrorActive = true;
    EXPECT_EQ(InfoBoxLabel(kTextMoney), L"Gold");
    EXPECT_EQ(InfoBoxLabelTag(kTextMoney), "tagMoney01");
}

TEST_F(NameTables, MissingTagTextIsTheExactPrefix) {
    // Only an exact, case-sensitive match of the 15-character prefix counts. Even "Tag not found:
    // " with nothing after it qualifies.
    EXPECT_TRUE(IsMissingTagText(L"Tag not found: tagX"));
    EXPECT_TRUE(IsMissingTagText(L"Tag not found: "));
    EXPECT_FALSE(IsMissingTagText(L"Tag not found:"));  // 14 characters
    EXPECT_FALSE(IsMissingTagText(L"tag not found: tagX"));
    EXPECT_FALSE(IsMissingTagText(L" Tag not found: tagX"));
    EXPECT_FALSE(IsMissingTagText(L""));
}

// ---- the game's localisation, scripted: texts by tag, "Tag not found: <tag>" for the others.
std::map<std::string, std::wstring> g_texts;
wchar_t g_returned[512];  // the game hands out its text in storage of its own, valid until its next call
int g_localizeCalls = 0;
alignas(16) unsigned char g_localization[0x100];

// A tag found in g_texts returns its text. Any other tag returns the marker followed by the tag
// widened character by character, so "tagX" gives L"Tag not found: tagX".
std::wstring TextOf(const char* tag) {
    const auto found = g_texts.find(tag);
    std::wstring text;
    if (found != g_texts.end()) return found->second;
    for (const char* p = tag; *p; ++p) text += static_cast<wchar_t>(*p);
    return L"Tag not found: " + text;
}
GAME::LocalizationManager* FakeInstance() { return reinterpret_cast<GAME::LocalizationManager*>(g_localization); }
const wchar_t* FakeLocalize(GAME::LocalizationManager* self, const char* tag) {
    EXPECT_EQ(self, FakeInstance());
    // Only this function counts calls, so g_localizeCalls counts LocalizeWithoutParams lookups and
    // never GetText lookups.
    ++g_localizeCalls;
    const std::wstring text = TextOf(tag);
    // The text goes into the one shared buffer, which is then terminated. Each returned pointer is
    // overwritten by the next call.
    text.copy(g_returned, sizeof g_returned / sizeof g_returned[0] - 1);
    g_returned[text.size()] = L'\0';
    return g_returned;
}
GameWString* FakeGetText(GAME::LocalizationManager* self, GameWString* result, const char* tag) {
    EXPECT_EQ(self, FakeInstance());
    // The text is constructed in place in the caller's result storage and returned through that
    // same pointer. This needs the game allocator installed in SetUp.
    return new (result) GameWString(TextOf(tag));
}

class LoadedTexts : public NameTables {
protected:
    // The allocator, the localisation functions and the call counter are set afresh for each test.
    // That way a test's count covers only its own fill.
    void SetUp() override {
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::LocalizationManager::Instance = &FakeInstance;
        host::LocalizationManager::LocalizeWithoutParams = &FakeLocalize;
        host::LocalizationManager::GetText = &FakeGetText;
        g_localizeCalls = 0;
        // Tags the game itself knows, and a few of ours.
        g_texts = {{"tagCharStatsDamageToHealth", L"Damage to Health"},
                   {"tagMoney01", L"Coins"},
                   {"tagDotCold", L"Frostbitten"},
                   {"tagKV_CombatAttributeType_Cold", L"Frost"},
                   {"tagKV_InfoBox_Kills", L"Abates"},
                   {"tagKV_InfoBox_Items", L"Tag not found:"},         // too short to stand for a missing tag
                   {"tagKV_InfoBox_Exp", L"tag not found: Exp"}};      // not the game's marker
        // Marking every cache entry "stale" lets the checks prove that the fill wrote each one.
        for (auto& name : CombatAttributeTypeNames) name = L"stale";
        for (auto& name : CombatAttributeTypePlainNames) name = L"stale";
        for (auto& text : InfoBoxTexts) text = L"stale";
    }
};

TEST_F(LoadedTexts, WithoutOurOwnTagsEveryEntryIsEnglish) {
    // "tagKV_Kelvane" is absent from g_texts here. The next test adds it, and the fill then
    // localises the entries.
    SetFlags({true, false});
    LoadCombatAndInfoBoxTexts();
    EXPECT_EQ(DamageToHealthLabel, L"Damage to Health");
    for (std::size_t t = 0; t < CombatAttributeTypeCount; ++t) {
        const auto type = static_cast<std::int32_t>(t);
        EXPECT_EQ(CombatAttributeTypeNames[t], CombatAttributeTypeDisplayName(type)) << t;
        EXPECT_EQ(CombatAttributeTypePlainNames[t], CombatAttributeTypePlainName(type)) << t;
    }
    for (std::uint32_t id = 0; id < InfoBoxTextIdCount; ++id) EXPECT_EQ(InfoBoxTexts[id], InfoBoxLabel(id)) << id;
    // Even where the game knows the tag.
    EXPECT_EQ(InfoBoxTexts[kTextMoney], L"Iron Bits");
    EXPECT_EQ(CombatAttributeTypePlainNames[5], L"Chilled");
    EXPECT_EQ(g_localizeCalls, 1);  // only the damage-to-health label
}

TEST_F(LoadedTexts, WithOurOwnTagsEachMissingEntryFallsBackToEnglish) {
    g_texts["tagKV_Kelvane"] = L"Kelvane";
    SetFlags({true, false});
    LoadCombatAndInfoBoxTexts();
    EXPECT_EQ(CombatAttributeTypeNames[5], L"Frost");
    EXPECT_EQ(CombatAttributeTypePlainNames[5], L"Frostbitten");
    EXPECT_EQ(CombatAttributeTypeNames[6], L"{^O}Fire");         // tagKV_CombatAttributeType_Fire missing
    EXPECT_EQ(CombatAttributeTypePlainNames[6], L"{^O}Fire");    // tagDotFire missing: the display name, not "Burning"
    // Type 0 stays "Unknown" even when its entry is localised.
    EXPECT_EQ(CombatAttributeTypeNames[0], L"Unknown");
    EXPECT_EQ(InfoBoxTexts[kTextMoney], L"Coins");
    EXPECT_EQ(InfoBoxTexts[kTextKills], L"Abates");
    // Texts that only resemble the marker, being too short or lower-case, are kept as the real
    // text.
    EXPECT_EQ(InfoBoxTexts[kTextItems], L"Tag not found:");
    EXPECT_EQ(InfoBoxTexts[kTextExp], L"tag not found: Exp");
    // Mem has no text in g_texts, so it falls back to its English label.
    EXPECT_EQ(InfoBoxTexts[kTextMem], L"Mem");
    EXPECT_EQ(InfoBoxTexts[kTextDeathCount], L"{^y} R. I. P. (DeathCount: %d)");
    // One lookup is made for the damage-to-health label, two per combat attribute type (name and
    // dot name) and one per info-box text.
    EXPECT_EQ(g_localizeCalls, 1 + 2 * static_cast<int>(CombatAttributeTypeCount) + static_cast<int>(InfoBoxTextIdCount));

    // The flags of the moment of the fill decide.
    g_texts.erase("tagDotCold");
    SetFlags({false, true});
    LoadCombatAndInfoBoxTexts();
    // With tagDotCold gone and colours off, the plain name falls back to the display name without
    // a colour code. Type 11 follows the mod and becomes "Magic", and the money text still comes
    // from the game's tag.
    EXPECT_EQ(CombatAttributeTypePlainNames[5], L"Cold");
    EXPECT_EQ(CombatAttributeTypeNames[11], L"Magic");
    EXPECT_EQ(InfoBoxTexts[kTextMoney], L"Coins");
}

// ---- item classes: objects whose first virtual function gives their class record.
struct FakeObject {
    // The object's first member points at a table whose first entry returns the class record.
    const void* const* vtable;
};
// This is the record ClassOf returns. SlotOfClass sets it before each lookup.
const GAME::RTTI_ClassInfo* g_record = nullptr;
const GAME::RTTI_ClassInfo* ClassOf(const void*) { return g_record; }
// The table's single entry is ClassOf, which ignores its argument and returns g_record.
const void* const kVTable[] = {reinterpret_cast<const void*>(&ClassOf)};

std::int32_t SlotOfClass(const char* name, const GAME::RTTI_ClassInfo* parent = nullptr) {
    // The record is static, so the pointer left in g_record stays valid after SlotOfClass returns.
    // Each call overwrites it with the new name and parent.
    static GAME::RTTI_ClassInfo record;
    record = GAME::RTTI_ClassInfo{nullptr, name, parent};
    g_record = &record;
    const FakeObject object{kVTable};
    return ItemClassToEquipSlot(&object);
}

TEST(ItemClassToEquipSlot, OwnClassNameOnly) {
    // Only the object's own exact, case-sensitive class name decides the slot. Unmatched names
    // give 0. A class derived from a shield also gives 0, so the parent is not consulted. A null
    // object gives 0 as well.
    EXPECT_EQ(SlotOfClass("WeaponArmor_Shield"), 8);
    EXPECT_EQ(SlotOfClass("WeaponArmor_Offhand"), 8);
    EXPECT_EQ(SlotOfClass("ArmorProtective_Head"), 1);
    EXPECT_EQ(SlotOfClass("ArmorProtective_Shoulders"), 14);
    EXPECT_EQ(SlotOfClass("ArmorJewelry_Medal"), 15);
    EXPECT_EQ(SlotOfClass("WeaponMelee_Sword2h"), 9);
    EXPECT_EQ(SlotOfClass("ArmorJewelry_Ring"), 0);
    EXPECT_EQ(SlotOfClass("armorprotective_head"), 0);
    const GAME::RTTI_ClassInfo shield{nullptr, "WeaponArmor_Shield", nullptr};
    EXPECT_EQ(SlotOfClass("WeaponArmor_ShieldDerived", &shield), 0);
    EXPECT_EQ(ItemClassToEquipSlot(nullptr), 0);
}

TEST(ActionStateName, NamesUpToDying) {
    // State 0 is "Unknown" and 18 "Dying" is the last name. State 19 and every value above it, up
    // to the all-ones value, give "Illegal".
    EXPECT_EQ(ActionStateName(0), "Unknown");
    EXPECT_EQ(ActionStateName(3), "Idle");
    EXPECT_EQ(ActionStateName(10), "TakeHit");
    EXPECT_EQ(ActionStateName(18), "Dying");
    EXPECT_EQ(ActionStateName(19), "Illegal");
    EXPECT_EQ(ActionStateName(0xffffffffu), "Illegal");
}

}  // namespace
