// Item tooltips. The game builds a tooltip as a list of lines; these replacements let the game's own builder run,
// then edit the finished list in place: damage-type and attribute words get their colours, items get a line of
// extended information and blueprint ingredients their icons, the name line its colours, ranged weapons their
// piercing chance, and one seasonal item its lines. Nothing is ever removed from the game's list.
//
// Settings read: ColoredItemStats, ExtendedItemInfo, ShowIngredientsAsImage (and the date flags IsHalloween,
// IsYear2021).
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"
#include "hostapi/host_functions.h"

using TooltipLines = mem::vector<GAME::GameTextLine>;

// Text classes of the lines read or written here.
namespace text_class {
inline constexpr std::int32_t kNameLine = 2;  // 2 + the item's whole-item classification (0 to 4)
inline constexpr std::int32_t kPiercing = 16;
inline constexpr std::int32_t kAttackLine = 19;  // the piercing line goes after the first of these
inline constexpr std::int32_t kIngredientA = 58;
inline constexpr std::int32_t kIngredientB = 59;
inline constexpr std::int32_t kExtendedInfo = 77;
}  // namespace text_class

// Puts each damage-type and attribute word of the stat lines behind its colour code: the first occurrence of
// each word, in table order, gets the code inserted in front of it, or replaces a code already standing there.
void ColorizeItemStatLines(TooltipLines& lines) noexcept;

// What kind of item AddExtendedItemInfo is given.
enum class ExtendedItemKind { Equipment = 0, Artifact = 11, Blueprint = 12 };

// The line of the item's id, seed, record file and sell value (setting ExtendedItemInfo), and for a blueprint the
// icons of its ingredients (setting ShowIngredientsAsImage). Only for lists of more than two lines.
void AddExtendedItemInfo(const GAME::Item* item, TooltipLines& lines, ExtendedItemKind kind) noexcept;

// The sell value shown for a cost: round(2 * cost / 100), in single precision as the game shows it.
std::int32_t SellValue(std::int32_t cost) noexcept;

// Replacements of the game's builders; each calls the game's own first.
void Hook_GameEngine_GenerateUISkillText(TooltipLines& lines) noexcept;
void Hook_ItemEquipment_GetUIDisplayText(const GAME::ItemEquipment* self, TooltipLines& lines) noexcept;
void Hook_ItemArtifact_GetUIDisplayText(const GAME::ItemArtifact* self, TooltipLines& lines) noexcept;
void Hook_ItemArtifactFormula_GetUIDisplayText(const GAME::ItemArtifactFormula* self, TooltipLines& lines) noexcept;
void Hook_Item_GetUIDisplayText(const GAME::Item* self, TooltipLines& lines) noexcept;
void Hook_Weapon_CreateUIAttributeText(const GAME::Weapon* self, TooltipLines& lines) noexcept;
GameWString* Hook_Weapon_GetGameDescription(GAME::Weapon* self, GameWString* result, bool a, bool b) noexcept;
GameWString* Hook_Armor_GetGameDescription(GAME::Armor* self, GameWString* result, bool a, bool b) noexcept;

// ColorizeItemStatLines while ColoredItemStats is on (the settings window may switch it off after start-up).
void ColorizeItemStatLinesWhenOn(TooltipLines& lines) noexcept;

// The builders whose lines only get their stat words coloured, one replacement per game function.
template <class Builder, void (*&Original)(const Builder*, TooltipLines&)>
void Hook_ColorStatLines(const Builder* self, TooltipLines& lines) noexcept {
    Original(self, lines);
    ColorizeItemStatLinesWhenOn(lines);
}
