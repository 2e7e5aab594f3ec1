/*
 * Neutral bodies: the speed passes through unchanged, and the camera value is discarded.
 */
#include "startup/neutral_replacements.h"

float Hook_Player_KeepSpeed(const GAME::Player*, float speed) noexcept { return speed; }

void Hook_WorldCamera_IgnoreSetting(GAME::WorldCamera*, float) noexcept {}
