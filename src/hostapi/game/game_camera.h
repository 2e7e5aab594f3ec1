// The game camera (`GameEngine::GetCamera`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GameCamera {
public:
    std::uint8_t pad_000[0x8];
    float distance;                           // 0x008
    float yaw;                                // 0x00c
    float pitch;                              // 0x010
    std::uint8_t pad_014[0x12c - 0x14];
    float targetLift;                         // 0x12c: raised after each target update
};
KV_GAME_FIELD(GameCamera, distance, 0x8);
KV_GAME_FIELD(GameCamera, yaw, 0xc);
KV_GAME_FIELD(GameCamera, pitch, 0x10);
KV_GAME_FIELD(GameCamera, targetLift, 0x12c);

}  // namespace GAME
