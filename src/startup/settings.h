// Every setting of "./Kelvane.ini" as one process-global value, and the helpers that read and write them.
//
// A global is named after its key. Where the key is not unique, or is a generic word, the section is a
// struct and the key its member (`HealthBarMonster.Width`, `CrucibleMod.active`); a key of the form
// "Name.R" is the member R of the colour `Name`. C++ names cannot hold '+', so it is spelled "Plus":
// "MI++_Marker" is `MIPlusPlus_Marker`, [HealthBarMonsterHero+] is `HealthBarMonsterHeroPlus`. The
// hotkey codes "VK_F1" and "VK_F5" would clash with the Windows macros of that name: they are
// `ConfiguratorVK_F1` and `ConfiguratorVK_F5`.
//
// The keys themselves (section, kind, default, correction, write format, PowerOff value) are one table:
// startup/settings_table.h.
#pragma once

#include <cstdint>
#include <string>


struct ColorRGBA {
    float R;
    float G;
    float B;
    float A;
};

// A key that holds only the alpha of a colour ("InfoBoxBackGround.A", "LifeMaxBar.A").
struct AlphaOnly {
    float A;
};

// The values of one [HealthBar...] section. Sections without offsets or pet thresholds leave them zero.
struct HealthBarStyle {
    int OffsetX;
    int OffsetY;
    int Width;
    int Height;
    AlphaOnly LifeMaxBar;
    ColorRGBA Green;
    ColorRGBA Yellow;
    ColorRGBA Orange;
    ColorRGBA Red;
    float PetHealthBarThreshold;
    float PetValuesThreshold;
};

// A colour escape of the game's text markup, such as "{^b}".
using ColorCode = std::string;
// Its copy widened one byte per unit, which on-screen texts use.
using ColorCodeW = std::wstring;

struct CrucibleModSettings {
    bool active;
};

// [Settings]
extern bool UseHoverlookDll;
extern bool HideCloudSavingWarning;
extern bool AutoPickup;
extern bool AutoPickupRareItems;
extern bool PowerOff;
extern bool AutoPickupOnly;
extern bool NullificationNotify;
extern bool SetCPUAffinity;
extern int SearchPrefixIndex;
extern int SearchSuffixIndex;
extern bool AffixNotificationAND;
extern float TimeOfDay;  // an hour of the day; the file holds it as an integer
extern float GameSpeed;
extern bool SaveGameLog;
extern bool CombatLogConsole;
extern bool SaveCSV;
extern bool PlayerDeathScreenShot;
extern bool NewIllusionAlert;
extern bool NewIllusionMarker;
extern bool MIPlus_Marker;
extern bool MIPlusPlus_Marker;
extern bool BPItems_Marker;
extern bool DoubleRare_Marker;
extern bool ExtendedItemInfo;
extern bool ShowIngredientsAsImage;
extern bool AdjustOrnMainMenu;
extern bool ShowItemSkills;
extern bool ShowInactiveItemSkills;
extern bool ShowDevotionSkills;
extern bool ShowInactiveDevotionSkills;
extern bool AutoSpawnPets;
extern bool MainMenuZoom;
extern bool ShowKills;
extern bool ShowItems;
extern bool ShowExperienceReceived;
extern bool ShowOADA;
extern bool ShowTimeToLevelUp;
extern bool ShowExpPerMin;
extern bool ShowDetailedDPS;
extern int AvgDamageMeasurement;
extern ColorCode ShowDetailedDPS_fontColor;
extern ColorCode ShowDetailedDPSTotal_fontColor;
extern ColorCode ShowDetailedDPSHighest_fontColor;
extern bool ShowDetailedDPSPets;
extern ColorCode ShowDetailedDPSPets_fontColor;
extern ColorCode ShowDetailedDPSPetsTotal_fontColor;
extern ColorCode ShowDetailedDPSPetsHighest_fontColor;
extern bool ShowDetailedIncomingDamage;
extern bool AccentuateIncomingDamageType;
extern ColorCode ShowDetailedIncomingDamage_fontColor;
extern ColorCode ShowDetailedIncomingDamageTotal_fontColor;
extern ColorCode ShowDetailedIncomingDamageHighest_fontColor;
extern bool HideFloatingCombatAttr;
extern bool HideFumble;
extern bool HidePoisonBleeding;
extern float CombatAttrFloatingScale;
extern bool ShowBuffs;
extern bool ShowOnlyTempBuffs;
extern bool SummonSkillsAreTempBuffs;
extern bool ShowDebuffs;
extern bool ShowSkillsCooldown;
extern bool ShowItemSkillsCooldown;
extern float SkillsCooldownThreshold;
extern bool NemesisAlert;
extern bool ShowMonsterValues;
extern bool ShowPlayerValues;
extern bool ShowMultiPlayerValues;
extern bool HidePets;
extern bool MPHidePets;
extern bool HealthValuesOneRow;
extern bool HealthValuesHidePercent;
extern bool HealthHideValues;
extern bool HealthHideNames;
extern bool HealthColorTrafficLights;
extern bool MonsterHealthValuesOneRow;
extern bool MonsterHealthValuesHidePercent;
extern bool MonsterHealthHideValues;
extern bool MonsterHealthHideNames;
extern bool AlwaysShowBossName;
extern bool AlwaysShowArcaneMonster;
extern bool AlwaysShowBossHealthPercent;
extern bool AlwaysShowHeroPlusMonster;
extern bool HealthValuesUseSingleColor;
extern bool MonsterHealthColorTrafficLights;
extern bool DisplayMonsterAlternateMode;
extern bool AutoPickupLore;
extern bool AutoPickupBP;
extern float AutoPickupRadius;
extern float PotionConstitutionMin;
extern int MonsterClassificationFilter;
extern ColorCode PlayerColorCode;
extern ColorCode MPColorCode;
extern bool ShowPotionCD;
extern ColorCode HealthPotionCDColorCode;
extern ColorCode EnergyPotionCDColorCode;
extern ColorCode BuffsColorCode;
extern ColorCode DeBuffsColorCode;
extern ColorCode SkillsCooldownColorCode;
extern ColorCode ItemSkillsCooldownColorCode;
extern bool InfoBoxAlignRight;
extern int InfoBoxPosX;
extern int InfoBoxPosY;
extern int InfoBoxFontSize;
extern AlphaOnly InfoBoxBackGround;
extern bool Use2InfoBoxes;
extern bool ShowMainMenuGimmick;
extern bool ShowBleakerDifficulty;
extern bool CollapseDealtDpsList;
extern bool CollapsePetsDpsList;
extern bool CollapseIncomingDpsList;
extern int PotionMaxStackSize;
extern bool InfoBox2AlignRight;
extern int InfoBox2PosX;
extern int InfoBox2PosY;
extern int InfoBox2FontSize;
extern AlphaOnly InfoBox2BackGround;
extern int NamesFontSize;
extern bool HideHealthBars;
extern bool DisableFloatingText;
extern bool HeroDebuffIcons;
extern bool HeroDebuffIconsInTextform;
extern float HeroDebuffIconsScale;
extern bool ShowDeathMessage;
extern bool LootBeam;
extern bool DroppedLegendarySfxNotification;
extern bool DroppedDoubleRareSfxNotification;
extern bool UseDroppedLegendaryOldSfx;
extern float DroppedLegendarySfxVolume;
extern bool BgColorMIPlusPlusActive;
extern ColorRGBA BgColorMIPlusPlus;
extern bool BgColorDRActive;
extern ColorRGBA BgColorDR;
extern bool TPAutoAdvance;
extern float HealthBarsFarDistance;

// The wide copies of the fifteen [Settings] colour codes (all but PlayerColorCode and MPColorCode).
extern ColorCodeW ShowDetailedDPS_fontColorW;
extern ColorCodeW ShowDetailedDPSTotal_fontColorW;
extern ColorCodeW ShowDetailedDPSHighest_fontColorW;
extern ColorCodeW ShowDetailedDPSPets_fontColorW;
extern ColorCodeW ShowDetailedDPSPetsTotal_fontColorW;
extern ColorCodeW ShowDetailedDPSPetsHighest_fontColorW;
extern ColorCodeW ShowDetailedIncomingDamage_fontColorW;
extern ColorCodeW ShowDetailedIncomingDamageTotal_fontColorW;
extern ColorCodeW ShowDetailedIncomingDamageHighest_fontColorW;
extern ColorCodeW HealthPotionCDColorCodeW;
extern ColorCodeW EnergyPotionCDColorCodeW;
extern ColorCodeW BuffsColorCodeW;
extern ColorCodeW DeBuffsColorCodeW;
extern ColorCodeW SkillsCooldownColorCodeW;
extern ColorCodeW ItemSkillsCooldownColorCodeW;

// [Camera]
extern bool PatchFrustumDistance;

// [CinematicText]
extern bool DisableKilledHeroExpNotification;
extern bool DisableFactionRepNotification;

// [Configurator]: virtual-key codes of the info-box/HUD hotkey and the settings-window hotkey.
extern int ConfiguratorVK_F1;
extern int ConfiguratorVK_F5;
extern bool EnableMiscellaneousCB;

// [Lua]
struct LuaSettings {
    bool Logging;
};
extern LuaSettings Lua;

// [Experimental]
extern bool ColoredDamagetypes;
extern bool MainMenuSkillsAllowed;
extern bool MaxRollItemStats;
extern bool SkillDebug;
extern bool ColoredItemStats;
extern bool CorpsePersist;
extern bool MaxLevel200;
extern bool MaxLevel200EasyMode;
extern bool KeepIllusions;
extern float CritStyleScaleFactor;

// [Cheats]
extern int DoubleRareDropsModifier;
extern bool PatchRangedRetaliation;
extern bool RemoveAttackSpeedCap;
extern bool RemoveRunSpeedCap;
extern bool RemoveSpellCastSpeedCap;
extern bool RemoveEnvironmentDamage;

// [Engine]
extern bool DisableFog;

// [CrucibleMod]
extern CrucibleModSettings CrucibleMod;
extern std::string ModName;

// The seven health-bar sections.
extern HealthBarStyle HealthBarPlayer;
extern HealthBarStyle HealthBarPlayerPets;
extern HealthBarStyle HealthBarMonster;
extern HealthBarStyle HealthBarMonsterChampion;
extern HealthBarStyle HealthBarMonsterHeroPlus;
extern HealthBarStyle HealthBarMultiPlayer;
extern HealthBarStyle HealthBarMultiPlayerPets;

// Set when the main menu finds the configured mod in the game's mod list; cleared at start-up when
// Crucible with a mod is off.
extern uint8_t CrucibleModFound;

inline constexpr const char* SettingsFilePath = "./Kelvane.ini";

// Read helpers: a missing file, section or key gives the default.
bool ReadIniBool(const char* path, const char* section, const char* key, bool defaultValue);
float ReadIniFloat(const char* path, const char* section, const char* key, float defaultValue);
// Write helpers; false when the file could not be written.
bool WriteIniBool(const char* path, const char* section, const char* key, bool value);
bool WriteGameSpeed(const char* path);

// Start-up, in this order: every key with its correction, then the Crucible mod check, then (when
// `PowerOff` is on) the forced values.
void ReadSettings(const char* path);
void CheckCrucibleMod(const char* path);
void ApplyPowerOff();

// Whether `ModName` may become part of a path under the game's "mods" folder.
bool IsPlainModName(const std::string& name);
