// One line of an item tooltip as the game lays it out: the records of the game's mem::vector<GameTextLine> that
// its tooltip builders fill. Compiled for the MSVC target (msvc_prelude.h gives the game's wide string).
#pragma once
#include "../msvc_prelude.h"

namespace GAME {
class GraphicsTexture;
enum GameTextClass : int {};

class GameTextLine {
public:
    GameTextClass textClass;  // font, colour and layout of the line
    std::basic_string<unsigned short> text;
    bool flag;
    GraphicsTexture* image;  // drawn with the line; may be null
};
static_assert(sizeof(GameTextLine) == 56, "tooltip line record");
static_assert(__builtin_offsetof(GameTextLine, text) == 0x08 && __builtin_offsetof(GameTextLine, flag) == 0x28 &&
                  __builtin_offsetof(GameTextLine, image) == 0x30,
              "tooltip line fields");
}  // namespace GAME
