#include "overlay/name_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "hostapi/game/rtti_class_info.h"
#include "hostapi/host_functions.h"
#include "hostapi/object_lookup.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Filled by LoadCombatAndInfoBoxTexts straight from the game's text, with no missing-tag check.
std::wstring DamageToHealthLabel;

namespace {

// Our own tag of a combat attribute type's name.
#define KV_TYPE_TAG(word) "tagKV_CombatAttributeType_" word

// An empty view in a row means "fall back", as its fields' comments say; the name functions
// resolve that.
struct CombatAttributeRow {
    std::wstring_view display;  // with its colour code in front, where it has one
    std::wstring_view plain;    // empty: the display name without its colour code
    std::string_view nameTag;
    std::string_view plainTag;  // empty: the name tag
};

// Row 0, and the row returned for any type outside the table.
constexpr CombatAttributeRow kUnknownType{L"Unknown", {}, KV_TYPE_TAG("Unknown"), {}};
// The index of the Aether row in the table below.
constexpr std::int32_t kAetherType = 11;

// Indexed by the type number, so rows must stay in type order.
constexpr std::array<CombatAttributeRow, CombatAttributeTypeCount> kCombatAttributeRows = {{
    kUnknownType,
    {L"{^R}Physical Pierce", {}, KV_TYPE_TAG("PhysicalPierce"), {}},
    {L"{^K}Physical", L"Internal Trauma", KV_TYPE_TAG("Physical"), "tagDotPhysical"},
    {L"{^R}Pierce Ratio", {}, KV_TYPE_TAG("PierceRatio"), {}},
    {L"{^R}Pierce", {}, KV_TYPE_TAG("Pierce"), {}},
    {L"{^C}Cold", L"Chilled", KV_TYPE_TAG("Cold"), "tagDotCold"},
    {L"{^O}Fire", L"Burning", KV_TYPE_TAG("Fire"), "tagDotFire"},
    {L"{^L}Acid", L"Poisoned", KV_TYPE_TAG("Poison"), "tagDotPoison"},
    {L"{^Z}Lightning", L"Electrocuted", KV_TYPE_TAG("Lightning"), "tagDotLightning"},
    {L"{^M}Vitality", L"Vitality Decay", KV_TYPE_TAG("Life"), "tagDotVitality"},
    {L"{^P}Chaos", {}, KV_TYPE_TAG("Chaos"), "tagDotChaos"},
    {L"{^A}Aether", L"Aether", KV_TYPE_TAG("Aether"), "tagDotAether"},  // "Magic" under ReignOfTerror
    {L"Mana Burn", {}, KV_TYPE_TAG("ManaBurn"), {}},
    {L"Disruption", {}, KV_TYPE_TAG("Disruption"), {}},
    {L"Current Life %", {}, KV_TYPE_TAG("PercentCurrentLife"), {}},
    {L"{^R}Bleeding", {}, KV_TYPE_TAG("Bleeding"), {}},
    {L"Total Speed", {}, KV_TYPE_TAG("TotalSpeed"), {}},
    {L"Attack Speed", {}, KV_TYPE_TAG("AttackSpeed"), "tagDotAttackSpeed"},
    {L"Cast Speed", {}, KV_TYPE_TAG("SpellCastSpeed"), "tagDotCastSpeed"},
    {L"Run Speed", {}, KV_TYPE_TAG("RunSpeed"), "tagDotRunSpeed"},
    {L"{^E}Life Leech", {}, KV_TYPE_TAG("LifeLeach"), "tagDotLifeLeech"},
    {L"Energy Leech ", {}, KV_TYPE_TAG("ManaLeach"), "tagDotManaLeech"},
    {L"Offensive Ability", {}, KV_TYPE_TAG("OffensiveAbility"), "tagDotOffensiveAbility"},
    {L"Defensive Ability", {}, KV_TYPE_TAG("DefensiveAbility"), "tagDotDefensiveAbility"},
    {L"Offensive Reduction", {}, KV_TYPE_TAG("OffensiveReduction"), {}},
    {L"Defensive Reduction", {}, KV_TYPE_TAG("DefensiveReduction"), {}},
    {L"Melee Fumble", {}, KV_TYPE_TAG("Fumble"), "tagDotFumble"},
    {L"Impaired Aim", {}, KV_TYPE_TAG("ProjectileFumble"), "tagDotRangedFumble"},
    {L"Total Damage %", {}, KV_TYPE_TAG("TotalDamageReductionPercent"), {}},
    {L"Total Damage", {}, KV_TYPE_TAG("TotalDamageReductionAbsolute"), "tagDotTotalDamageReduction"},
    {L"Physical Damage %", {}, KV_TYPE_TAG("PhysicalDamageReductionPercent"), "tagDotPhysicalDamageReduction"},
    {L"Elemental Damage %", {}, KV_TYPE_TAG("ElementalDamageReductionPercent"), "tagDotElementalDamageReduction"},
    {L"Total Resist %", {}, KV_TYPE_TAG("TotalResistanceReductionPercent"), "tagDotTotalResistReduction"},
    {L"Total Resist", {}, KV_TYPE_TAG("TotalResistanceReductionAbsolute"), "tagDotTotalResistReduction"},
    {L"Physical Damage %", {}, KV_TYPE_TAG("TotalResistanceReductionPercent"), "tagDotPhysicalResistReduction"},
    {L"Physical Damage", {}, KV_TYPE_TAG("PhysicalResistanceReductionAbsolute"), "tagDotPhysicalResistReduction"},
    {L"Elemental Resist %", {}, KV_TYPE_TAG("ElementalResistanceReductionPercent"), "tagDotElementalResistReduction"},
    {L"Elemental Resist", {}, KV_TYPE_TAG("ElementalResistanceReductionAbsolute"), "tagDotElementalResistReduction"},
    {L"Absorption Protection", {}, KV_TYPE_TAG("AbsorptionProtection"), {}},
    {L"Absorption", {}, KV_TYPE_TAG("Absorption"), {}},
    {L"Protection", {}, KV_TYPE_TAG("Protection"), {}},
    {L"Armor Rating", {}, KV_TYPE_TAG("ArmorRating"), {}},
    {L"Stunned", {}, KV_TYPE_TAG("Stun"), "tagDotStun"},
    {L"Asleep", {}, KV_TYPE_TAG("Sleep"), "tagDotSleep"},
    {L"Trapped", {}, KV_TYPE_TAG("Trap"), "tagDotTrap"},
    {L"Frozen", {}, KV_TYPE_TAG("Freeze"), "tagDotFreeze"},
    {L"Petrified", {}, KV_TYPE_TAG("Petrify"), "tagDotPetrify"},
    {L"Immobilize", {}, KV_TYPE_TAG("Immobilize"), {}},
    {L"Knockdown", {}, KV_TYPE_TAG("Knockdown"), {}},
    {L"Take Hit", {}, KV_TYPE_TAG("TakeHit"), {}},
    {L"Taunt", {}, KV_TYPE_TAG("Taunt"), {}},
    {L"Convert", {}, KV_TYPE_TAG("Convert"), {}},
    {L"Fear", {}, KV_TYPE_TAG("Fear"), {}},
    {L"Confusion", {}, KV_TYPE_TAG("Confusion"), {}},
    {L"Block Modifier", {}, KV_TYPE_TAG("BlockModifier"), {}},
    {L"BlockAmount Modifier", {}, KV_TYPE_TAG("BlockAmountModifier"), {}},
    {L"Reflect", {}, KV_TYPE_TAG("Reflect"), {}},
    {L"Elemental Group", {}, KV_TYPE_TAG("ElementalGroup"), {}},
    {L"Total Damage Modifier", {}, KV_TYPE_TAG("TotalDamageModifier"), {}},
    {L"CritDamage Modifier", {}, KV_TYPE_TAG("CritDamageModifier"), {}},
    {L"Damage Multiplier", {}, KV_TYPE_TAG("DamageMultiplier"), {}},
    {L"Mana Burn Ratio", {}, KV_TYPE_TAG("ManaBurnRatio"), {}},
    {L"Reflection Resist %", {}, KV_TYPE_TAG("PercentReflectionResistance"), {}},
    {L"AllDefenceCap", {}, KV_TYPE_TAG("AllDefenseCap"), {}},
    kUnknownType,
    {L"{^K}InternalTrauma", {}, "tagCharStatsDurInternalTrauma", {}},
    {L"{^C}FrostBurn", {}, "tagCharStatsDurFrostburn", {}},
    {L"{^O}Burn", {}, "tagCharStatsDurBurn", {}},
    {L"{^L}Poison", L"PoisonDot", "tagCharStatsDurPoison", {}},
    {L"{^Z}Electrocute", {}, "tagCharStatsDurElectrocute", {}},
    {L"{^R}Bleeding", {}, "tagCharStatsDurBleeding", {}},
    {L"VitalityDecay", {}, "tagCharStatsDurVitalityDecay", {}},
    {L"LifeLeechDot", {}, "tagCharStatsDurLifeLeech", {}},
    {L"ElementalBlaze", {}, "DamageDurationElemental", {}},
}};

#undef KV_TYPE_TAG

// A label's English text and its localization tag.
struct InfoBoxRow {
    std::wstring_view label;
    std::string_view tag;
};

// Indexed by InfoBoxTextId, so rows must follow the ids' order; the money row is the one
// kTextMoney picks.
constexpr std::array<InfoBoxRow, InfoBoxTextIdCount> kInfoBoxRows = {{
    {L"Mem", "tagKV_InfoBox_Mem"},
    {L"{^y}Speed", "tagKV_InfoBox_GameSpeed"},
    {L"Kills", "tagKV_InfoBox_Kills"},
    {L"Items", "tagKV_InfoBox_Items"},
    {L"Iron Bits", "tagMoney01"},  // "Gold" under ReignOfTerror
    {L"Exp", "tagKV_InfoBox_Exp"},
    {L"Exp/Min", "tagKV_InfoBox_ExpMin"},
    {L"LvlUp", "tagKV_InfoBox_ExpLevelUp"},
    {L"Dealt DPS", "tagKV_InfoBox_DealtDPS"},
    {L"Avg. Dealt DPS", "tagKV_InfoBox_AvgDealtDPS"},
    {L"Targets", "tagKV_InfoBox_Targets"},
    {L"Incoming DPS", "tagKV_InfoBox_IncomingDPS"},
    {L"Pets DPS", "tagKV_InfoBox_PetsDPS"},
    {L"Health Potions", "tagKV_InfoBox_HealthPotions"},
    {L"Energy Potions", "tagKV_InfoBox_EnergyPotions"},
    {L"% Reduction", "tagKV_InfoBox_DebuffReductionPercent"},
    {L"Reduction", "tagKV_InfoBox_DebuffReductionAbsolut"},
    {L"% Chance to Miss", "tagKV_InfoBox_DebuffChanceToMiss"},
    {L"DPS", "tagKV_InfoBox_DebuffDPS"},
    {L"{^r}* Please close the Configurator! *", "tagKV_InfoBox_Close"},
    {L"{^r}* Dropped loot is hidden! (key: {%c})", "tagKV_InfoBox_ItemsHidden"},
    {L"Rare Item Looted!", "tagKV_FloatingText_RareItemLooted"},
    {L"Crucible Random Map (default)", "tagKV_CrucibleMap_Random"},
    {L"Teleport Location", "tagKV_QuickTeleportLocation"},
    {L"Quick Teleport List", "tagKV_QuickTeleportList"},
    {L"Hero Debuff:", "tagKV_HeroDebuff"},
    {L"Prefix Search disabled!", "tagKV_PrefixSearchDisabled"},
    {L"Suffix Search disabled!", "tagKV_SuffixSearchDisabled"},
    {L"{^r}! You Are Dead !", "tagKV_CinematicDeathMsg1"},
    {L"{^y} R. I. P.", "tagKV_CinematicDeathMsg2"},
    {L"{^y} R. I. P. (DeathCount: %d)", "tagKV_CinematicDeathMsg3"},
    {L"{^y} Statistic Infobox enabled!", "tagKV_CinematicInfoBoxEnabled"},
    {L"{^y} Statistic Infobox disabled!", "tagKV_CinematicInfoBoxDisabled"},
    {L"{^y}!! Nemesis Alert !!", "tagKV_CinematicNemesisAlert"},
    {L"{^r}!! You can't teleport yet !!", "tagKV_CinematicCantTeleport"},
    {L"{^y}Prefix Found!", "tagKV_CinematicPrefixFound"},
    {L"{^y}Suffix Found!", "tagKV_CinematicSuffixFound"},
    {L"{^y}Prefix & Suffix Found!", "tagKV_CinematicPrefixSuffixFound"},
    {L"{^g}New Illusion Added!", "tagKV_CinematicIllusionAdded"},
}};

// The game's text for a tag it does not know begins with this.
constexpr std::wstring_view kMissingTagPrefix = L"Tag not found: ";
// The colour code is taken as exactly four characters; a longer code would not be stripped.
constexpr std::size_t kColourCodeLength = 4;  // "{^R}"

// Negative types and types past the end both give the unknown row.
const CombatAttributeRow& RowOf(std::int32_t type) noexcept {
    if (type < 0 || static_cast<std::size_t>(type) >= kCombatAttributeRows.size()) return kUnknownType;
    return kCombatAttributeRows[static_cast<std::size_t>(type)];
}

bool ReignOfTerror() noexcept { return Relaxed(ReignOfTerrorActive); }

// Strips a leading "{^x}" whatever x is: "{^R}Pierce" becomes "Pierce", while "Mana Burn" and
// texts shorter than four characters stay as they are.
std::wstring_view WithoutColourCode(std::wstring_view text) noexcept {
    const bool coloured = text.size() >= kColourCodeLength && text[0] == L'{' && text[1] == L'^' && text[3] == L'}';
    return coloured ? text.substr(kColourCodeLength) : text;
}

// A localized text as a view; the game never gives null, but an empty text is the safe reading of one.
std::wstring_view Text(const wchar_t* text) noexcept { return text != nullptr ? std::wstring_view(text) : L""; }

// The localized text of `tag`, or `fallback` when the tag is missing.
void LocalizeOr(GAME::LocalizationManager* localization, std::string_view tag, std::wstring_view fallback,
                std::wstring& out) {
    // A text starting with the missing-tag prefix is replaced by the fallback.
    const std::wstring_view text = LocalizeTag(localization, tag);
    out.assign(IsMissingTagText(text) ? fallback : text);
}

// Item classes that fit an equipment slot, sorted by name for the lookup.
struct ClassSlot {
    std::string_view className;
    std::int32_t slot;
};
// Must stay sorted by class name for the lower_bound lookup; the static_asserts check both the
// order and the count.
constexpr ClassSlot kClassSlots[] = {
    {"ArmorJewelry_Medal", 15},    {"ArmorProtective_Chest", 3},  {"ArmorProtective_Feet", 5},
    {"ArmorProtective_Hands", 7},  {"ArmorProtective_Head", 1},   {"ArmorProtective_Legs", 4},
    {"ArmorProtective_Shoulders", 14}, {"WeaponArmor_Offhand", 8}, {"WeaponArmor_Shield", 8},
    {"WeaponHunting_Ranged1h", 9}, {"WeaponHunting_Ranged2h", 9}, {"WeaponHunting_Spear", 9},
    {"WeaponMagical_Staff", 9},    {"WeaponMelee_Axe", 9},        {"WeaponMelee_Axe2h", 9},
    {"WeaponMelee_Dagger", 9},     {"WeaponMelee_Mace", 9},       {"WeaponMelee_Mace2h", 9},
    {"WeaponMelee_Scepter", 9},    {"WeaponMelee_Sword", 9},      {"WeaponMelee_Sword2h", 9},
};
static_assert(std::size(kClassSlots) == 21);
static_assert(std::is_sorted(std::begin(kClassSlots), std::end(kClassSlots),
                             [](const ClassSlot& a, const ClassSlot& b) { return a.className < b.className; }));

// Indexed by the action state number.
constexpr std::string_view kActionStateNames[] = {
    "Unknown", "Forced Stop", "Play Animation", "Idle", "Fidget", "Move", "Walk", "Attack", "Stun", "Knockdown",
    "TakeHit", "Sleep", "Immobilize", "Trap", "Pickup", "Chat", "LookAt", "Fall", "Dying",
};

}  // namespace

std::wstring_view CombatAttributeTypeDisplayName(std::int32_t type) noexcept {
    // Under ReignOfTerror, Aether shows as "Magic" whatever ColoredDamagetypes says.
    if (type == kAetherType && ReignOfTerror()) return L"Magic";
    const std::wstring_view display = RowOf(type).display;
    // The colour code is kept only while ColoredDamagetypes is on.
    return ColoredDamagetypes ? display : WithoutColourCode(display);
}

std::wstring_view CombatAttributeTypePlainName(std::int32_t type) noexcept {
    if (type == kAetherType && ReignOfTerror()) return L"Magic";
    const CombatAttributeRow& row = RowOf(type);
    // The row's plain name when it has one, else the display name without its code: type 6 gives
    // "Burning", type 1 "Physical Pierce".
    return row.plain.empty() ? WithoutColourCode(row.display) : row.plain;
}

std::string_view CombatAttributeTypeTag(std::int32_t type) noexcept {
    // Under ReignOfTerror, Aether takes the game's own qualifying-damage tag instead of ours.
    if (type == kAetherType && ReignOfTerror()) return "tagQualifyingDamageAether";
    return RowOf(type).nameTag;
}

std::string_view CombatAttributeTypeDotTag(std::int32_t type) noexcept {
    const CombatAttributeRow& row = RowOf(type);
    // The plain-name tag, falling back to the name tag when the row has none.
    return row.plainTag.empty() ? row.nameTag : row.plainTag;
}

std::wstring_view InfoBoxLabel(std::uint32_t id) noexcept {
    if (id >= kInfoBoxRows.size()) return L"???";
    // Under ReignOfTerror the money label reads "Gold".
    if (id == kTextMoney && ReignOfTerror()) return L"Gold";
    return kInfoBoxRows[id].label;
}

std::string_view InfoBoxLabelTag(std::uint32_t id) noexcept {
    return id < kInfoBoxRows.size() ? kInfoBoxRows[id].tag : "???";
}

// Only the prefix is checked, so any text that begins with it counts as missing.
bool IsMissingTagText(std::wstring_view text) noexcept { return text.starts_with(kMissingTagPrefix); }

std::wstring_view LocalizeTag(GAME::LocalizationManager* localization, std::string_view tag) {
    // With no localization manager the result is an empty view.
    if (localization == nullptr) return {};
    // tag.data() is read as a C string, so the view must end where a terminator follows, as every
    // view built from a string literal here does.
    return Text(host::LocalizationManager::LocalizeWithoutParams(localization, tag.data()));
}

// Copies every name into the shared tables. Display names are resolved here with the flags' values
// at this moment, so a later change of ColoredDamagetypes or ReignOfTerrorActive shows only after
// the next call.
void LoadCombatAndInfoBoxTexts() {
    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    DamageToHealthLabel.assign(LocalizeTag(localization, "tagCharStatsDamageToHealth"));

    GameWString probe;
    // One probe tag decides for all texts: when "tagKV_Kelvane" is missing, the game is taken to
    // lack all of our tags.
    if (localization != nullptr) host::LocalizationManager::GetText(localization, &probe, "tagKV_Kelvane");
    if (localization == nullptr || IsMissingTagText(probe.view())) {
        // Our own tags are not in the game: English throughout, even where the game knows a tag.
        for (std::size_t type = 0; type < CombatAttributeTypeCount; ++type) {
            const auto t = static_cast<std::int32_t>(type);
            CombatAttributeTypeNames[type].assign(CombatAttributeTypeDisplayName(t));
            CombatAttributeTypePlainNames[type].assign(CombatAttributeTypePlainName(t));
        }
        for (std::uint32_t id = 0; id < InfoBoxTextIdCount; ++id) InfoBoxTexts[id].assign(InfoBoxLabel(id));
        return;
    }
    for (std::size_t type = 0; type < CombatAttributeTypeCount; ++type) {
        const auto t = static_cast<std::int32_t>(type);
        // A missing plain-name tag falls back to the display name, colour code and all.
        LocalizeOr(localization, CombatAttributeTypeTag(t), CombatAttributeTypeDisplayName(t),
                   CombatAttributeTypeNames[type]);
        LocalizeOr(localization, CombatAttributeTypeDotTag(t), CombatAttributeTypeDisplayName(t),
                   CombatAttributeTypePlainNames[type]);
    }
    // Each label is localized, or kept in English when its tag is missing.
    for (std::uint32_t id = 0; id < InfoBoxTextIdCount; ++id)
        LocalizeOr(localization, InfoBoxLabelTag(id), InfoBoxLabel(id), InfoBoxTexts[id]);
}

// The object's class name picks the slot; an object without class info, or a class not in the
// table, gives 0. "WeaponMelee_Sword" gives 9.
std::int32_t ItemClassToEquipSlot(const void* object) noexcept {
    const GAME::RTTI_ClassInfo* record = GetClassInfo(object);
    if (record == nullptr) return 0;
    const std::string_view name = record->name;
    const auto* found = std::lower_bound(std::begin(kClassSlots), std::end(kClassSlots), name,
                                         [](const ClassSlot& row, std::string_view key) { return row.className < key; });
    return found != std::end(kClassSlots) && found->className == name ? found->slot : 0;
}

std::string_view ActionStateName(std::uint32_t state) noexcept {
    // 19 names: state 18 gives "Dying", and anything from 19 up gives "Illegal".
    return state < std::size(kActionStateNames) ? kActionStateNames[state] : "Illegal";
}
