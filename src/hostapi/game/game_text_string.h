// One line of a game text (`GameTextString`), as the game's lists of them hold it. Built only by the game's own
// constructor, in storage of the game's size for it.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

class GameTextString {
public:
    std::uint8_t bytes[0x70];
};
static_assert(sizeof(GameTextString) == 0x70 && sizeof(ListNode<GameTextString>) == 0x80);

}  // namespace GAME
