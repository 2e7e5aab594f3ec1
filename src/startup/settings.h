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
//
// The settings window (hotkey thread) and a few features write settings while the game's threads read them:
// every bool, int and float is a RelaxedAtomic. The texts (colour codes, their wide copies, `ModName`) are
// written only during start-up, before any game thread reads them; nothing may assign them afterwards
// without a lock that every reader also takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "startup/relaxed_atomic.h"


struct ColorRGBA {
    RelaxedAtomic<float> R;
    RelaxedAtomic<float> G;
    RelaxedAtomic<float> B;
    RelaxedAtomic<float> A;
};

// A key that holds only the alpha of a colour ("InfoBoxBackGround.A", "LifeMaxBar.A").
struct AlphaOnly {
    RelaxedAtomic<float> A;
};

// The values of one [HealthBar...] section. Sections without offsets or pet thresholds leave them zero.
struct HealthBarStyle {
    RelaxedAtomic<int> OffsetX;
    RelaxedAtomic<int> OffsetY;
    RelaxedAtomic<int> Width;
    RelaxedAtomic<int> Height;
    AlphaOnly LifeMaxBar;
    ColorRGBA Green;
    ColorRGBA Yellow;
    ColorRGBA Orange;
    ColorRGBA Red;
    RelaxedAtomic<float> PetHealthBarThreshold;
    RelaxedAtomic<float> PetValuesThreshold;
};

// A colour escape of the game's text markup, such as "{^b}".
using ColorCode = std::string;
// Its copy widened one byte per unit, which on-screen texts use.
using ColorCodeW = std::wstring;

struct CrucibleModSettings {
    RelaxedAtomic<bool> active;
};

// [Settings]
extern RelaxedAtomic<bool> UseHoverlookDll;
extern RelaxedAtomic<bool> HideCloudSavingWarning;
extern RelaxedAtomic<bool> AutoPickup;
extern RelaxedAtomic<bool> AutoPickupRareItems;
extern RelaxedAtomic<bool> PowerOff;
extern RelaxedAtomic<bool> AutoPickupOnly;
extern RelaxedAtomic<bool> NullificationNotify;
extern RelaxedAtomic<bool> SetCPUAffinity;
extern RelaxedAtomic<int> SearchPrefixIndex;
extern RelaxedAtomic<int> SearchSuffixIndex;
extern RelaxedAtomic<bool> AffixNotificationAND;
extern RelaxedAtomic<float> TimeOfDay;  // an hour of the day; the file holds it as an integer
extern RelaxedAtomic<float> GameSpeed;
extern RelaxedAtomic<bool> SaveGameLog;
extern RelaxedAtomic<bool> CombatLogConsole;
extern RelaxedAtomic<bool> SaveCSV;
extern RelaxedAtomic<bool> PlayerDeathScreenShot;
extern RelaxedAtomic<bool> NewIllusionAlert;
extern RelaxedAtomic<bool> NewIllusionMarker;
extern RelaxedAtomic<bool> MIPlus_Marker;
extern RelaxedAtomic<bool> MIPlusPlus_Marker;
extern RelaxedAtomic<bool> BPItems_Marker;
extern RelaxedAtomic<bool> DoubleRare_Marker;
extern RelaxedAtomic<bool> ExtendedItemInfo;
extern RelaxedAtomic<bool> ShowIngredientsAsImage;
extern RelaxedAtomic<bool> AdjustOrnMainMenu;
extern RelaxedAtomic<bool> ShowItemSkills;
extern RelaxedAtomic<bool> ShowInactiveItemSkills;
extern RelaxedAtomic<bool> ShowDevotionSkills;
extern RelaxedAtomic<bool> ShowInactiveDevotionSkills;
extern RelaxedAtomic<bool> AutoSpawnPets;
extern RelaxedAtomic<bool> MainMenuZoom;
extern RelaxedAtomic<bool> ShowKills;
extern RelaxedAtomic<bool> ShowItems;
extern RelaxedAtomic<bool> ShowExperienceReceived;
extern RelaxedAtomic<bool> ShowOADA;
extern RelaxedAtomic<bool> ShowTimeToLevelUp;
extern RelaxedAtomic<bool> ShowExpPerMin;
extern RelaxedAtomic<bool> ShowDetailedDPS;
extern RelaxedAtomic<int> AvgDamageMeasurement;
extern ColorCode ShowDetailedDPS_fontColor;
extern ColorCode ShowDetailedDPSTotal_fontColor;
extern ColorCode ShowDetailedDPSHighest_fontColor;
extern RelaxedAtomic<bool> ShowDetailedDPSPets;
extern ColorCode ShowDetailedDPSPets_fontColor;
extern ColorCode ShowDetailedDPSPetsTotal_fontColor;
extern ColorCode ShowDetailedDPSPetsHighest_fontColor;
extern RelaxedAtomic<bool> ShowDetailedIncomingDamage;
extern RelaxedAtomic<bool> AccentuateIncomingDamageType;
extern ColorCode ShowDetailedIncomingDamage_fontColor;
extern ColorCode ShowDetailedIncomingDamageTotal_fontColor;
extern ColorCode ShowDetailedIncomingDamageHighest_fontColor;
extern RelaxedAtomic<bool> HideFloatingCombatAttr;
extern RelaxedAtomic<bool> HideFumble;
extern RelaxedAtomic<bool> HidePoisonBleeding;
extern RelaxedAtomic<float> CombatAttrFloatingScale;
extern RelaxedAtomic<bool> ShowBuffs;
extern RelaxedAtomic<bool> ShowOnlyTempBuffs;
extern RelaxedAtomic<bool> SummonSkillsAreTempBuffs;
extern RelaxedAtomic<bool> ShowDebuffs;
extern RelaxedAtomic<bool> ShowSkillsCooldown;
extern RelaxedAtomic<bool> ShowItemSkillsCooldown;
extern RelaxedAtomic<float> SkillsCooldownThreshold;
extern RelaxedAtomic<bool> NemesisAlert;
extern RelaxedAtomic<bool> ShowMonsterValues;
extern RelaxedAtomic<bool> ShowPlayerValues;
extern RelaxedAtomic<bool> ShowMultiPlayerValues;
extern RelaxedAtomic<bool> HidePets;
extern RelaxedAtomic<bool> MPHidePets;
extern RelaxedAtomic<bool> HealthValuesOneRow;
extern RelaxedAtomic<bool> HealthValuesHidePercent;
extern RelaxedAtomic<bool> HealthHideValues;
extern RelaxedAtomic<bool> HealthHideNames;
extern RelaxedAtomic<bool> HealthColorTrafficLights;
extern RelaxedAtomic<bool> MonsterHealthValuesOneRow;
extern RelaxedAtomic<bool> MonsterHealthValuesHidePercent;
extern RelaxedAtomic<bool> MonsterHealthHideValues;
extern RelaxedAtomic<bool> MonsterHealthHideNames;
extern RelaxedAtomic<bool> AlwaysShowBossName;
extern RelaxedAtomic<bool> AlwaysShowArcaneMonster;
extern RelaxedAtomic<bool> AlwaysShowBossHealthPercent;
extern RelaxedAtomic<bool> AlwaysShowHeroPlusMonster;
extern RelaxedAtomic<bool> HealthValuesUseSingleColor;
extern RelaxedAtomic<bool> MonsterHealthColorTrafficLights;
extern RelaxedAtomic<bool> DisplayMonsterAlternateMode;
extern RelaxedAtomic<bool> AutoPickupLore;
extern RelaxedAtomic<bool> AutoPickupBP;
extern RelaxedAtomic<float> AutoPickupRadius;
extern RelaxedAtomic<float> PotionConstitutionMin;
extern RelaxedAtomic<int> MonsterClassificationFilter;
extern ColorCode PlayerColorCode;
extern ColorCode MPColorCode;
extern RelaxedAtomic<bool> ShowPotionCD;
extern ColorCode HealthPotionCDColorCode;
extern ColorCode EnergyPotionCDColorCode;
extern ColorCode BuffsColorCode;
extern ColorCode DeBuffsColorCode;
extern ColorCode SkillsCooldownColorCode;
extern ColorCode ItemSkillsCooldownColorCode;
extern RelaxedAtomic<bool> InfoBoxAlignRight;
extern RelaxedAtomic<int> InfoBoxPosX;
extern RelaxedAtomic<int> InfoBoxPosY;
extern RelaxedAtomic<int> InfoBoxFontSize;
extern AlphaOnly InfoBoxBackGround;
extern RelaxedAtomic<bool> Use2InfoBoxes;
extern RelaxedAtomic<bool> ShowMainMenuGimmick;
extern RelaxedAtomic<bool> ShowBleakerDifficulty;
extern RelaxedAtomic<bool> CollapseDealtDpsList;
extern RelaxedAtomic<bool> CollapsePetsDpsList;
extern RelaxedAtomic<bool> CollapseIncomingDpsList;
extern RelaxedAtomic<int> PotionMaxStackSize;
extern RelaxedAtomic<bool> InfoBox2AlignRight;
extern RelaxedAtomic<int> InfoBox2PosX;
extern RelaxedAtomic<int> InfoBox2PosY;
extern RelaxedAtomic<int> InfoBox2FontSize;
extern AlphaOnly InfoBox2BackGround;
extern RelaxedAtomic<int> NamesFontSize;
extern RelaxedAtomic<bool> HideHealthBars;
extern RelaxedAtomic<bool> DisableFloatingText;
extern RelaxedAtomic<bool> HeroDebuffIcons;
extern RelaxedAtomic<bool> HeroDebuffIconsInTextform;
extern RelaxedAtomic<float> HeroDebuffIconsScale;
extern RelaxedAtomic<bool> ShowDeathMessage;
extern RelaxedAtomic<bool> LootBeam;
extern RelaxedAtomic<bool> DroppedLegendarySfxNotification;
extern RelaxedAtomic<bool> DroppedDoubleRareSfxNotification;
extern RelaxedAtomic<bool> UseDroppedLegendaryOldSfx;
extern RelaxedAtomic<float> DroppedLegendarySfxVolume;
extern RelaxedAtomic<bool> BgColorMIPlusPlusActive;
extern ColorRGBA BgColorMIPlusPlus;
extern RelaxedAtomic<bool> BgColorDRActive;
extern ColorRGBA BgColorDR;
extern RelaxedAtomic<bool> TPAutoAdvance;
extern RelaxedAtomic<float> HealthBarsFarDistance;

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
extern RelaxedAtomic<bool> PatchFrustumDistance;

// [CinematicText]
extern RelaxedAtomic<bool> DisableKilledHeroExpNotification;
extern RelaxedAtomic<bool> DisableFactionRepNotification;

// [Configurator]: virtual-key codes of the info-box/HUD hotkey and the settings-window hotkey.
extern RelaxedAtomic<int> ConfiguratorVK_F1;
extern RelaxedAtomic<int> ConfiguratorVK_F5;
extern RelaxedAtomic<bool> EnableMiscellaneousCB;

// [Lua]
struct LuaSettings {
    RelaxedAtomic<bool> Logging;
};
extern LuaSettings Lua;

// [Experimental]
extern RelaxedAtomic<bool> ColoredDamagetypes;
extern RelaxedAtomic<bool> MainMenuSkillsAllowed;
extern RelaxedAtomic<bool> MaxRollItemStats;
extern RelaxedAtomic<bool> SkillDebug;
extern RelaxedAtomic<bool> ColoredItemStats;
extern RelaxedAtomic<bool> CorpsePersist;
extern RelaxedAtomic<bool> MaxLevel200;
extern RelaxedAtomic<bool> MaxLevel200EasyMode;
extern RelaxedAtomic<bool> KeepIllusions;
extern RelaxedAtomic<float> CritStyleScaleFactor;

// [Cheats]
extern RelaxedAtomic<int> DoubleRareDropsModifier;
extern RelaxedAtomic<bool> PatchRangedRetaliation;
extern RelaxedAtomic<bool> RemoveAttackSpeedCap;
extern RelaxedAtomic<bool> RemoveRunSpeedCap;
extern RelaxedAtomic<bool> RemoveSpellCastSpeedCap;
extern RelaxedAtomic<bool> RemoveEnvironmentDamage;

// [Engine]
extern RelaxedAtomic<bool> DisableFog;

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
extern RelaxedAtomic<uint8_t> CrucibleModFound;

inline constexpr const char* SettingsFilePath = "./Kelvane.ini";

// Read helpers of any settings file: a missing file, section or key gives the default. A boolean is true only as
// "True", "true" or "TRUE"; other text reads false and, unless it spells False, is said on the debug output. A float
// that is not finite gives the default; text that is no number reads 0.
bool ReadIniBool(const char* path, const char* section, const char* key, bool defaultValue);
float ReadIniFloat(const char* path, const char* section, const char* key, float defaultValue);
// Write helpers; false when the file could not be written.
bool WriteIniBool(const char* path, const char* section, const char* key, bool value);
bool WriteGameSpeed(const char* path);

// SetAmbianceTime with the hour of `TimeOfDay`.
void SetAmbianceTimeEnabled(bool enabled);

// What the profile writer would do to a settings file. It rewrites the whole file on every write: it stops at a NUL
// byte (a NUL unit in UTF-16) and replaces what is not text in the file's encoding (the ANSI code page, or UTF-8 or
// UTF-16 after their byte-order marks). Only a file it keeps (or a missing one) may be written.
// Larger than any settings file: such a file is not checked, so not written (error ERROR_FILE_TOO_LARGE).
inline constexpr uint64_t kMaxSettingsFileBytes = uint64_t{16} << 20;
enum class SettingsFileText : uint8_t { Kept, NulByte, NotText, Unreadable };
struct SettingsFileCheck {
    SettingsFileText text;
    size_t at;           // where the NUL byte lies
    uint32_t error = 0;  // why it could not be read; ERROR_FILE_NOT_FOUND for a missing file (which is Kept)
};
SettingsFileCheck CheckSettingsText(std::string_view bytes);
SettingsFileCheck CheckSettingsFile(const char* path);

// Start-up, in this order: every key with its correction, then the Crucible mod check, then (when
// `PowerOff` is on) the forced values.
void ReadSettings(const char* path);
void CheckCrucibleMod(const char* path);
void ApplyPowerOff();

// Whether `ModName` may become part of a path under the game's "mods" folder.
bool IsPlainModName(const std::string& name);
