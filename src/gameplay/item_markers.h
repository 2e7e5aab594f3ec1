// Item markers: short texts in front of an item's name that tell the player what is special about it.
#pragma once

#include "hostapi/game_types.h"

// Puts the markers in front of the text of the tooltip's first line (its name line).
void PrependItemMarkers(const GAME::Item* item, mem::vector<GAME::GameTextLine>& lines) noexcept;

// Forgets the markers worked out for the ground labels, so that the next labels are worked out afresh (a new look
// in the collection changes them). Game's main thread.
void EmptyItemLabelMarkerCache() noexcept;
