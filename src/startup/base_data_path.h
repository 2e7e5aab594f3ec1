// The game's base data path, asked of the game for the Crucible mod check.
#pragma once

#include <string>

// Where the game is asked; null while it cannot be.
using BaseDataPathQuery = bool (*)(std::string& out);
inline BaseDataPathQuery QueryBaseDataPath = nullptr;

// The path ends in a separator. False when the game cannot be asked.
inline bool GetModCheckBaseDataPath(std::string& out) {
    out.clear();
    return QueryBaseDataPath != nullptr && QueryBaseDataPath(out);
}
