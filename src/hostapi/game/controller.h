// A character's controller.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class ControllerBaseCharacter {
public:
    std::uint8_t pad_000[0x30];
    std::uint32_t characterId;                // 0x030
};
KV_GAME_FIELD(ControllerBaseCharacter, characterId, 0x30);

}  // namespace GAME
