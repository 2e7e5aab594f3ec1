// The engine's database archive.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class DatabaseArchive {
public:
    std::uint8_t pad_000[0x10];
    std::uint32_t stamp;                      // 0x010
};
KV_GAME_FIELD(DatabaseArchive, stamp, 0x10);

}  // namespace GAME
