// Fixed texts and vocabulary tables. All of them are constant-initialised (they sit in
// the image's read-only data), so they hold their full contents before any static
// initialiser or the entry point runs and never change.
//
// Every narrow and wide view here points at a zero-terminated text, so .data() can be
// handed to C and Win32 functions directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// --- constant texts -------------------------------------------------------------------

inline constexpr std::string_view HalloweenHatRecord = "records/items/Halloween_Hat.dbr";
inline constexpr std::string_view LevelUpSoundRecord = "records/sounds/ui/spak_playerlevelup.dbr";
inline constexpr std::string_view WhitespaceChars = " \t\n\v\f\r";

inline constexpr std::wstring_view CloudSaveWarningText =
    L"WARNING: CLOUD SAVE ENABLED!\n{^s}Please consider to {^o}disable{^s} it in the OPTIONS\n menu when using Kelvane!";
inline constexpr std::wstring_view QuestLoadErrorText = L"Can't load Quests!";
inline constexpr std::wstring_view InvalidClassNameText = L"Invalid Player Class Name!";
inline constexpr std::wstring_view LanguageLabel = L"Language: ";
inline constexpr std::wstring_view CorruptCharWarning1 = L"To prevent a corrupted char";
inline constexpr std::wstring_view CorruptCharWarning2 = L"exit the game immediately!";
inline constexpr std::wstring_view CorruptCharWarning3 = L"Press {^r}\"ALT+F4\" {^w}NOW!";

// The content mods Kelvane knows by name, indexes of KnownModNames.
enum class KnownMod : std::uint8_t { Dravenmoor, Dom, ReignOfTerror, Minveil, PathOfAshvale, None };
inline constexpr std::array<std::string_view, 5> KnownModNames = {
    "Dravenmoor", "Dom", "ReignOfTerror", "Minveil", "PathOfAshvale"};

// The known mod `name` is, in any mix of upper and lower case; None for any other name.
KnownMod FindKnownMod(std::string_view name) noexcept;

// --- vocabulary tables ----------------------------------------------------------------

// Localisation tags of item prefixes and suffixes, in the order the settings window lists them.
extern const std::array<std::string_view, 215> PrefixAffixTags;
extern const std::array<std::string_view, 233> SuffixAffixTags;

// Name tags of hero monsters.
extern const std::array<std::string_view, 18> HeroMonsterTags;

// Record paths of the seasonal bosses and of the boss and quest proxies. The proxy list
// names one path twice on purpose: it weighs the random pick.
extern const std::array<std::string_view, 57> SeasonalBossRecords;
extern const std::array<std::string_view, 31> BossQuestProxyRecords;

// A description text and the game's two-character colour code for it.
struct DamageTypeColor {
    std::wstring_view text;
    std::wstring_view code;
};
extern const std::array<DamageTypeColor, 69> DamageTypeColorCodes;

// --- name arrays filled at run time by their owners -------------------------------------

inline constexpr std::size_t CombatAttributeTypeCount = 74;
inline constexpr std::size_t InfoBoxTextIdCount = 39;

// Indexed by CombatAttributeType and InfoBoxTextId. Empty until the session setup fills them.
extern std::array<std::wstring, CombatAttributeTypeCount> CombatAttributeTypeNames;
extern std::array<std::wstring, CombatAttributeTypeCount> CombatAttributeTypePlainNames;
extern std::array<std::wstring, InfoBoxTextIdCount> InfoBoxTexts;
