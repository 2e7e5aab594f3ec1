// A game character (player, monster or pet).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class Character {
public:
    std::uint8_t pad_000[0x8];
    GameString recordName;                    // 0x008
    std::uint8_t pad_028[0x408 - 0x28];
    GameString descriptionTag;                // 0x408
    std::uint8_t pad_428[0x798 - 0x428];
    std::uint8_t skillManagerStart;           // 0x798: the character's skill manager is embedded here
    std::uint8_t pad_799[0x1db8 - 0x799];
    AnimationSet* animationSet;               // 0x1db8
    std::uint8_t pad_1dc0[0x1e30 - 0x1dc0];
    GameString deathEffectName;               // 0x1e30

    SkillManager* skillManager() noexcept { return reinterpret_cast<SkillManager*>(&skillManagerStart); }
};
KV_GAME_FIELD(Character, recordName, 0x8);
KV_GAME_FIELD(Character, descriptionTag, 0x408);
KV_GAME_FIELD(Character, skillManagerStart, 0x798);
KV_GAME_FIELD(Character, animationSet, 0x1db8);
KV_GAME_FIELD(Character, deathEffectName, 0x1e30);

}  // namespace GAME
