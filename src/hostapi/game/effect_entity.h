// An effect entity.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class EffectEntity {
public:
    std::uint8_t pad_000[0x22c];
    std::uint8_t emitting;                    // 0x22c
};
KV_GAME_FIELD(EffectEntity, emitting, 0x22c);

}  // namespace GAME
