// A player's controller.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct PotionCooldownNode {
    TreeNodeHeader header;
    std::uint8_t pad_020[0x44 - 0x20];
    std::int32_t remainingMs;  // 0x044
    std::uint8_t pad_048[0x108 - 0x48];
    std::int32_t potionType;  // 0x108
};
KV_GAME_FIELD(PotionCooldownNode, remainingMs, 0x44);
KV_GAME_FIELD(PotionCooldownNode, potionType, 0x108);

class ControllerPlayer {
public:
    std::uint8_t pad_000[0x430];
    std::uint8_t skillDemoFlags[2];           // 0x430
    std::uint8_t pad_432[0x4f0 - 0x432];
    TreeNodeHeader* potionCooldowns;          // 0x4f0: tree of PotionCooldownNode
};
KV_GAME_FIELD(ControllerPlayer, skillDemoFlags, 0x430);
KV_GAME_FIELD(ControllerPlayer, potionCooldowns, 0x4f0);

}  // namespace GAME
