// Replacements that switch a game behaviour off outright. They read no settings; the hook table's gates decide
// whether they are attached.
#pragma once

#include "hostapi/game_types.h"

// The speed caps (attack, run, spell cast): the speed passes uncapped, the game's own cap never runs.
float Hook_Player_KeepSpeed(const GAME::Player* player, float speed) noexcept;

// The camera setters (yaw, pitch, far plane): left to the outside camera library, so the game's setting is dropped.
void Hook_WorldCamera_IgnoreSetting(GAME::WorldCamera* camera, float value) noexcept;
