// A character's skill manager: read only through its table of virtual functions.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class SkillManager {
public:
    VTable vtable;  // 0x000

    // (manager, 0) -> the object id of the skill a character uses when nothing else is chosen.
    static constexpr std::size_t kDefaultSkillSlot = 0xe0;
    using DefaultSkill = std::uint32_t (*)(const SkillManager* manager, std::int32_t which);
};
KV_GAME_FIELD(SkillManager, vtable, 0x0);

}  // namespace GAME
