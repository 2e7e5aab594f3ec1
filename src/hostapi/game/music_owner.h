// The owner of the main menu's music (game-state object + 0x558): two sound slots.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class MusicOwner {
public:
    std::uint8_t pad_000[0xe0];
    std::uint8_t musicSlot;                   // 0x0e0: a sound slot; passed by address
    std::uint8_t pad_0e1[0x150 - 0xe1];
    std::uint8_t secondMusicSlot;             // 0x150: a sound slot; passed by address
};
KV_GAME_FIELD(MusicOwner, musicSlot, 0xe0);
KV_GAME_FIELD(MusicOwner, secondMusicSlot, 0x150);

}  // namespace GAME
