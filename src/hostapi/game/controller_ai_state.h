// A state of a player's controller (ControllerAIStateT<ControllerPlayer, Player>): its controller, and its virtual
// function that has its character use a skill at a target.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

template <>
class ControllerAIStateT<ControllerPlayer, Player> {
public:
    VTable vtable;                            // 0x000
    ControllerPlayer* controller;             // 0x008

    // (state, true, 0, skill id, target, out integer) -> whether the skill is used.
    static constexpr std::size_t kUseSkillSlot = 0x250;
    using UseSkill = bool (*)(ControllerAIStateT* state, bool now, std::int32_t mode, std::uint32_t skillId,
                              const WorldVec3& target, std::int32_t* result);
};
using PlayerControllerState = ControllerAIStateT<ControllerPlayer, Player>;
KV_GAME_FIELD(PlayerControllerState, vtable, 0x0);
KV_GAME_FIELD(PlayerControllerState, controller, 0x8);

}  // namespace GAME
