// The game's UI renderer, the object its UI render pass runs on.
#pragma once

#include "hostapi/game/floating_text_event.h"
#include "hostapi/game/layout.h"

namespace GAME {

class UiRenderer {
public:
    VTable vtable;                                 // 0x00
    VectorView<FloatingTextEvent> floatingTexts;   // 0x08: the floating texts still to be shown (begin, end, capacity)
};
KV_GAME_FIELD(UiRenderer, floatingTexts, 0x08);
static_assert(offsetof(UiRenderer, floatingTexts.last) == 0x10);

}  // namespace GAME
