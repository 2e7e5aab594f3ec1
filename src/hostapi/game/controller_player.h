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
    std::uint8_t pad_000[0x2a0];
    ControllerAIStateT<ControllerPlayer, Player>* currentState;  // 0x2a0: in force while no state is stacked
    std::uint8_t pad_2a8[0x2e8 - 0x2a8];
    List<ControllerAIStateT<ControllerPlayer, Player>*> stackedStates;  // 0x2e8: the first, when any, is in force
    std::uint8_t pad_2f8[0x430 - 0x2f8];
    std::uint8_t skillDemoFlags[2];           // 0x430: both set while the main menu's character uses a skill
    std::uint8_t pad_432[0x4f0 - 0x432];
    TreeNodeHeader* potionCooldowns;          // 0x4f0: tree of PotionCooldownNode
};
KV_GAME_FIELD(ControllerPlayer, currentState, 0x2a0);
KV_GAME_FIELD(ControllerPlayer, stackedStates, 0x2e8);
KV_GAME_FIELD(ControllerPlayer, skillDemoFlags, 0x430);
KV_GAME_FIELD(ControllerPlayer, potionCooldowns, 0x4f0);

}  // namespace GAME
