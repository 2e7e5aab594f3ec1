// A character's play statistics (`Character::GetPlayStats`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class PlayStats {
public:
    std::uint8_t pad_000[0x40];
    std::uint32_t playTime;                   // 0x040: the play-time counter, in milliseconds
};
KV_GAME_FIELD(PlayStats, playTime, 0x40);

}  // namespace GAME
