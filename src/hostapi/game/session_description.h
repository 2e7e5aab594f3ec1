// The session description (game-state object + 0x218): the texts of the mod a session runs with.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SessionDescription {
public:
    std::uint8_t pad_000[0x48];
    GameString modResourceText;               // 0x048
    GameString modName;                       // 0x068
    GameString modResourcePath;               // 0x088
};
KV_GAME_FIELD(SessionDescription, modResourceText, 0x48);
KV_GAME_FIELD(SessionDescription, modName, 0x68);
KV_GAME_FIELD(SessionDescription, modResourcePath, 0x88);

}  // namespace GAME
