// The object at frame object + 0x118: the product of its two floats is an extra height for monsters and decorations.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class FrameScene {
public:
    std::uint8_t pad_000[0x298];
    float heightA;                            // 0x298
    std::uint8_t pad_29c[0x2a0 - 0x29c];
    float heightB;                            // 0x2a0
};
KV_GAME_FIELD(FrameScene, heightA, 0x298);
KV_GAME_FIELD(FrameScene, heightB, 0x2a0);

}  // namespace GAME
