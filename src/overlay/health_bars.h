// The health bars and health texts of the monsters and the party, drawn by the render hook.
#pragma once

#include "hostapi/game_types.h"

// Draws every record of the monster list, then of the party list, in list order, with the title style. Called
// by the render hook while the title style and the frame's UI object exist. The records and their drawing come
// with the health bars themselves; until then both lists are empty and nothing is drawn.
void DrawHealthBars(GAME::FontStyle& style, GAME::GraphicsCanvas* canvas) noexcept;
