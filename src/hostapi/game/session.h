// The object the game's session-start function runs on.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Session {
public:
    std::uint8_t pad_000[0x60];
    GameString modName;                       // 0x060: the mod the session is being started with
};
KV_GAME_FIELD(Session, modName, 0x60);

}  // namespace GAME
