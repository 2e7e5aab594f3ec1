// The day and night cycle.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class DayNightCycle {
public:
    std::uint8_t pad_000[0x18];
    float hourB;                              // 0x018
    float hourA;                              // 0x01c
    std::uint8_t pad_020[0x28 - 0x20];
    float angles[4];                          // 0x028
};
KV_GAME_FIELD(DayNightCycle, hourB, 0x18);
KV_GAME_FIELD(DayNightCycle, hourA, 0x1c);
KV_GAME_FIELD(DayNightCycle, angles, 0x28);

}  // namespace GAME
