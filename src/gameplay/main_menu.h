// The game's main menu, reached through the update of the game's regions (`Region::Update`, which the game runs for
// every region on every frame, in the menu and in play). Every second call does the menu work; some steps run on
// every call.
//
// Settings read: those of the Crucible steps (crucible_mod.h).
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"

void Hook_Region_Update(GAME::Region* region, std::int32_t elapsed) noexcept;
