#include "overlay/health_bars.h"

void DrawHealthBars(GAME::FontStyle&, GAME::GraphicsCanvas*) noexcept {}
