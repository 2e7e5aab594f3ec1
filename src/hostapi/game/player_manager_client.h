// The client's player manager (`GameEngine::GetPlayerManagerClient`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class PlayerManagerClient {
public:
    std::uint8_t pad_000[0x18];
    VectorView<std::uint32_t> playerIds;      // 0x018: the object ids of the players in the game, in their order
};
KV_GAME_FIELD(PlayerManagerClient, playerIds, 0x18);

}  // namespace GAME
