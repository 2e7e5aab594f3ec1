// A merchant.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class NpcMerchant {
public:
    std::uint8_t pad_000[0x41d8];
    GameString marketFileName;                // 0x41d8
};
KV_GAME_FIELD(NpcMerchant, marketFileName, 0x41d8);

}  // namespace GAME
