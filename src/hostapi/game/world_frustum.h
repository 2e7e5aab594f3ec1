// The camera's view volume (`WorldCamera::GetFrustum`), which the camera constructs into storage its caller provides
// and the world's entity query reads.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

// We only hand it from the camera to the world and never look inside; the storage has room to spare.
class WorldFrustum {
public:
    alignas(16) std::uint8_t storage[0x200];
};

}  // namespace GAME
