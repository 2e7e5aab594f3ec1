// The game's UI render pass after each frame (Ashvale.exe): the executable's RenderUI, which Kelvane's start-up
// finds by pattern and hooks, on the game's UI renderer and the graphics engine's canvas (none: null).
#pragma once

void Standin_RenderFrameUi();
