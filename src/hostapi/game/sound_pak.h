// A sound.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

// The game's sound object, mapped only far enough to read three 32-bit fields at fixed offsets
// past unread padding.
class SoundPak {
public:
    std::uint8_t pad_000[0xdec];
    std::int32_t sampleRate;                  // 0xdec
    std::int32_t negativeRate;                // 0xdf0
    std::int32_t channels;                    // 0xdf4
};
KV_GAME_FIELD(SoundPak, sampleRate, 0xdec);
KV_GAME_FIELD(SoundPak, negativeRate, 0xdf0);
KV_GAME_FIELD(SoundPak, channels, 0xdf4);

}  // namespace GAME
