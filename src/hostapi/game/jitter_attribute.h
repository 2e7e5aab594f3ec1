// The attribute `AttributeJitter` rolls.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class JitterAttribute {
public:
    std::uint8_t pad_000[0x10];
    float* valuesBegin;                       // 0x010
    float* valuesEnd;                         // 0x018
};
KV_GAME_FIELD(JitterAttribute, valuesBegin, 0x10);
KV_GAME_FIELD(JitterAttribute, valuesEnd, 0x18);

}  // namespace GAME
