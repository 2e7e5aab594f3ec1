// The record of one floating text, as the game's event manager receives it (event number 27) and as the UI renderer
// keeps the texts it has still to show. The records we build ourselves have every field set, the two the game does
// not read to 0, and give their strings back to the game's heap when they go out of scope.
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

struct FloatingTextEvent {
    std::uint32_t unused_00 = 0;              // 0x00
    std::uint32_t flags = 0;                  // 0x04
    WorldVec3 position{};                     // 0x08: where the text is shown
    GameString style;                         // 0x20: the text style's record path
    GameWString text;                         // 0x40
    std::int32_t kind = 0;                    // 0x60
    float scale = 0;                          // 0x64

    static constexpr std::int32_t kEventNumber = 27;
};
KV_GAME_FIELD(FloatingTextEvent, flags, 0x04);
KV_GAME_FIELD(FloatingTextEvent, position, 0x08);
KV_GAME_FIELD(FloatingTextEvent, style, 0x20);
KV_GAME_FIELD(FloatingTextEvent, text, 0x40);
KV_GAME_FIELD(FloatingTextEvent, kind, 0x60);
KV_GAME_FIELD(FloatingTextEvent, scale, 0x64);
static_assert(sizeof(FloatingTextEvent) == 0x68);

// Gives the record's two strings back to the game's heap (the text first, then the style path), as the game
// destroys such a record; for records the game made.
inline void DestroyTextEntryRecord(FloatingTextEvent& record) noexcept {
    record.text.~GameWString();
    record.style.~GameString();
}

}  // namespace GAME
