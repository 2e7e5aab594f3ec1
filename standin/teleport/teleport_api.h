// Between the exported stubs (clang, MSVC target) and the teleport group's behaviour in Engine.dll (mingw). Plain C
// types only: both compilers see this header.
#pragma once

extern "C" {
// The player's name as the game's information on the game holds it; at most cap - 1 units. Returns the length.
unsigned long long Standin_GameInfoPlayerName(unsigned short* out, unsigned long long cap);
}
