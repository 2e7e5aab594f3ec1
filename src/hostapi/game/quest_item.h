// A quest item.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class QuestItem {
public:
    std::uint8_t pad_000[0xaf8];
    GameString bitmapPath;                    // 0xaf8
};
KV_GAME_FIELD(QuestItem, bitmapPath, 0xaf8);

}  // namespace GAME
