// Item markers: short texts in front of an item's name that tell the player what is special about it, in its
// tooltip and on its label while it lies on the ground: "*" its look (illusion) is not collected yet, "!" a known
// blueprint makes it, "[MI++]", "[MI+]" or "[DR]" its rare affixes. Labels of such items also get a background
// colour of their own.
//
// Settings read: BPItems_Marker, MI++_Marker, MI+_Marker, DoubleRare_Marker, NewIllusionMarker, BgColorMI++Active,
// BgColorDRActive, BgColorMI++, BgColorDR, PatchFrustumDistance, UseHoverlookDll; the camera tool's far clip.
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"

// Puts the markers in front of the text of the tooltip's first line (its name line): "*", one of the bracket
// markers, "!", the name.
void PrependItemMarkers(const GAME::Item* item, mem::vector<GAME::GameTextLine>& lines) noexcept;

// Replaces the game's ground-label builder (found by pattern) whole: labels for the entities in the camera's view
// in the order of their sort key, then the markers in front of each item's name: "*", "!", a bracket marker, the
// name, each label widened to hold them.
void Hook_ItemLabelMarkers(void* builder) noexcept;

// How far the ground labels' view reaches: 60, or with PatchFrustumDistance and UseHoverlookDll the camera
// tool's far clip kept within 60 to 250.
float GroundLabelFarDistance() noexcept;

// The game asks an item's classification, then the colour of that classification, for the background of its
// label: a double-rare or rare-based item with two rare affixes gets the colour of its setting instead.
GAME::ItemClassification Hook_Item_GetItemClassification(GAME::Item* item, bool wholeItem) noexcept;
GAME::Color* Hook_GameEngine_GetItemColor(GAME::GameEngine* gameEngine, GAME::Color* result,
                                          GAME::ItemClassification classification) noexcept;

// What the labels learnt of each item (known blueprint, new illusion) is forgotten: a new illusion changes the
// answers. Game's main thread.
void EmptyItemLabelMarkerCache() noexcept;
// Leaving play forgets the item whose colour the game was about to ask for.
void ForgetRememberedColorItem() noexcept;
