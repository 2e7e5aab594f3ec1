// The demo's settings window: opened with Ctrl+F5 in play, a box and the game speed changed, its picture saved as
// a PNG file, closed with Escape. Prints each step in a player's words; returns 0 when all went as it should.
#pragma once

int Standin_DemoConfigurator(const wchar_t* picture);
