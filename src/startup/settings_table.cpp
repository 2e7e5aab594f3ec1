/*
 * Defines every settings global and builds, at compile time, the one table that ties each
 * (section, key) to its global, kind, default, correction and PowerOff value. Small constexpr
 * helpers turn a short call into a full SettingKey row. kKeys lists the plain keys, and BuildTable
 * appends the health-bar rows, expanded from kBarSections and kBarColors, and then the two
 * CrucibleMod rows. The table is constant-initialised, so it is complete before any dynamic
 * initialisation runs. A single dynamic initialiser then copies each colour row's default text
 * into its global, and SettingKeys hands the finished table out in read order.
 */
#include "startup/settings_table.h"

#include <array>

// The globals live beside the table so that the colour codes get their first value after they exist.

RelaxedAtomic<bool> UseHoverlookDll;
RelaxedAtomic<bool> HideCloudSavingWarning;
RelaxedAtomic<bool> AutoPickup;
RelaxedAtomic<bool> AutoPickupRareItems;
RelaxedAtomic<bool> PowerOff;
RelaxedAtomic<bool> AutoPickupOnly;
RelaxedAtomic<bool> NullificationNotify;
RelaxedAtomic<bool> SetCPUAffinity;
RelaxedAtomic<int> SearchPrefixIndex;
RelaxedAtomic<int> SearchSuffixIndex;
RelaxedAtomic<bool> AffixNotificationAND;
// Filled by an Hour row: it is read and written as a whole number but held here as a float hour.
// Its row makes PowerOff force it to zero.
RelaxedAtomic<float> TimeOfDay;
// Its row writes it with 3 decimals instead of the usual 6, so 1.25 is written as "1.250".
RelaxedAtomic<float> GameSpeed;
RelaxedAtomic<bool> SaveGameLog;
RelaxedAtomic<bool> CombatLogConsole;
RelaxedAtomic<bool> SaveCSV;
RelaxedAtomic<bool> PlayerDeathScreenShot;
RelaxedAtomic<bool> NewIllusionAlert;
RelaxedAtomic<bool> NewIllusionMarker;
RelaxedAtomic<bool> MIPlus_Marker;
RelaxedAtomic<bool> MIPlusPlus_Marker;
RelaxedAtomic<bool> BPItems_Marker;
RelaxedAtomic<bool> DoubleRare_Marker;
RelaxedAtomic<bool> ExtendedItemInfo;
RelaxedAtomic<bool> ShowIngredientsAsImage;
RelaxedAtomic<bool> AdjustOrnMainMenu;
RelaxedAtomic<bool> ShowItemSkills;
RelaxedAtomic<bool> ShowInactiveItemSkills;
RelaxedAtomic<bool> ShowDevotionSkills;
RelaxedAtomic<bool> ShowInactiveDevotionSkills;
RelaxedAtomic<bool> AutoSpawnPets;
RelaxedAtomic<bool> MainMenuZoom;
RelaxedAtomic<bool> ShowKills;
RelaxedAtomic<bool> ShowItems;
RelaxedAtomic<bool> ShowExperienceReceived;
RelaxedAtomic<bool> ShowOADA;
RelaxedAtomic<bool> ShowTimeToLevelUp;
RelaxedAtomic<bool> ShowExpPerMin;
RelaxedAtomic<bool> ShowDetailedDPS;
RelaxedAtomic<int> AvgDamageMeasurement;
// Each ColorCode in this file gets its default escape text from kColorCodesSet below. Because that
// initialiser is defined later in the same file, it runs after these globals are constructed.
ColorCode ShowDetailedDPS_fontColor;
ColorCode ShowDetailedDPSTotal_fontColor;
ColorCode ShowDetailedDPSHighest_fontColor;
RelaxedAtomic<bool> ShowDetailedDPSPets;
ColorCode ShowDetailedDPSPets_fontColor;
ColorCode ShowDetailedDPSPetsTotal_fontColor;
ColorCode ShowDetailedDPSPetsHighest_fontColor;
RelaxedAtomic<bool> ShowDetailedIncomingDamage;
RelaxedAtomic<bool> AccentuateIncomingDamageType;
ColorCode ShowDetailedIncomingDamage_fontColor;
ColorCode ShowDetailedIncomingDamageTotal_fontColor;
ColorCode ShowDetailedIncomingDamageHighest_fontColor;
RelaxedAtomic<bool> HideFloatingCombatAttr;
RelaxedAtomic<bool> HideFumble;
RelaxedAtomic<bool> HidePoisonBleeding;
RelaxedAtomic<float> CombatAttrFloatingScale;
RelaxedAtomic<bool> ShowBuffs;
RelaxedAtomic<bool> ShowOnlyTempBuffs;
RelaxedAtomic<bool> SummonSkillsAreTempBuffs;
RelaxedAtomic<bool> ShowDebuffs;
RelaxedAtomic<bool> ShowSkillsCooldown;
RelaxedAtomic<bool> ShowItemSkillsCooldown;
RelaxedAtomic<float> SkillsCooldownThreshold;
RelaxedAtomic<bool> NemesisAlert;
RelaxedAtomic<bool> ShowMonsterValues;
RelaxedAtomic<bool> ShowPlayerValues;
RelaxedAtomic<bool> ShowMultiPlayerValues;
RelaxedAtomic<bool> HidePets;
RelaxedAtomic<bool> MPHidePets;
RelaxedAtomic<bool> HealthValuesOneRow;
RelaxedAtomic<bool> HealthValuesHidePercent;
RelaxedAtomic<bool> HealthHideValues;
RelaxedAtomic<bool> HealthHideNames;
RelaxedAtomic<bool> HealthColorTrafficLights;
RelaxedAtomic<bool> MonsterHealthValuesOneRow;
RelaxedAtomic<bool> MonsterHealthValuesHidePercent;
RelaxedAtomic<bool> MonsterHealthHideValues;
RelaxedAtomic<bool> MonsterHealthHideNames;
RelaxedAtomic<bool> AlwaysShowBossName;
RelaxedAtomic<bool> AlwaysShowArcaneMonster;
RelaxedAtomic<bool> AlwaysShowBossHealthPercent;
RelaxedAtomic<bool> AlwaysShowHeroPlusMonster;
RelaxedAtomic<bool> HealthValuesUseSingleColor;
RelaxedAtomic<bool> MonsterHealthColorTrafficLights;
RelaxedAtomic<bool> DisplayMonsterAlternateMode;
RelaxedAtomic<bool> AutoPickupLore;
RelaxedAtomic<bool> AutoPickupBP;
RelaxedAtomic<float> AutoPickupRadius;
RelaxedAtomic<float> PotionConstitutionMin;
RelaxedAtomic<int> MonsterClassificationFilter;
ColorCode PlayerColorCode;
ColorCode MPColorCode;
RelaxedAtomic<bool> ShowPotionCD;
ColorCode HealthPotionCDColorCode;
ColorCode EnergyPotionCDColorCode;
ColorCode BuffsColorCode;
ColorCode DeBuffsColorCode;
ColorCode SkillsCooldownColorCode;
ColorCode ItemSkillsCooldownColorCode;
RelaxedAtomic<bool> InfoBoxAlignRight;
RelaxedAtomic<int> InfoBoxPosX;
RelaxedAtomic<int> InfoBoxPosY;
RelaxedAtomic<int> InfoBoxFontSize;
// Only its A channel has a row ("InfoBoxBackGround.A"). No other member of it is read or written
// through the table.
AlphaOnly InfoBoxBackGround;
RelaxedAtomic<bool> Use2InfoBoxes;
RelaxedAtomic<bool> ShowMainMenuGimmick;
RelaxedAtomic<bool> ShowBleakerDifficulty;
RelaxedAtomic<bool> CollapseDealtDpsList;
RelaxedAtomic<bool> CollapsePetsDpsList;
RelaxedAtomic<bool> CollapseIncomingDpsList;
RelaxedAtomic<int> PotionMaxStackSize;
RelaxedAtomic<bool> InfoBox2AlignRight;
RelaxedAtomic<int> InfoBox2PosX;
RelaxedAtomic<int> InfoBox2PosY;
RelaxedAtomic<int> InfoBox2FontSize;
AlphaOnly InfoBox2BackGround;
RelaxedAtomic<int> NamesFontSize;
RelaxedAtomic<bool> HideHealthBars;
RelaxedAtomic<bool> DisableFloatingText;
RelaxedAtomic<bool> HeroDebuffIcons;
RelaxedAtomic<bool> HeroDebuffIconsInTextform;
RelaxedAtomic<float> HeroDebuffIconsScale;
RelaxedAtomic<bool> ShowDeathMessage;
RelaxedAtomic<bool> LootBeam;
RelaxedAtomic<bool> DroppedLegendarySfxNotification;
RelaxedAtomic<bool> DroppedDoubleRareSfxNotification;
RelaxedAtomic<bool> UseDroppedLegendaryOldSfx;
RelaxedAtomic<float> DroppedLegendarySfxVolume;
RelaxedAtomic<bool> BgColorMIPlusPlusActive;
// Each of its four channels has its own Float row, "BgColorMI++.R" through "BgColorMI++.A". The
// defaults are 0.4, 0.85, 0.0 and 1.0.
ColorRGBA BgColorMIPlusPlus;
RelaxedAtomic<bool> BgColorDRActive;
ColorRGBA BgColorDR;
RelaxedAtomic<bool> TPAutoAdvance;
RelaxedAtomic<float> HealthBarsFarDistance;

// None of these wide copies has a row of its own. A colour row reaches its copy only through its
// `wide` pointer, and PlayerColorCode and MPColorCode have no wide copy at all.
ColorCodeW ShowDetailedDPS_fontColorW;
ColorCodeW ShowDetailedDPSTotal_fontColorW;
ColorCodeW ShowDetailedDPSHighest_fontColorW;
ColorCodeW ShowDetailedDPSPets_fontColorW;
ColorCodeW ShowDetailedDPSPetsTotal_fontColorW;
ColorCodeW ShowDetailedDPSPetsHighest_fontColorW;
ColorCodeW ShowDetailedIncomingDamage_fontColorW;
ColorCodeW ShowDetailedIncomingDamageTotal_fontColorW;
ColorCodeW ShowDetailedIncomingDamageHighest_fontColorW;
ColorCodeW HealthPotionCDColorCodeW;
ColorCodeW EnergyPotionCDColorCodeW;
ColorCodeW BuffsColorCodeW;
ColorCodeW DeBuffsColorCodeW;
ColorCodeW SkillsCooldownColorCodeW;
ColorCodeW ItemSkillsCooldownColorCodeW;

RelaxedAtomic<bool> PatchFrustumDistance;
RelaxedAtomic<bool> DisableKilledHeroExpNotification;
RelaxedAtomic<bool> DisableFactionRepNotification;
RelaxedAtomic<int> ConfiguratorVK_F1;
RelaxedAtomic<int> ConfiguratorVK_F5;
RelaxedAtomic<bool> EnableMiscellaneousCB;
// Only its Logging member has a row, in section "Lua".
LuaSettings Lua;
RelaxedAtomic<bool> ColoredDamagetypes;
RelaxedAtomic<bool> MainMenuSkillsAllowed;
RelaxedAtomic<bool> MaxRollItemStats;
RelaxedAtomic<bool> SkillDebug;
RelaxedAtomic<bool> ColoredItemStats;
RelaxedAtomic<bool> CorpsePersist;
RelaxedAtomic<bool> MaxLevel200;
RelaxedAtomic<bool> MaxLevel200EasyMode;
RelaxedAtomic<bool> KeepIllusions;
RelaxedAtomic<float> CritStyleScaleFactor;
RelaxedAtomic<int> DoubleRareDropsModifier;
RelaxedAtomic<bool> PatchRangedRetaliation;
RelaxedAtomic<bool> RemoveAttackSpeedCap;
RelaxedAtomic<bool> RemoveRunSpeedCap;
RelaxedAtomic<bool> RemoveSpellCastSpeedCap;
RelaxedAtomic<bool> RemoveEnvironmentDamage;
RelaxedAtomic<bool> DisableFog;
// Only its `active` member has a row. It is appended after the health-bar rows, together with
// ModName.
CrucibleModSettings CrucibleMod;
// Filled by the only Text row in the table; its default is the empty text.
std::string ModName;

// Each style is filled by the rows BuildTable expands for one entry of kBarSections.
HealthBarStyle HealthBarPlayer;
HealthBarStyle HealthBarPlayerPets;
HealthBarStyle HealthBarMonster;
HealthBarStyle HealthBarMonsterChampion;
HealthBarStyle HealthBarMonsterHeroPlus;
HealthBarStyle HealthBarMultiPlayer;
HealthBarStyle HealthBarMultiPlayerPets;

// No row of the table points at it, so reading and writing by table never touch it.
RelaxedAtomic<uint8_t> CrucibleModFound;

namespace {

using K = SettingKind;
using F = SettingFix;
using P = PowerOffValue;

// The default is kept in `number` as 1.0 or 0.0. A row without a PowerOff value passes P::None,
// and `decimals` stays 0 because a bool is written as "True"/"False".
constexpr SettingKey Bool(const char* section, const char* key, RelaxedAtomic<bool>& value, bool def, P powerOff = P::None) {
    return {section, key, K::Bool, &value, def ? 1.0 : 0.0, nullptr, F::None, 0, 0, powerOff, nullptr, 0};
}

// `lo` and `hi` matter only when `fix` is not F::None. For example, DoubleRareDropsModifier and
// MonsterClassificationFilter keep any integer that is read.
constexpr SettingKey Int(const char* section, const char* key, RelaxedAtomic<int>& value, int def, F fix = F::None,
                         double lo = 0, double hi = 0) {
    return {section, key, K::Int, &value, double(def), nullptr, fix, lo, hi, P::None, nullptr, 0};
}

// A size, a position or an index into a list: a negative one means nothing and gets the default.
constexpr SettingKey NotNegative(const char* section, const char* key, RelaxedAtomic<int>& value, int def) {
    // The upper bound is the largest 32-bit int, so only a negative number is corrected. Because
    // comparisons are strict, 0 is kept and -3 becomes the default.
    return Int(section, key, value, def, F::ElseDefault, 0, 2147483647);
}

// A virtual-key code (1 to 254); any other number gets the default.
constexpr SettingKey KeyCode(const char* section, const char* key, RelaxedAtomic<int>& value, int def) {
    // Because comparisons are strict, 1 and 254 are kept. For VK_F1, both 0 and 255 become 112.
    return Int(section, key, value, def, F::ElseDefault, 1, 254);
}

// The default of 6 decimals matches a plain "%f". Only GameSpeed asks for fewer.
constexpr SettingKey Float(const char* section, const char* key, RelaxedAtomic<float>& value, double def, F fix = F::None,
                           double lo = 0, double hi = 0, int decimals = 6) {
    return {section, key, K::Float, &value, def, nullptr, fix, lo, hi, P::None, nullptr, decimals};
}

// The default is taken as a whole hour and stored as a double like any number. Every row built by
// this helper names a PowerOff value.
constexpr SettingKey Hour(const char* section, const char* key, RelaxedAtomic<float>& value, int def, P powerOff) {
    return {section, key, K::Hour, &value, double(def), nullptr, F::None, 0, 0, powerOff, nullptr, 0};
}

// `wide` may be null, as it is for PlayerColorCode and MPColorCode. The default goes into `text`,
// and `number` is unused.
constexpr SettingKey Color(const char* section, const char* key, ColorCode& value, const char* def,
                           ColorCodeW* wide) {
    return {section, key, K::Color, &value, 0, def, F::None, 0, 0, P::None, wide, 0};
}

// The default goes into `text`. Only ModName uses this helper.
constexpr SettingKey Text(const char* section, const char* key, std::string& value, const char* def) {
    return {section, key, K::Text, &value, 0, def, F::None, 0, 0, P::None, nullptr, 0};
}

// Short name for the main section, used by most rows of kKeys.
constexpr const char* S = "Settings";

// Every key outside the health-bar sections, in read order.
constexpr SettingKey kKeys[] = {
    Bool(S, "UseHoverlookDll", UseHoverlookDll, false, P::False),
    Bool("Camera", "PatchFrustumDistance", PatchFrustumDistance, false, P::False),
    Bool(S, "HideCloudSavingWarning", HideCloudSavingWarning, false),
    Bool("CinematicText", "DisableKilledHeroExpNotification", DisableKilledHeroExpNotification, false),
    Bool("CinematicText", "DisableFactionRepNotification", DisableFactionRepNotification, false),
    KeyCode("Configurator", "VK_F1", ConfiguratorVK_F1, 112),
    KeyCode("Configurator", "VK_F5", ConfiguratorVK_F5, 116),
    Bool("Configurator", "EnableMiscellaneousCB", EnableMiscellaneousCB, false),
    Bool(S, "AutoPickup", AutoPickup, true),
    Bool(S, "AutoPickupRareItems", AutoPickupRareItems, false),
    Bool(S, "PowerOff", PowerOff, false),
    Bool(S, "AutoPickupOnly", AutoPickupOnly, false),
    Bool(S, "NullificationNotify", NullificationNotify, true),
    Bool(S, "SetCPUAffinity", SetCPUAffinity, false),
    NotNegative(S, "SearchPrefixIndex", SearchPrefixIndex, 0),
    NotNegative(S, "SearchSuffixIndex", SearchSuffixIndex, 0),
    Bool(S, "AffixNotificationAND", AffixNotificationAND, false),
    Hour(S, "TimeOfDay", TimeOfDay, 0, P::Zero),
    Float(S, "GameSpeed", GameSpeed, 1.0, F::None, 0, 0, 3),
    Bool(S, "SaveGameLog", SaveGameLog, false),
    Bool(S, "CombatLogConsole", CombatLogConsole, false, P::False),
    Bool("Lua", "Logging", Lua.Logging, false),
    Bool(S, "SaveCSV", SaveCSV, false, P::False),
    Bool(S, "PlayerDeathScreenShot", PlayerDeathScreenShot, false),
    Bool(S, "NewIllusionAlert", NewIllusionAlert, true),
    Bool(S, "NewIllusionMarker", NewIllusionMarker, false),
    Bool(S, "MI+_Marker", MIPlus_Marker, false),
    Bool(S, "MI++_Marker", MIPlusPlus_Marker, false),
    Bool(S, "BPItems_Marker", BPItems_Marker, false),
    Bool(S, "DoubleRare_Marker", DoubleRare_Marker, false),
    Bool(S, "ExtendedItemInfo", ExtendedItemInfo, false),
    Bool(S, "ShowIngredientsAsImage", ShowIngredientsAsImage, false),
    Bool(S, "AdjustOrnMainMenu", AdjustOrnMainMenu, false),
    Bool(S, "ShowItemSkills", ShowItemSkills, false),
    Bool(S, "ShowInactiveItemSkills", ShowInactiveItemSkills, true),
    Bool(S, "ShowDevotionSkills", ShowDevotionSkills, false),
    Bool(S, "ShowInactiveDevotionSkills", ShowInactiveDevotionSkills, true),
    Bool("Experimental", "ColoredDamagetypes", ColoredDamagetypes, false),
    Bool("Experimental", "MainMenuSkillsAllowed", MainMenuSkillsAllowed, false),
    Bool("Experimental", "MaxRollItemStats", MaxRollItemStats, false),
    Bool("Experimental", "SkillDebug", SkillDebug, false),
    Bool("Experimental", "ColoredItemStats", ColoredItemStats, false),
    Bool("Experimental", "CorpsePersist", CorpsePersist, false),
    Bool("Experimental", "MaxLevel200", MaxLevel200, false),
    Bool("Experimental", "MaxLevel200EasyMode", MaxLevel200EasyMode, false),
    Bool("Experimental", "KeepIllusions", KeepIllusions, false),
    Int("Cheats", "DoubleRareDropsModifier", DoubleRareDropsModifier, 0),
    Float("Experimental", "CritStyleScaleFactor", CritStyleScaleFactor, 1.0),
    Bool(S, "AutoSpawnPets", AutoSpawnPets, false),
    Bool(S, "MainMenuZoom", MainMenuZoom, false),
    Bool(S, "ShowKills", ShowKills, true, P::False),
    Bool(S, "ShowItems", ShowItems, true, P::False),
    Bool(S, "ShowExperienceReceived", ShowExperienceReceived, true, P::False),
    Bool(S, "ShowOADA", ShowOADA, false),
    Bool(S, "ShowTimeToLevelUp", ShowTimeToLevelUp, true, P::False),
    Bool(S, "ShowExpPerMin", ShowExpPerMin, true),
    Bool(S, "ShowDetailedDPS", ShowDetailedDPS, false),
    Int(S, "AvgDamageMeasurement", AvgDamageMeasurement, 5, F::ElseDefault, 1, 30),
    Color(S, "ShowDetailedDPS_fontColor", ShowDetailedDPS_fontColor, "{^b}", &ShowDetailedDPS_fontColorW),
    Color(S, "ShowDetailedDPSTotal_fontColor", ShowDetailedDPSTotal_fontColor, "{^y}",
          &ShowDetailedDPSTotal_fontColorW),
    Color(S, "ShowDetailedDPSHighest_fontColor", ShowDetailedDPSHighest_fontColor, "{^r}",
          &ShowDetailedDPSHighest_fontColorW),
    Bool(S, "ShowDetailedDPSPets", ShowDetailedDPSPets, false),
    Color(S, "ShowDetailedDPSPets_fontColor", ShowDetailedDPSPets_fontColor, "{^o}",
          &ShowDetailedDPSPets_fontColorW),
    Color(S, "ShowDetailedDPSPetsTotal_fontColor", ShowDetailedDPSPetsTotal_fontColor, "{^y}",
          &ShowDetailedDPSPetsTotal_fontColorW),
    Color(S, "ShowDetailedDPSPetsHighest_fontColor", ShowDetailedDPSPetsHighest_fontColor, "{^r}",
          &ShowDetailedDPSPetsHighest_fontColorW),
    Bool(S, "ShowDetailedIncomingDamage", ShowDetailedIncomingDamage, true),
    // A second read of the same key and default gives the same value.
    Bool(S, "AccentuateIncomingDamageType", AccentuateIncomingDamageType, true),
    Color(S, "ShowDetailedIncomingDamage_fontColor", ShowDetailedIncomingDamage_fontColor, "{^r}",
          &ShowDetailedIncomingDamage_fontColorW),
    Color(S, "ShowDetailedIncomingDamageTotal_fontColor", ShowDetailedIncomingDamageTotal_fontColor, "{^y}",
          &ShowDetailedIncomingDamageTotal_fontColorW),
    Color(S, "ShowDetailedIncomingDamageHighest_fontColor", ShowDetailedIncomingDamageHighest_fontColor, "{^r}",
          &ShowDetailedIncomingDamageHighest_fontColorW),
    Bool(S, "HideFloatingCombatAttr", HideFloatingCombatAttr, false, P::True),
    Bool(S, "HideFumble", HideFumble, true, P::True),
    Bool(S, "HidePoisonBleeding", HidePoisonBleeding, true, P::True),
    Float(S, "CombatAttrFloatingScale", CombatAttrFloatingScale, 1.5),
    Bool(S, "ShowBuffs", ShowBuffs, true, P::False),
    Bool(S, "ShowOnlyTempBuffs", ShowOnlyTempBuffs, true, P::False),
    Bool(S, "SummonSkillsAreTempBuffs", SummonSkillsAreTempBuffs, false),
    Bool(S, "ShowDebuffs", ShowDebuffs, true, P::False),
    Bool(S, "ShowSkillsCooldown", ShowSkillsCooldown, false, P::False),
    Bool(S, "ShowItemSkillsCooldown", ShowItemSkillsCooldown, false, P::False),
    Float(S, "SkillsCooldownThreshold", SkillsCooldownThreshold, 5.0, F::AtLeast, 0.1),
    Bool(S, "NemesisAlert", NemesisAlert, false),
    Bool(S, "ShowMonsterValues", ShowMonsterValues, true, P::False),
    Bool(S, "ShowPlayerValues", ShowPlayerValues, true, P::False),
    Bool(S, "ShowMultiPlayerValues", ShowMultiPlayerValues, true, P::False),
    Bool(S, "HidePets", HidePets, false, P::True),
    Bool(S, "MPHidePets", MPHidePets, false, P::True),
    Bool(S, "HealthValuesOneRow", HealthValuesOneRow, false),
    Bool(S, "HealthValuesHidePercent", HealthValuesHidePercent, false),
    Bool(S, "HealthHideValues", HealthHideValues, false),
    Bool(S, "HealthHideNames", HealthHideNames, false),
    Bool(S, "HealthColorTrafficLights", HealthColorTrafficLights, true),
    Bool(S, "MonsterHealthValuesOneRow", MonsterHealthValuesOneRow, false),
    Bool(S, "MonsterHealthValuesHidePercent", MonsterHealthValuesHidePercent, false),
    Bool(S, "MonsterHealthHideValues", MonsterHealthHideValues, false),
    Bool(S, "MonsterHealthHideNames", MonsterHealthHideNames, false),
    Bool(S, "AlwaysShowBossName", AlwaysShowBossName, true, P::False),
    Bool(S, "AlwaysShowArcaneMonster", AlwaysShowArcaneMonster, false),
    Bool(S, "AlwaysShowBossHealthPercent", AlwaysShowBossHealthPercent, false),
    Bool(S, "AlwaysShowHero+Monster", AlwaysShowHeroPlusMonster, true),
    Bool(S, "HealthValuesUseSingleColor", HealthValuesUseSingleColor, false),
    Bool(S, "MonsterHealthColorTrafficLights", MonsterHealthColorTrafficLights, true),
    Bool(S, "DisplayMonsterAlternateMode", DisplayMonsterAlternateMode, false, P::False),
    Bool(S, "AutoPickupLore", AutoPickupLore, false),
    Bool(S, "AutoPickupBP", AutoPickupBP, false),
    Float(S, "AutoPickupRadius", AutoPickupRadius, 8.0, F::ElseDefault, 1.0, 10.0),
    Float(S, "PotionConstitutionMin", PotionConstitutionMin, 75.0, F::Clamp, 0.0, 100.0),
    Int(S, "MonsterClassificationFilter", MonsterClassificationFilter, 0),
    Color(S, "PlayerColorCode", PlayerColorCode, "{^c}", nullptr),
    Color(S, "MPColorCode", MPColorCode, "{^b}", nullptr),
    Bool(S, "ShowPotionCD", ShowPotionCD, true),
    Color(S, "HealthPotionCDColorCode", HealthPotionCDColorCode, "{^o}", &HealthPotionCDColorCodeW),
    Color(S, "EnergyPotionCDColorCode", EnergyPotionCDColorCode, "{^o}", &EnergyPotionCDColorCodeW),
    Color(S, "BuffsColorCode", BuffsColorCode, "{^g}", &BuffsColorCodeW),
    Color(S, "DeBuffsColorCode", DeBuffsColorCode, "{^y}", &DeBuffsColorCodeW),
    Color(S, "SkillsCooldownColorCode", SkillsCooldownColorCode, "{^g}!", &SkillsCooldownColorCodeW),
    Color(S, "ItemSkillsCooldownColorCode", ItemSkillsCooldownColorCode, "{^g}!", &ItemSkillsCooldownColorCodeW),
    Bool(S, "InfoBoxAlignRight", InfoBoxAlignRight, false),
    NotNegative(S, "InfoBoxPosX", InfoBoxPosX, 5),
    NotNegative(S, "InfoBoxPosY", InfoBoxPosY, 270),
    NotNegative(S, "InfoBoxFontSize", InfoBoxFontSize, 16),
    Float(S, "InfoBoxBackGround.A", InfoBoxBackGround.A, 0.2),
    Bool(S, "Use2InfoBoxes", Use2InfoBoxes, false),
    Bool(S, "ShowMainMenuGimmick", ShowMainMenuGimmick, true),
    Bool(S, "ShowBleakerDifficulty", ShowBleakerDifficulty, false),
    Bool(S, "CollapseDealtDpsList", CollapseDealtDpsList, false),
    Bool(S, "CollapsePetsDpsList", CollapsePetsDpsList, false),
    Bool(S, "CollapseIncomingDpsList", CollapseIncomingDpsList, false),
    Int(S, "PotionMaxStackSize", PotionMaxStackSize, 1000, F::Clamp, 100, 1000),
    Bool(S, "InfoBox2AlignRight", InfoBox2AlignRight, false),
    NotNegative(S, "InfoBox2PosX", InfoBox2PosX, 5),
    NotNegative(S, "InfoBox2PosY", InfoBox2PosY, 670),
    NotNegative(S, "InfoBox2FontSize", InfoBox2FontSize, 16),
    Float(S, "InfoBox2BackGround.A", InfoBox2BackGround.A, 0.2),
    NotNegative(S, "NamesFontSize", NamesFontSize, 16),
    Bool(S, "HideHealthBars", HideHealthBars, false, P::True),
    Bool(S, "DisableFloatingText", DisableFloatingText, false),
    Bool(S, "HeroDebuffIcons", HeroDebuffIcons, false),
    Bool(S, "HeroDebuffIconsInTextform", HeroDebuffIconsInTextform, false),
    Float(S, "HeroDebuffIconsScale", HeroDebuffIconsScale, 0.75, F::ElseDefault, 0.25, 2.0),
    Bool("Engine", "DisableFog", DisableFog, false),
    Bool(S, "ShowDeathMessage", ShowDeathMessage, true),
    Bool(S, "LootBeam", LootBeam, true),
    Bool(S, "DroppedLegendarySfxNotification", DroppedLegendarySfxNotification, true),
    Bool(S, "DroppedDoubleRareSfxNotification", DroppedDoubleRareSfxNotification, true),
    Bool(S, "UseDroppedLegendaryOldSfx", UseDroppedLegendaryOldSfx, false),
    Float(S, "DroppedLegendarySfxVolume", DroppedLegendarySfxVolume, 3.0, F::Clamp, 0.0, 7.0),
    Bool(S, "BgColorMI++Active", BgColorMIPlusPlusActive, false),
    Float(S, "BgColorMI++.R", BgColorMIPlusPlus.R, 0.4),
    Float(S, "BgColorMI++.G", BgColorMIPlusPlus.G, 0.85),
    Float(S, "BgColorMI++.B", BgColorMIPlusPlus.B, 0.0),
    Float(S, "BgColorMI++.A", BgColorMIPlusPlus.A, 1.0),
    Bool(S, "BgColorDRActive", BgColorDRActive, false),
    Float(S, "BgColorDR.R", BgColorDR.R, 0.4),
    Float(S, "BgColorDR.G", BgColorDR.G, 0.85),
    Float(S, "BgColorDR.B", BgColorDR.B, 0.0),
    Float(S, "BgColorDR.A", BgColorDR.A, 1.0),
    Bool(S, "TPAutoAdvance", TPAutoAdvance, false),
    Float(S, "HealthBarsFarDistance", HealthBarsFarDistance, 40.0, F::Clamp, 1.0, 120.0),
    Bool("Cheats", "PatchRangedRetaliation", PatchRangedRetaliation, false, P::False),
    Bool("Cheats", "RemoveAttackSpeedCap", RemoveAttackSpeedCap, false, P::False),
    Bool("Cheats", "RemoveRunSpeedCap", RemoveRunSpeedCap, false, P::False),
    Bool("Cheats", "RemoveSpellCastSpeedCap", RemoveSpellCastSpeedCap, false, P::False),
    Bool("Cheats", "RemoveEnvironmentDamage", RemoveEnvironmentDamage, false),
};

// The seven health-bar sections hold the same keys; only these differ between them.
struct BarSection {
    // Both the section name and the prefix of nothing else: each key of the section is a plain
    // name such as "Width" or "Green.R".
    const char* name;
    // Points at the global whose members this section's rows fill. The address is constant, so
    // BuildTable can use it at compile time.
    HealthBarStyle* style;
    bool offsets;        // "OffsetX" and "OffsetY", read first
    bool petThresholds;  // "PetHealthBarThreshold" and "PetValuesThreshold", read before "Width"
    // `width` and `height` are the defaults of the section's "Width" and "Height" rows. Both rows
    // are NotNegative, so a negative value read from the file falls back to these numbers.
    int width;
    int height;
};

// Only HealthBarPlayer and HealthBarMonster read offsets, and only HealthBarPlayerPets reads the
// two pet thresholds. HealthBarMonsterHero+ is the only section whose default height is 10.
constexpr BarSection kBarSections[] = {
    {"HealthBarPlayer", &HealthBarPlayer, true, false, 100, 5},
    {"HealthBarPlayerPets", &HealthBarPlayerPets, false, true, 100, 5},
    {"HealthBarMonster", &HealthBarMonster, true, false, 80, 5},
    {"HealthBarMonsterChampion", &HealthBarMonsterChampion, false, false, 80, 5},
    {"HealthBarMonsterHero+", &HealthBarMonsterHeroPlus, false, false, 80, 10},
    {"HealthBarMultiPlayer", &HealthBarMultiPlayer, false, false, 80, 5},
    {"HealthBarMultiPlayerPets", &HealthBarMultiPlayerPets, false, false, 80, 5},
};

// `member` selects which ColorRGBA of a HealthBarStyle the four keys fill. `rgba` holds their
// defaults in the same R, G, B, A order as `keys`.
struct BarColor {
    const char* keys[4];  // .R, .G, .B, .A
    ColorRGBA HealthBarStyle::*member;
    double rgba[4];
};

// These four colours, in this order, are read in every health-bar section with the same defaults.
constexpr BarColor kBarColors[] = {
    {{"Green.R", "Green.G", "Green.B", "Green.A"}, &HealthBarStyle::Green, {0.06, 0.91, 0.36, 0.9}},
    {{"Yellow.R", "Yellow.G", "Yellow.B", "Yellow.A"}, &HealthBarStyle::Yellow, {1.0, 0.96, 0.17, 0.9}},
    {{"Orange.R", "Orange.G", "Orange.B", "Orange.A"}, &HealthBarStyle::Orange, {0.95, 0.64, 0.3, 0.9}},
    {{"Red.R", "Red.G", "Red.B", "Red.A"}, &HealthBarStyle::Red, {1.0, 0.26, 0.0, 0.9}},
};

// Must count exactly the rows BuildTable's health-bar loop writes. If it counts too few,
// BuildTable indexes past the array and fails to compile. If it counts too many, the last rows
// stay value-initialised.
constexpr size_t CountBarKeys() {
    size_t n = 0;
    // Each section has 3 rows (Width, Height, LifeMaxBar.A) plus 16 colour channels.
    // HealthBarPlayer and HealthBarMonster add 2 offset rows, and HealthBarPlayerPets adds 2
    // thresholds, so the total is 7 × 19 + 4 + 2 = 139.
    for (const BarSection& s : kBarSections) n += 3 + 16 + (s.offsets ? 2 : 0) + (s.petThresholds ? 2 : 0);
    return n;
}

constexpr size_t kOtherKeyCount = std::size(kKeys);
constexpr size_t kBarKeyCount = CountBarKeys();
// The extra 2 are the "CrucibleMod" rows that BuildTable writes last.
constexpr size_t kKeyCount = kOtherKeyCount + kBarKeyCount + 2;

// Maps 0, 1, 2 to R, G, B. Any other index gives A, although BuildTable only passes 0 to 3.
constexpr RelaxedAtomic<float>& Channel(ColorRGBA& c, int i) { return i == 0 ? c.R : i == 1 ? c.G : i == 2 ? c.B : c.A; }

// Runs at compile time. The rows keep the addresses of globals with static storage, which are
// constant, and never touch their values.
constexpr std::array<SettingKey, kKeyCount> BuildTable() {
    // Value-initialised so the whole array is a constant even before each row is written.
    std::array<SettingKey, kKeyCount> t{};
    size_t n = 0;
    // The plain keys come first and keep their listed order, which is the order start-up reads
    // them in.
    for (const SettingKey& k : kKeys) t[n++] = k;
    // Sections are expanded in the order of kBarSections. Within a section the order is offsets,
    // pet thresholds, Width, Height, LifeMaxBar.A, then Green, Yellow, Orange and Red, each as R,
    // G, B, A.
    for (const BarSection& s : kBarSections) {
        HealthBarStyle& b = *s.style;
        // No correction is applied to the offsets, so a negative offset read from the file is
        // kept.
        if (s.offsets) {
            t[n++] = Int(s.name, "OffsetX", b.OffsetX, 0);
            t[n++] = Int(s.name, "OffsetY", b.OffsetY, 0);
        }
        // The thresholds default to 100.0 and get no correction.
        if (s.petThresholds) {
            t[n++] = Float(s.name, "PetHealthBarThreshold", b.PetHealthBarThreshold, 100.0);
            t[n++] = Float(s.name, "PetValuesThreshold", b.PetValuesThreshold, 100.0);
        }
        t[n++] = NotNegative(s.name, "Width", b.Width, s.width);
        t[n++] = NotNegative(s.name, "Height", b.Height, s.height);
        // Every section reads this alpha with the default 0.9.
        t[n++] = Float(s.name, "LifeMaxBar.A", b.LifeMaxBar.A, 0.9);
        // Writes 16 rows per section. For example, HealthBarPlayer's "Red.G" fills
        // HealthBarPlayer.Red.G with the default 0.26.
        for (const BarColor& c : kBarColors)
            for (int i = 0; i < 4; ++i) t[n++] = Float(s.name, c.keys[i], Channel(b.*c.member, i), c.rgba[i]);
    }
    // These two rows come after every health-bar row.
    t[n++] = Bool("CrucibleMod", "active", CrucibleMod.active, false);
    t[n++] = Text("CrucibleMod", "ModName", ModName, "");
    return t;
}

// Being constexpr, the table is constant-initialised: it is complete before any dynamic
// initialiser in any file runs, including kColorCodesSet below.
constexpr std::array<SettingKey, kKeyCount> kTable = BuildTable();

// Colour codes hold an escape from the start, as the rest of the system expects.
const bool kColorCodesSet = [] {
    for (const SettingKey& k : kTable)
        if (k.kind == K::Color) k.asText() = k.text;
    return true;
}();

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run. Its order is
// kKeys, then the health-bar sections, then the two CrucibleMod rows.
std::span<const SettingKey> SettingKeys() { return kTable; }
