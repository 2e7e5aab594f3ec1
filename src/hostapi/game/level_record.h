// The record `ReadMaxLevel` fills.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LevelRecord {
public:
    std::uint8_t pad_000[0x24];
    std::int32_t maxLevel;                    // 0x024
    std::uint8_t pad_028[0x74 - 0x28];
    std::int32_t secondLevelCap;              // 0x074
};
KV_GAME_FIELD(LevelRecord, maxLevel, 0x24);
KV_GAME_FIELD(LevelRecord, secondLevelCap, 0x74);

}  // namespace GAME
