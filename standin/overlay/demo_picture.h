// The demo's picture of Kelvane's overlay: a moment of play on a canvas of the game's, saved as a PNG file.
#pragma once

// Plays ten minutes, the last seconds a fight on a 1280 x 720 canvas, saves the last frame at `path` and says so.
// True when the picture was saved and Kelvane drew its info boxes on it.
bool Standin_DemoPicture(const wchar_t* path);
