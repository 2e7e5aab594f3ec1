// The second argument of `BuildLifeDisplayLine`: the game's list of text lines.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class LifeLineList {
public:
    std::uint8_t pad_000[0x60];
    ListNode<GameTextString>* lines;          // 0x060: the list's sentinel
    std::uint64_t count;                      // 0x068
};
KV_GAME_FIELD(LifeLineList, lines, 0x60);
KV_GAME_FIELD(LifeLineList, count, 0x68);

}  // namespace GAME
