// The names of the combat attribute types and the labels and messages of the info boxes: the built-in English
// texts with the localisation tags behind them, and the caches of their localized texts that each session's first
// frame fills. Also the equipment slot of an item's class and the names of the action states.
//
// Settings read: ColoredDamagetypes. Flags read: ReignOfTerrorActive.
//
// Every view returned here points at a constant, zero-terminated text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hostapi/game_types.h"

// Ids of the info-box labels and on-screen messages (`InfoBoxTextIdCount` of them), indexes of `InfoBoxTexts`.
enum InfoBoxTextId : std::uint32_t {
    kTextMem,
    kTextGameSpeed,
    kTextKills,
    kTextItems,
    kTextMoney,
    kTextExp,
    kTextExpPerMin,
    kTextLevelUp,
    kTextDealtDps,
    kTextAvgDealtDps,
    kTextTargets,
    kTextIncomingDps,
    kTextPetsDps,
    kTextHealthPotions,
    kTextEnergyPotions,
    kTextDebuffReductionPercent,
    kTextDebuffReduction,
    kTextDebuffChanceToMiss,
    kTextDebuffDps,
    kTextCloseConfigurator,
    kTextItemsHidden,          // holds "{%c}"
    kTextRareItemLooted,
    kTextCrucibleRandomMap,
    kTextTeleportLocation,
    kTextQuickTeleportList,
    kTextHeroDebuff,
    kTextPrefixSearchDisabled,
    kTextSuffixSearchDisabled,
    kTextDeathTitle,
    kTextDeathHardcore,
    kTextDeathCount,           // holds "%d"
    kTextInfoBoxEnabled,
    kTextInfoBoxDisabled,
    kTextNemesisAlert,
    kTextCannotTeleport,
    kTextPrefixFound,
    kTextSuffixFound,
    kTextPrefixSuffixFound,
    kTextIllusionAdded,
};

// English names; "Unknown" for 0, 64 and anything outside 1..73. The display name carries its colour code in
// front while `ColoredDamagetypes` is on; type 11 reads "Magic" while `ReignOfTerrorActive` is set.
std::wstring_view CombatAttributeTypeDisplayName(std::int32_t type) noexcept;
std::wstring_view CombatAttributeTypePlainName(std::int32_t type) noexcept;
// The localisation tags of the display name and of the plain name; "tagKV_CombatAttributeType_Unknown" for 0, 64
// and anything outside 1..73.
std::string_view CombatAttributeTypeTag(std::int32_t type) noexcept;
std::string_view CombatAttributeTypeDotTag(std::int32_t type) noexcept;

// The English label of an id and its tag; "???" for an id past the table. Label 4 follows
// `ReignOfTerrorActive` at the time of the call.
std::wstring_view InfoBoxLabel(std::uint32_t id) noexcept;
std::string_view InfoBoxLabelTag(std::uint32_t id) noexcept;

// The localized text of the game's "tagCharStatsDamageToHealth".
extern std::wstring DamageToHealthLabel;

// A localized text that stands for a missing tag: it begins with "Tag not found: " exactly.
bool IsMissingTagText(std::wstring_view text) noexcept;

// The game's text of `tag`, one of our constant, zero-terminated tags; valid until the next call into the game's
// localisation. Empty without a localization manager.
std::wstring_view LocalizeTag(GAME::LocalizationManager* localization, std::string_view tag);

// Fills DamageToHealthLabel and the caches CombatAttributeTypeNames, CombatAttributeTypePlainNames and
// InfoBoxTexts (startup/constants.h) from the game's localisation, falling back to the English text per entry;
// all English while the game lacks our own tags or its localization manager. Game's main thread.
void LoadCombatAndInfoBoxTexts();

// The equipment slot (a game Item_Type) of an item's own class, by its exact class name; 0 for a null object
// and for a class without a slot.
std::int32_t ItemClassToEquipSlot(const void* object) noexcept;

// The name of a game action state; "Illegal" past the table.
std::string_view ActionStateName(std::uint32_t state) noexcept;
