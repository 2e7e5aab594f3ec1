// What the exported stubs of the game's canvas and styles (Engine.dll) call: plain C types only, both
// compilers see this header. Rectangles are x, y, width, height and colours r, g, b, a, four floats each.
#pragma once

extern "C" {
int Standin_CanvasWidth(const void* canvas);
int Standin_CanvasHeight(const void* canvas);
void Standin_CanvasRect(void* canvas, const float* rect, const float* colour);
void Standin_CanvasTexturedRect(void* canvas, const float* destination, const float* source, const void* texture,
                                const float* colour);
void Standin_CanvasText(void* canvas, const float* rect, const float* colour, const unsigned short* text, void* font,
                        int size, int xAlign, int yAlign, int flag, int layout);
void Standin_CanvasTextBox(void* canvas, int x, int y, const float* background, const unsigned short* text,
                           void* font, int size, bool useColour, const float* colour, int flag, int layout);
// The style of a record path, asked of `manager`; null for a path without a style or another manager.
void* Standin_StyleByPath(const void* manager, const char* path, unsigned long long length);
}
