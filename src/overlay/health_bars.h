// The health bars and health texts over monsters, pets and players. Every 75 ms the frame path rebuilds their records,
// one or two per character shown (the monsters' from the HUD update, the party's from the player update); every frame
// the render hook draws them over the characters, with the heroes' debuff icons, and on a rebuild frame their debuffs
// as info-box lines.
//
// Settings read: HealthBarsFarDistance, UseHoverlookDll, PatchFrustumDistance, AlwaysShowArcaneMonster,
// AlwaysShowHeroPlusMonster, AlwaysShowBossName, AlwaysShowBossHealthPercent, ShowMonsterValues,
// MonsterClassificationFilter, DisplayMonsterAlternateMode, HidePets, MPHidePets, MonsterHealthHideNames,
// MonsterHealthHideValues, MonsterHealthValuesHidePercent, MonsterHealthValuesOneRow, MonsterHealthColorTrafficLights,
// HealthValuesUseSingleColor, HideHealthBars, HeroDebuffIcons, HeroDebuffIconsInTextform, HeroDebuffIconsScale,
// NamesFontSize, PlayerColorCode, MPColorCode, ShowPlayerValues, ShowMultiPlayerValues, HealthHideNames,
// HealthHideValues, HealthValuesHidePercent, HealthValuesOneRow, HealthColorTrafficLights, Use2InfoBoxes, and of the
// seven [HealthBar...] sections Width, Height, LifeMaxBar.A, the four colours and the pets' two thresholds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostapi/game_types.h"
#include "hostapi/lock_hold.h"

// One line of a character's health display: its name line, or its values line with the bar.
struct BarTextRecord {
    std::wstring text;
    std::uint32_t objectId = 0;
    bool hasValuesRow = false;  // a values record follows: this name line is drawn lifted
    bool isValuesRow = false;
    float lifePercent = 0;
    bool isMainPlayer = false;
    bool isOwnPet = false;
    bool isOtherPlayer = false;
    bool isOtherPlayersPet = false;
    bool isHeroPlus = false;  // classification above 1
    bool isChampion = false;  // classification 1
    bool isTrainingDummy = false;
    bool showBar = false;
    bool showDebuffIcons = false;
};

// Records in their order. Emptying keeps their storage, so that a rebuild allocates only when it makes more or longer
// records than ever before.
class BarTextList {
public:
    std::size_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    const BarTextRecord* begin() const noexcept { return records_.data(); }
    const BarTextRecord* end() const noexcept { return records_.data() + count_; }
    const BarTextRecord& operator[](std::size_t i) const noexcept { return records_[i]; }

    void clear() noexcept { count_ = 0; }
    // A new record at the end, all fields cleared; null when memory cannot be found for it.
    BarTextRecord* Append() noexcept;

private:
    std::vector<BarTextRecord> records_;
    std::size_t count_ = 0;
};

// Empties the monster list and fills it again from the monsters around the camera. HUD update, every 75 ms.
void RebuildMonsterHealthTexts(GAME::Player* mainPlayer) noexcept;
// Empties the party list and fills it again with the main player and the other players. Player update, every 75 ms.
void RebuildPartyLifeTexts() noexcept;

// Draws every record of the monster list, then of the party list, in list order, with the title style. Render hook.
void DrawHealthBars(GAME::FontStyle& style, GAME::GraphicsCanvas* canvas) noexcept;

// The lists as the render hook sees them. Held only while reading: a rebuild that ends meanwhile waits to show them.
class BarTextsReader : SharedHold {
public:
    BarTextsReader() noexcept;
    const BarTextList& Monsters() const noexcept;
    const BarTextList& Party() const noexcept;
};
