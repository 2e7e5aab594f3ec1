// The record of one floating text, as the game's event manager receives it and as the UI renderer keeps the
// texts it has still to show.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct FloatingTextEvent {
    std::uint32_t unused_00;                  // 0x00
    std::uint32_t flags;                      // 0x04
    WorldVec3 position;                       // 0x08: where the text is shown
    GameString style;                         // 0x20: the text style's record path
    GameWString text;                         // 0x40
    std::int32_t kind;                        // 0x60
    float scale;                              // 0x64
};
KV_GAME_FIELD(FloatingTextEvent, position, 0x08);
KV_GAME_FIELD(FloatingTextEvent, style, 0x20);
KV_GAME_FIELD(FloatingTextEvent, text, 0x40);
KV_GAME_FIELD(FloatingTextEvent, kind, 0x60);
KV_GAME_FIELD(FloatingTextEvent, scale, 0x64);
static_assert(sizeof(FloatingTextEvent) == 0x68);

// Gives the record's two strings back to the game's heap (the text first, then the style path), as the game
// destroys such a record.
inline void DestroyTextEntryRecord(FloatingTextEvent& record) noexcept {
    record.text.~GameWString();
    record.style.~GameString();
}

}  // namespace GAME
