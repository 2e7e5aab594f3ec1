// The reader of a character file.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class CheckedReader {
public:
    std::uint8_t pad_000[0x410];
    std::uint32_t headerValue;                // 0x410
};
KV_GAME_FIELD(CheckedReader, headerValue, 0x410);

}  // namespace GAME
