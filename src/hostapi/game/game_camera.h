// The game camera (`GameEngine::GetCamera`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GameCamera {
public:
    // Its virtual function in table slot 3: the camera's world position, returned through the caller's storage.
    using WorldPositionFn = WorldVec3* (*)(GameCamera* self, WorldVec3* result);
    static constexpr std::size_t kWorldPositionSlot = 3 * sizeof(void*);

    std::uint8_t pad_000[0x8];
    float distance;                           // 0x008
    float yaw;                                // 0x00c
    float pitch;                              // 0x010
    float halfFieldOfView;                    // 0x014: radians
    float farClip;                            // 0x018
    std::uint8_t pad_01c[0x12c - 0x1c];
    float targetLift;                         // 0x12c: raised after each target update
    std::uint8_t pad_130[0x570 - 0x130];
    float minDistance;                        // 0x570
    float maxDistance;                        // 0x574
};
KV_GAME_FIELD(GameCamera, distance, 0x8);
KV_GAME_FIELD(GameCamera, yaw, 0xc);
KV_GAME_FIELD(GameCamera, pitch, 0x10);
KV_GAME_FIELD(GameCamera, halfFieldOfView, 0x14);
KV_GAME_FIELD(GameCamera, farClip, 0x18);
KV_GAME_FIELD(GameCamera, targetLift, 0x12c);
KV_GAME_FIELD(GameCamera, minDistance, 0x570);
KV_GAME_FIELD(GameCamera, maxDistance, 0x574);

}  // namespace GAME
