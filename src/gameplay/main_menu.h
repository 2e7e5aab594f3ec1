// The game's main menu, reached through the update of the game's regions (`Region::Update`, which the game runs for
// every region on every frame, in the menu and in play). Every second call does the menu work: the cloud-save
// warning, the menu camera and scene keys, the menu character's animations and skills, Kelvane's version under the
// game's, and the Crucible steps (crucible_mod.h). While the menu is up, each visit gets a showcase: music, a moved
// bush, seasonal pumpkins and a creature drawn at random. A second replacement leaves the 3-D scene out while the
// player has hidden it.
//
// Settings read: HideCloudSavingWarning, MainMenuZoom, MainMenuSkillsAllowed, ShowMainMenuGimmick, AdjustOrnMainMenu,
// and those of the Crucible steps (crucible_mod.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "hostapi/game_types.h"
#include "hostapi/game_vector.h"
#include "startup/relaxed_atomic.h"

// Replaces Region::Update (hook row 24). Game's update thread.
void Hook_Region_Update(GAME::Region* region, std::int32_t elapsed) noexcept;
// Replaces GraphicsMTRenderer::BuildScene (hook row 26, with MainMenuZoom): no scene while HideSceneFlag is set.
void Hook_GraphicsMTRenderer_BuildScene(GAME::GraphicsMTRenderer* renderer, bool flag, const GAME::WorldFrustum* frustum,
                                        GAME::GraphicsScene& scene, mem::vector<GAME::Region*>& regions) noexcept;

// The player hid the menu's 3-D scene ('H'); read by the renderer's thread.
extern RelaxedAtomic<bool> HideSceneFlag;

// A session starts: the scene is shown again, and the showcase, the pumpkins and the ambient creatures are armed
// for the next visit.
void PrepareMainMenuForSession() noexcept;
// Play ends: the menu character's animation starts again from its first row at normal speed, and the next visit of
// the menu gets its showcase and pumpkins again.
void ResetMenuAnimation() noexcept;
void RearmMainMenuVisit() noexcept;

// ---- the showcase's creature, for a draw `r` of rand() % 500 and, where the table says to draw again, `redraw` of
// rand() % 30
enum class ShowcaseKind : std::uint8_t { Entity, Decoration };
struct ShowcaseCreature {
    std::int32_t number;  // the creature's number; its record is ShowcaseCreatureRecord(number)
    ShowcaseKind kind;
    float x, y, z;
    float turn;             // radians about the up axis
    float scale;            // decorations only
    bool lastAddFlag;       // the game's second flag when a decoration is added
    bool withBurrow;        // a slith burrow goes beside it
};
ShowcaseCreature ChooseShowcaseCreature(std::int32_t r, std::int32_t redraw) noexcept;
// Whether the draw `r` is one of the table's "draw again" rows.
bool DrawsAgain(std::int32_t r) noexcept;
// The record of creature `number` ("records/creatures/ambient/Cat.dbr" for 1); empty for a number without one.
std::string_view ShowcaseCreatureRecord(std::int32_t number) noexcept;
