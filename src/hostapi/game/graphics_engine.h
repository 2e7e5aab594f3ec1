// The graphics engine (`Engine::GetGraphicsEngine`, also engine + 0x1d8).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GraphicsEngine {
public:
    std::uint8_t pad_000[0x98];
    GraphicsCanvas* canvas;                   // 0x098: null while no render canvas exists
    std::uint8_t pad_0a0[0x16c - 0xa0];
    float framesPerSecond;                    // 0x16c
};
KV_GAME_FIELD(GraphicsEngine, canvas, 0x98);
KV_GAME_FIELD(GraphicsEngine, framesPerSecond, 0x16c);

}  // namespace GAME
