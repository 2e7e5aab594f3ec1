// The game's canvas as the stand-in draws it (Engine.dll, canvas.cpp): a 32-bit bitmap of the canvas's size that
// the canvas functions really draw into with GDI, the colour escapes "{^x}" of a text switching its colour; each
// call journalled (note "canvas"), so that tests read what was drawn where, and the picture can be saved as PNG.
// Also the game's text styles, an item's picture, and its UI render pass with the floating texts it keeps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_CANVAS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_CANVAS_API extern "C" __declspec(dllimport)
#endif

namespace standin {
// A text style (game): its font, text colour, size and style flag.
struct FontStyle {
    const void* font;            // 0x00: the game's GraphicsFont2
    unsigned char pad08[0x40];
    float colour[4];             // 0x48
    unsigned char pad58[0x10];
    int32_t size;                // 0x68
    int32_t flag;                // 0x6c
};
static_assert(offsetof(FontStyle, colour) == 0x48 && offsetof(FontStyle, size) == 0x68 &&
                  offsetof(FontStyle, flag) == 0x6c,
              "font style layout");

// What a texture gives the canvas to draw (stand-in's choice): its size and picture, 0xAARRGGBB top-down.
struct RenderTexture {
    uint32_t width;
    uint32_t height;
    const uint32_t* pixels;
};

// The UI renderer that the game's UI render pass runs on (game): its floating texts still to be shown, a vector
// of 0x68-byte records, begin at + 0x08 and end at + 0x10.
constexpr size_t kRendererFloatingTexts = 0x08;
constexpr size_t kFloatingTextSize = 0x68;

inline constexpr char kTitleStyle[] = "records/ui/styles/text/style_questwidget_title.dbr";
inline constexpr char kCriticalStyle[] = "records/ui/styles/text/style_floatingtext_combatplayercritical.dbr";
}  // namespace standin

// Gives the canvas object its size (Standin_SetCanvas of Game.dll): a new, cleared bitmap; none for width 0.
STANDIN_CANVAS_API void Standin_CanvasResize(void* canvas, int width, int height);
// Painting on (the default) or off: off, the canvas still journals every call but paints nothing and measures a
// text as 8 x 16 pixels a character, costing what a game's canvas that hands its work to the graphics card costs
// (long runs and benchmarks).
STANDIN_CANVAS_API void Standin_CanvasPainting(bool on);
// The canvas's pixel at (x, y), 0x00RRGGBB; 0 outside.
STANDIN_CANVAS_API uint32_t Standin_CanvasPixel(int x, int y);
// Saves what the canvas shows as a PNG file. False without a canvas or when the file cannot be written.
STANDIN_CANVAS_API bool Standin_SaveCanvas(const wchar_t* path);

// The style manager (Singleton<StyleManager>::Get), and the style record of a path, whether the manager gives it
// or not. A missing style is one the manager does not know.
STANDIN_CANVAS_API void* Standin_StyleManager();
STANDIN_CANVAS_API standin::FontStyle* Standin_StyleRecord(const char* path);
STANDIN_CANVAS_API void Standin_SetStyleMissing(const char* path, bool missing);
// An item's picture, a texture of 48 x 48 pixels: its size and render texture are its configured results.
STANDIN_CANVAS_API void* Standin_ItemIcon();

// The game's UI render pass: the scene and the game's own interface, then the floating texts still to be shown,
// which it draws and destroys. `canvas` may be null: then only the floating texts go.
STANDIN_CANVAS_API void Standin_GameUiPass(void* renderer, void* canvas);
STANDIN_CANVAS_API void* Standin_UiRenderer();
// The life (0) and energy (1) globes: where the game draws each on the screen, and its text (ASCII, with escapes)
// drawn over it.
STANDIN_CANVAS_API float Standin_GlobeX(int globe);
STANDIN_CANVAS_API void Standin_CanvasGlobeText(void* canvas, const char* text, int globe);
// Queues a floating text as the game's event handler does (its strings on the game's heap).
STANDIN_CANVAS_API void Standin_QueueFloatingText(const wchar_t* text);
// How many floating texts the game's last pass found.
STANDIN_CANVAS_API uint64_t Standin_FloatingTextsShown();

// One canvas call as journalled. `x, y, width, height`: the rectangle (a text box: its position and the text's
// measured size; a measurement: 0, 0 and the result); `colour`: the rectangle's or the text's, a box's background.
struct CanvasCall {
    std::string kind;  // "box", "text", "rect", "texture", "measure"
    float x = 0, y = 0, width = 0, height = 0;
    float colour[4] = {0, 0, 0, 0};
    int size = 0;
    int flag = 0;
    int xAlign = 0;
    std::string text;  // UTF-8
};

// The canvas calls journalled since `from` (a journal index), in order; `kind` null for all kinds.
inline std::vector<CanvasCall> Standin_CanvasCalls(uint64_t from = 0, const char* kind = nullptr);
#include "overlay/canvas_journal.inl"
