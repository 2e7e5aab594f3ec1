// A font style (`StyleManager::GetStyle`).
#pragma once

#include "hostapi/game/layout.h"

namespace GAME {

// The pads keep every field at its offset; the pad after colour begins at 0x58, so colour spans 16
// bytes from 0x48.
class FontStyle {
public:
    GraphicsFont2* font;                      // 0x000
    std::uint8_t pad_008[0x48 - 0x8];
    Color colour;                             // 0x048
    std::uint8_t pad_058[0x68 - 0x58];
    std::int32_t size;                        // 0x068
    // This field ends the type at 0x6c plus the size of FontStyleFlag.
    FontStyleFlag flags;                      // 0x06c
};
KV_GAME_FIELD(FontStyle, font, 0x0);
KV_GAME_FIELD(FontStyle, colour, 0x48);
KV_GAME_FIELD(FontStyle, size, 0x68);
KV_GAME_FIELD(FontStyle, flags, 0x6c);

}  // namespace GAME
