// The game's canvas, text styles and an item's picture, and its UI render pass (Engine.dll; see canvas.h). No
// function-local statics and no heap of our own: what this module keeps lives in fixed globals and GDI objects.
#define STANDIN_ENGINE_BUILD
#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hostapi/png_writer.h"
#include "overlay/canvas.h"
#include "overlay/canvas_api.h"
#include "runtime/standin_runtime.h"

// The floating texts' records are the game's own classes (floating_texts.cpp, MSVC target).
extern "C" void* Standin_FloatingTextRenderer();
// Returns a count, which Standin_GameUiPass keeps for Standin_FloatingTextsShown.
extern "C" unsigned long long Standin_FloatingTextsPass(void* renderer, void* canvas);
extern "C" void Standin_FloatingTextsQueue(void* renderer, const unsigned short* text, unsigned long long length);

namespace {

using standin::FontStyle;
using standin::RenderTexture;

// ---- fonts (the game's GraphicsFont2; what one holds is the stand-in's choice)

struct Font {
    const wchar_t* face;
    int weight;
};
// These two are the only fonts; FontFor draws any other font pointer the game passes as the title
// font.
constexpr Font kTitleFont{L"Tahoma", FW_BOLD};
constexpr Font kCriticalFont{L"Tahoma", FW_HEAVY};

// Style flag 2 draws italic; the rest of the flags look the same here.
constexpr int kItalicFlag = 2;

// A cache entry is keyed by font, clamped size and italic, and one handle is shared by every call
// with the same key.
struct CachedFont {
    const Font* font;
    int size;
    bool italic;
    HFONT handle;
};
// At most 32 handles are cached; once the cache is full, each new combination gets a fresh handle
// per call that is not stored.
std::array<CachedFont, 32> g_fonts{};
std::size_t g_fontCount = 0;

HFONT FontFor(const void* font, int size, int flag) {
    // Any pointer other than &kCriticalFont, null included, maps to the title font.
    const Font* f = font == &kCriticalFont ? &kCriticalFont : &kTitleFont;
    // Only a flag of exactly 2 is italic; a flag of 3, for example, is not.
    const bool italic = flag == kItalicFlag;
    // Clamped before the lookup, so sizes 2 and 4 share one cached handle.
    size = std::clamp(size, 4, 200);
    for (std::size_t i = 0; i < g_fontCount; ++i)
        if (g_fonts[i].font == f && g_fonts[i].size == size && g_fonts[i].italic == italic) return g_fonts[i].handle;
    // A negative height asks GDI for a character height of `size` pixels rather than a cell
    // height.
    const HFONT handle = CreateFontW(-size, 0, 0, 0, f->weight, italic, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                     DEFAULT_PITCH | FF_SWISS, f->face);
    if (g_fontCount < g_fonts.size()) g_fonts[g_fontCount++] = CachedFont{f, size, italic, handle};
    return handle;
}

// ---- styles

struct Style {
    // StyleOf matches on the path. With `missing` set, Standin_StyleByPath answers null while
    // Standin_StyleRecord still returns the record.
    const char* path;
    FontStyle record;
    bool missing;
};
// Each record holds the address of its Font, which is how FontFor recognises the critical style
// when the game passes that pointer back.
Style g_styles[] = {
    {standin::kTitleStyle, FontStyle{&kTitleFont, {}, {1.0f, 0.86f, 0.55f, 1.0f}, {}, 16, 1}, false},
    {standin::kCriticalStyle, FontStyle{&kCriticalFont, {}, {1.0f, 0.4f, 0.1f, 1.0f}, {}, 30, 0}, false},
};
// The style manager is only an address: its bytes are never read, and Standin_StyleByPath compares
// the pointer it is given with it.
unsigned char g_styleManager[0x40];

// Compares the length first, then the bytes, so `path` need not be terminated; "abc" with length 2
// matches nothing.
Style* StyleOf(const char* path, std::size_t length) {
    for (Style& s : g_styles)
        if (std::strlen(s.path) == length && std::memcmp(s.path, path, length) == 0) return &s;
    return nullptr;
}

// ---- textures: an item's picture, a gem on a dark frame

constexpr uint32_t kIconSize = 48;
// The top byte is alpha, which Standin_CanvasTexturedRect reads as p >> 24.
uint32_t g_iconPixels[kIconSize * kIconSize];
RenderTexture g_iconTexture{kIconSize, kIconSize, g_iconPixels};
// Used only as the identity the texture getters answer for.
unsigned char g_icon[0x40];  // the GraphicsTexture

// The distance |dx| + |dy| from (24, 24) traces a diamond. Inside 18 the pixel is shaded, brighter
// toward the middle: shade 255 at the centre and 119 at distance 17. The outer two pixels on each
// side form the border.
void PaintIcon() {
    for (uint32_t y = 0; y < kIconSize; ++y) {
        for (uint32_t x = 0; x < kIconSize; ++x) {
            const int dx = std::abs(static_cast<int>(x) - 24);
            const int dy = std::abs(static_cast<int>(y) - 24);
            uint32_t p = 0xFF281C30u;  // the frame
            if (x < 2 || y < 2 || x > 45 || y > 45) p = 0xFFB08A40u;
            if (dx + dy < 18) {
                const auto shade = static_cast<uint32_t>(255 - (dx + dy) * 8);
                // Opaque; red is 3/4 of the shade, green 1/3 and blue the full shade.
                p = 0xFF000000u | (shade * 3 / 4) << 16 | (shade / 3) << 8 | shade;
            }
            g_iconPixels[y * kIconSize + x] = p;
        }
    }
}

// ---- the canvas

struct Canvas {
    // The game's canvas object this bitmap belongs to; Ours compares against it.
    const void* object;
    int width;
    int height;
    // A memory DC that holds `bitmap`; `previous` is the DC's original bitmap, selected back
    // before the bitmap is deleted.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    uint32_t* pixels;  // top-down, 0x00RRGGBB
};
Canvas g_canvas{};
bool g_painting = true;  // off: calls are journalled and measured, nothing is painted

// A canvas counts as ours only when it is the object of the last resize and a bitmap was created;
// after a failed or empty resize every canvas is foreign.
bool Ours(const void* canvas) { return canvas != nullptr && canvas == g_canvas.object && g_canvas.pixels != nullptr; }

// Clamps to [0, 1], then rounds: 0.5 gives 128 and 1.2 gives 255.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Blends `colour` over the pixels of a rectangle, clipped to the canvas.
void Fill(float x, float y, float width, float height, const float* colour) {
    if (!g_painting) return;
    // The edges are floored and ceiled so that a partly covered pixel counts: x 1.5 with width 2
    // covers pixels 1 to 3.
    const int left = std::max(0, static_cast<int>(std::floor(x)));
    const int top = std::max(0, static_cast<int>(std::floor(y)));
    const int right = std::min(g_canvas.width, static_cast<int>(std::ceil(x + width)));
    const int bottom = std::min(g_canvas.height, static_cast<int>(std::ceil(y + height)));
    const float a = std::clamp(colour[3], 0.0f, 1.0f);
    if (left >= right || top >= bottom || a <= 0.0f) return;
    // GDI may batch drawing into the DIB, so flushing before the pixels are touched directly keeps
    // earlier text from landing after this blend.
    GdiFlush();
    const float source[3] = {colour[0] * 255.0f, colour[1] * 255.0f, colour[2] * 255.0f};
    for (int py = top; py < bottom; ++py) {
        uint32_t* row = g_canvas.pixels + static_cast<std::size_t>(py) * g_canvas.width;
        for (int px = left; px < right; ++px) {
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 reads bits 16, 8 and 0, which are red, green and blue. The blend is
                // linear: under 100, over 200 and alpha 0.25 give 125.
                const float under = static_cast<float>((row[px] >> (16 - 8 * c)) & 0xFF);
                const float over = std::clamp(source[c], 0.0f, 255.0f);
                const auto v = static_cast<uint32_t>(std::lround(under + (over - under) * a));
                out |= v << (16 - 8 * c);
            }
            // The top byte stays zero, as the canvas's 0x00RRGGBB format requires.
            row[px] = out;
        }
    }
}

// ---- texts and their colour escapes

// The colours of the game's escapes "{^x}"; 0 for a letter that changes nothing.
constexpr std::array<uint32_t, 128> MakeEscapeColours() {
    // Indexed by the escape's letter; a letter outside the table or with a 0 entry leaves the
    // colour unchanged.
    std::array<uint32_t, 128> c{};
    c['w'] = 0xFFFFFF; c['y'] = 0xFFDC3C; c['o'] = 0xFF9628; c['r'] = 0xF0463C; c['g'] = 0x5ADC5A;
    c['b'] = 0x5A96FF; c['i'] = 0xB46EFF; c['p'] = 0xDC5ADC; c['s'] = 0xC0C0C0; c['a'] = 0x50DCDC;
    c['k'] = 0x101010; c['C'] = 0x78C8FF; c['O'] = 0xFF7828; c['A'] = 0x50FFA0; c['P'] = 0xC83CC8;
    c['M'] = 0xA050C8; c['Z'] = 0xB4B4FF; c['Y'] = 0xFFDC78; c['K'] = 0xDCDCDC; c['R'] = 0xE63C3C;
    c['L'] = 0x78DC3C; c['E'] = 0xE65078;
    return c;
}
constexpr std::array<uint32_t, 128> kEscapeColours = MakeEscapeColours();

// Never reads past a terminator: a 0 at t[1] fails the '^' test, and t[2] is checked before t[3]
// is read.
bool IsEscape(const unsigned short* t) { return t[0] == '{' && t[1] == '^' && t[2] != 0 && t[3] == '}'; }

// Calls draw(start, length, colour) for each stretch of `text` between escapes, in order.
template <class Draw>
void ForEachRun(const unsigned short* text, uint32_t colour, Draw draw) {
    // For "ab{^r}cd" this draws "ab" in the starting colour, switches to r's colour, then draws
    // "cd". An escape with an unknown letter is still cut from the text.
    const unsigned short* run = text;
    const unsigned short* p = text;
    for (; *p != 0; ++p) {
        if (!IsEscape(p)) continue;
        if (p > run) draw(run, static_cast<int>(p - run), colour);
        const unsigned short letter = p[2];
        if (letter < kEscapeColours.size() && kEscapeColours[letter] != 0) colour = kEscapeColours[letter];
        // Moves onto the '}'; the loop's ++p then steps past it, which is where the next run
        // begins.
        p += 3;
        run = p + 1;
    }
    // The stretch after the last escape, or the whole text when there is none.
    if (p > run) draw(run, static_cast<int>(p - run), colour);
}

struct Extent {
    int width;
    int height;
};

// Sums the widths of the runs, escapes excluded, at the font's full height; colour plays no part.
Extent MeasureRuns(const unsigned short* text, HFONT font) {
    if (!g_painting) {  // a fixed cell per character: no font is asked
        // "ab{^r}cd" measures 32 by 16 here.
        Extent e{0, 16};
        if (text != nullptr) ForEachRun(text, 0, [&](const unsigned short*, int length, uint32_t) { e.width += 8 * length; });
        return e;
    }
    // Uses the canvas DC when there is one; otherwise it borrows the screen DC and releases it
    // below.
    HDC dc = g_canvas.dc != nullptr ? g_canvas.dc : GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    Extent e{0, static_cast<int>(metrics.tmHeight)};
    if (text != nullptr)
        ForEachRun(text, 0, [&](const unsigned short* run, int length, uint32_t) {
            SIZE s{};
            GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(run), length, &s);
            e.width += s.cx;
        });
    SelectObject(dc, old);
    if (dc != g_canvas.dc) ReleaseDC(nullptr, dc);
    return e;
}

// COLORREF stores red in the low byte, the reverse of 0xRRGGBB.
COLORREF Gdi(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Draws the text at (x, y) with a shadow, starting in `colour` (0xRRGGBB).
void DrawRuns(const unsigned short* text, HFONT font, int x, int y, uint32_t colour) {
    // Each run is drawn twice, black one pixel down-right and then in its colour; x advances by
    // the run's width so that the stretches join up.
    if (!g_painting) return;
    const HGDIOBJ old = SelectObject(g_canvas.dc, font);
    SetBkMode(g_canvas.dc, TRANSPARENT);
    ForEachRun(text, colour, [&](const unsigned short* run, int length, uint32_t rgb) {
        const auto* w = reinterpret_cast<const wchar_t*>(run);
        SetTextColor(g_canvas.dc, RGB(0, 0, 0));
        TextOutW(g_canvas.dc, x + 1, y + 1, w, length);
        SetTextColor(g_canvas.dc, Gdi(rgb));
        TextOutW(g_canvas.dc, x, y, w, length);
        SIZE s{};
        GetTextExtentPoint32W(g_canvas.dc, w, length, &s);
        x += s.cx;
    });
    SelectObject(g_canvas.dc, old);
}

// Alpha is dropped: (1, 0.5, 0) gives 0xFF8000.
uint32_t Packed(const float* colour) {
    return static_cast<uint32_t>(Channel(colour[0])) << 16 | static_cast<uint32_t>(Channel(colour[1])) << 8 |
           Channel(colour[2]);
}

// ---- the journal

void Note(const char* kind, float x, float y, float width, float height, const float* colour, int size, int flag,
          int xAlign, const unsigned short* text) {
    // A journal line reads kind|x,y,w,h|r,g,b,a|size|flag|xAlign|text.
    if (Standin_JournalIsQuiet()) return;
    char utf8[400] = {};
    if (text != nullptr) {
        // At most 300 UTF-16 units are converted, and the output is capped one byte short so that
        // the last byte stays the terminator.
        int n = 0;
        while (text[n] != 0 && n < 300) ++n;
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text), n, utf8, sizeof utf8 - 1, nullptr,
                            nullptr);
    }
    const float none[4] = {0, 0, 0, 0};
    // A null colour is journalled as four zeros.
    if (colour == nullptr) colour = none;
    char line[512];
    std::snprintf(line, sizeof line, "%s|%g,%g,%g,%g|%g,%g,%g,%g|%d|%d|%d|%s", kind, static_cast<double>(x),
                  static_cast<double>(y), static_cast<double>(width), static_cast<double>(height),
                  static_cast<double>(colour[0]), static_cast<double>(colour[1]), static_cast<double>(colour[2]),
                  static_cast<double>(colour[3]), size, flag, xAlign, utf8);
    Standin_JournalNote(kStandinNote, "canvas", line);
}

void NoteForeign(const char* what) { Standin_JournalNote(kStandinNote, "canvas-foreign", what); }

// ---- the game's own scene and interface, which its pass draws before anything else

// Painted once per canvas size, copied at the start of every pass.
uint32_t* g_scene = nullptr;

// The life globe (0) and the energy globe (1), at the two ends of the skill bar.
constexpr int kGlobeRadius = 48;
// Standin_CanvasGlobeText centres its lines on the same height.
constexpr float kGlobeCentreFromBottom = 56.0f;
// On a canvas 1000 pixels wide the life globe's centre is at 160 and the energy globe's at 840.
float GlobeCentreX(int globe) { return static_cast<float>(g_canvas.width) * (globe == 0 ? 0.16f : 0.84f); }

// Paints into the canvas, then copies the result into g_scene; it needs a bitmap and a g_scene of
// width × height. With painting off the Fill calls do nothing, so the copy holds only the sky and
// hills.
void PaintScene() {
    const int w = g_canvas.width;
    const int h = g_canvas.height;
    GdiFlush();
    for (int x = 0; x < w; ++x) {
        // Hills on the horizon, darker than the sky.
        const float ridge = static_cast<float>(h) * (0.45f + 0.05f * std::sin(static_cast<float>(x) * 0.011f) +
                                                     0.03f * std::sin(static_cast<float>(x) * 0.037f));
        for (int y = 0; y < h; ++y) {
            // t runs from 0 at the top to just under 1 at the bottom, so the sky brightens
            // downward; red, for example, goes from 22 to 51.
            const float t = static_cast<float>(y) / static_cast<float>(h);
            const auto r = static_cast<uint32_t>(22 + 30 * t);
            const auto g = static_cast<uint32_t>(26 + 38 * t);
            const auto b = static_cast<uint32_t>(36 + 8 * t);
            // Below the ridge the same gradient is dimmed to 3/4 red, 4/5 green and 3/4 blue.
            const bool hill = static_cast<float>(y) > ridge;
            g_canvas.pixels[static_cast<std::size_t>(y) * w + x] =
                hill ? (r * 3 / 4) << 16 | (g * 4 / 5) << 8 | (b * 3 / 4) : r << 16 | g << 8 | b;
        }
    }
    // The game's interface: a bar of skill slots and the two globes.
    const float bar[4] = {0.05f, 0.04f, 0.03f, 0.85f};
    // The bar spans the middle 60% of the width and the bottom 64 pixels.
    Fill(static_cast<float>(w) * 0.2f, static_cast<float>(h) - 64.0f, static_cast<float>(w) * 0.6f, 64.0f, bar);
    const float slot[4] = {0.35f, 0.3f, 0.22f, 1.0f};
    // Ten slots starting at 30% of the width, one every 4%, each 3.2% wide; they end 10 pixels
    // above the bottom.
    for (int i = 0; i < 10; ++i)
        Fill(static_cast<float>(w) * 0.3f + static_cast<float>(i) * static_cast<float>(w) * 0.04f,
             static_cast<float>(h) - 54.0f, static_cast<float>(w) * 0.032f, 44.0f, slot);
    const float globes[2][4] = {{0.75f, 0.08f, 0.08f, 1.0f}, {0.12f, 0.25f, 0.8f, 1.0f}};
    for (int g = 0; g < 2; ++g) {
        const float cx = GlobeCentreX(g);
        const float cy = static_cast<float>(h) - kGlobeCentreFromBottom;
        // Each globe is filled one row at a time as a chord of half-width sqrt(r² − dy²): 48 on
        // the centre row and 0 at the top and bottom.
        for (int dy = -kGlobeRadius; dy <= kGlobeRadius; ++dy) {
            const float half = std::sqrt(static_cast<float>(kGlobeRadius * kGlobeRadius - dy * dy));
            Fill(cx - half, cy + static_cast<float>(dy), 2.0f * half, 1.0f, globes[g]);
        }
    }
    std::memcpy(g_scene, g_canvas.pixels, static_cast<std::size_t>(w) * h * sizeof(uint32_t));
}

// Restores the copy over the whole canvas, erasing whatever the last pass drew.
void DrawScene() {
    if (!g_painting) return;
    GdiFlush();
    const std::size_t pixels = static_cast<std::size_t>(g_canvas.width) * g_canvas.height;
    std::memcpy(g_canvas.pixels, g_scene, pixels * sizeof(uint32_t));
}

}  // namespace

// ---- behind the exported stubs

extern "C" int Standin_CanvasWidth(const void* canvas) { return Ours(canvas) ? g_canvas.width : 0; }
// 0 for any canvas that is not ours, the same as for a missing one.
extern "C" int Standin_CanvasHeight(const void* canvas) { return Ours(canvas) ? g_canvas.height : 0; }

extern "C" void Standin_CanvasRect(void* canvas, const float* rect, const float* colour) {
    // A foreign canvas is journalled by kind only, without coordinates.
    if (!Ours(canvas)) return NoteForeign("rect");
    Note("rect", rect[0], rect[1], rect[2], rect[3], colour, 0, 0, 0, nullptr);
    Fill(rect[0], rect[1], rect[2], rect[3], colour);
}

extern "C" void Standin_CanvasTexturedRect(void* canvas, const float* destination, const float* source,
                                           const void* texture, const float* colour) {
    if (!Ours(canvas)) return NoteForeign("texture");
    const auto* t = static_cast<const RenderTexture*>(texture);
    char what[64];
    std::snprintf(what, sizeof what, "%g,%g,%g,%g", static_cast<double>(source[0]), static_cast<double>(source[1]),
                  static_cast<double>(source[2]), static_cast<double>(source[3]));
    unsigned short text[64] = {};
    // The source rectangle becomes the note's text, widened byte by byte because Note takes
    // UTF-16.
    for (int i = 0; what[i] != 0; ++i) text[i] = static_cast<unsigned char>(what[i]);
    Note("texture", destination[0], destination[1], destination[2], destination[3], colour, 0, 0, 0, text);
    // The note is written before these checks, so a missing texture or empty destination still
    // leaves one.
    if (t == nullptr || destination[2] <= 0 || destination[3] <= 0 || !g_painting) return;
    GdiFlush();
    const int left = static_cast<int>(destination[0]);
    const int top = static_cast<int>(destination[1]);
    for (int y = std::max(0, top); y < std::min(g_canvas.height, top + static_cast<int>(destination[3])); ++y) {
        for (int x = std::max(0, left); x < std::min(g_canvas.width, left + static_cast<int>(destination[2])); ++x) {
            // Nearest-sample scaling: with a destination 96 wide over a source 48 wide, x − left 0
            // and 1 map to sx 0, and 2 and 3 map to sx 1.
            const auto sx =
                static_cast<uint32_t>(source[0] + static_cast<float>(x - left) * source[2] / destination[2]);
            const auto sy =
                static_cast<uint32_t>(source[1] + static_cast<float>(y - top) * source[3] / destination[3]);
            // A sample outside the texture is skipped, leaving the canvas pixel as it was.
            if (sx >= t->width || sy >= t->height) continue;
            const uint32_t p = t->pixels[sy * t->width + sx];
            // The texel's colour is multiplied by the tint and its alpha by the tint's alpha, then
            // blended one pixel at a time through Fill.
            const float texel[4] = {static_cast<float>((p >> 16) & 0xFF) / 255.0f * colour[0],
                                    static_cast<float>((p >> 8) & 0xFF) / 255.0f * colour[1],
                                    static_cast<float>(p & 0xFF) / 255.0f * colour[2],
                                    static_cast<float>(p >> 24) / 255.0f * colour[3]};
            Fill(static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, texel);
        }
    }
}

extern "C" void Standin_CanvasText(void* canvas, const float* rect, const float* colour, const unsigned short* text,
                                   void* font, int size, int xAlign, int yAlign, int flag, int layout) {
    if (!Ours(canvas)) return NoteForeign("text");
    Note("text", rect[0], rect[1], rect[2], rect[3], colour, size, flag, xAlign, text);
    // Every call is journalled, but only text with yAlign 0 and layout 0 is painted.
    if (text == nullptr || layout != 0 || yAlign != 0) return;
    const HFONT f = FontFor(font, size, flag);
    const Extent e = MeasureRuns(text, f);
    int x = static_cast<int>(rect[0]);
    // xAlign 1 right-aligns and 2 centres; any other value starts at rect[0]. With rect x 100,
    // width 200 and text 50 wide, right alignment gives 250 and centring gives 175.
    if (xAlign == 1) x = static_cast<int>(rect[0] + rect[2]) - e.width;
    if (xAlign == 2) x = static_cast<int>(rect[0] + (rect[2] - static_cast<float>(e.width)) / 2);
    DrawRuns(text, f, x, static_cast<int>(rect[1]), Packed(colour));
}

extern "C" void Standin_CanvasTextBox(void* canvas, int x, int y, const float* background, const unsigned short* text,
                                      void* font, int size, bool useColour, const float* colour, int flag, int layout) {
    if (!Ours(canvas)) return NoteForeign("box");
    const HFONT f = FontFor(font, size, flag);
    // Measured before journalling, so the note carries the text's size where other notes carry a
    // rectangle.
    const Extent e = MeasureRuns(text, f);
    Note("box", static_cast<float>(x), static_cast<float>(y), static_cast<float>(e.width), static_cast<float>(e.height),
         background, size, flag, 0, text);
    if (text == nullptr || layout != 0) return;
    // The box reaches a little past the text on both sides.
    Fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(e.width + 6), static_cast<float>(e.height),
         background);
    // Uses the given colour only when useColour is set and a colour is passed; otherwise the text
    // is white.
    DrawRuns(text, f, x + 3, y, useColour && colour != nullptr ? Packed(colour) : 0xFFFFFF);
}

extern "C" void* Standin_StyleByPath(const void* manager, const char* path, unsigned long long length) {
    // Only the block that Standin_StyleManager hands out is accepted.
    if (manager != g_styleManager) {
        NoteForeign("style manager");
        return nullptr;
    }
    Style* s = StyleOf(path, length);
    // A style marked missing answers null, as an unknown path does.
    return s != nullptr && !s->missing ? &s->record : nullptr;
}

// The game's text measurer, found by pattern.
extern "C" __declspec(dllexport) __attribute__((noipa)) void Standin_MeasureText(void* font, const unsigned short* text,
                                                                                int size, int flag, unsigned* width,
                                                                                unsigned* height, int, void* canvas) {
    // Measures even for a foreign canvas, which only adds a foreign note.
    Standin_JournalNote(kStandinGameCall, "MeasureText", "");
    const Extent e = MeasureRuns(text, FontFor(font, size, flag));
    *width = static_cast<unsigned>(e.width);
    *height = static_cast<unsigned>(e.height);
    if (!Ours(canvas)) NoteForeign("measure");
    Note("measure", 0, 0, static_cast<float>(e.width), static_cast<float>(e.height), nullptr, size, flag, 0, text);
}

// ---- for the game's set-up, scenarios and the demo

STANDIN_CANVAS_API void Standin_CanvasPainting(bool on) { g_painting = on; }

STANDIN_CANVAS_API void Standin_CanvasResize(void* canvas, int width, int height) {
    // Same canvas and size: the bitmap is kept and only the scene is restored, so
    // Standin_SetCanvas with unchanged arguments clears the picture.
    if (g_scene != nullptr && canvas == g_canvas.object && width == g_canvas.width && height == g_canvas.height) {
        DrawScene();
        return;
    }
    if (g_canvas.dc != nullptr) {
        // A bitmap still selected into a DC cannot be deleted, so the original is selected back
        // first.
        SelectObject(g_canvas.dc, g_canvas.previous);
        DeleteObject(g_canvas.bitmap);
        DeleteDC(g_canvas.dc);
    }
    if (g_scene != nullptr) VirtualFree(g_scene, 0, MEM_RELEASE);
    g_scene = nullptr;
    // From here on the old canvas is gone; a width or height of 0 or less leaves no bitmap, so
    // Ours fails for every canvas.
    g_canvas = Canvas{canvas, 0, 0, nullptr, nullptr, nullptr, nullptr};
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    // On failure g_canvas keeps the object but has no pixels, so Ours rejects it.
    if (bitmap == nullptr || dc == nullptr) return;
    g_canvas = Canvas{canvas, width, height, dc, bitmap, SelectObject(dc, bitmap), static_cast<uint32_t*>(bits)};
    g_scene = static_cast<uint32_t*>(VirtualAlloc(nullptr, static_cast<std::size_t>(width) * height * sizeof(uint32_t),
                                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    // Without the copy block the canvas stays unpainted, and passes skip DrawScene.
    if (g_scene != nullptr) PaintScene();
}

STANDIN_CANVAS_API uint32_t Standin_CanvasPixel(int x, int y) {
    if (g_canvas.pixels == nullptr || x < 0 || y < 0 || x >= g_canvas.width || y >= g_canvas.height) return 0;
    GdiFlush();
    // Masks off the top byte; a point outside the canvas, or no canvas at all, gives 0, the same
    // as a black pixel.
    return g_canvas.pixels[static_cast<std::size_t>(y) * g_canvas.width + x] & 0xFFFFFF;
}

STANDIN_CANVAS_API bool Standin_SaveCanvas(const wchar_t* path) {
    if (g_canvas.pixels == nullptr) return false;
    GdiFlush();
    // The stride in pixels is the width, with rows top-down as the bitmap holds them.
    return WritePngFile(path, g_canvas.pixels, static_cast<uint32_t>(g_canvas.width),
                        static_cast<uint32_t>(g_canvas.height), static_cast<std::size_t>(g_canvas.width));
}

STANDIN_CANVAS_API void* Standin_StyleManager() { return g_styleManager; }

STANDIN_CANVAS_API FontStyle* Standin_StyleRecord(const char* path) {
    Style* s = StyleOf(path, std::strlen(path));
    return s != nullptr ? &s->record : nullptr;
}

STANDIN_CANVAS_API void Standin_SetStyleMissing(const char* path, bool missing) {
    if (Style* s = StyleOf(path, std::strlen(path))) s->missing = missing;
}

STANDIN_CANVAS_API void* Standin_ItemIcon() {
    // Painted on first use; pixel 0 is a border pixel, which is nonzero once painted.
    if (g_iconPixels[0] == 0) PaintIcon();
    // Each call registers the texture getters' answers for g_icon again.
    Standin_SetObjectResult("?GetWidth@GraphicsTexture@GAME@@", g_icon, kIconSize);
    Standin_SetObjectResult("?GetHeight@GraphicsTexture@GAME@@", g_icon, kIconSize);
    Standin_SetObjectResult("?GetTexture@GraphicsTexture@GAME@@", g_icon, reinterpret_cast<uint64_t>(&g_iconTexture));
    return g_icon;
}

STANDIN_CANVAS_API void* Standin_UiRenderer() { return Standin_FloatingTextRenderer(); }

namespace {
// Written by each Standin_GameUiPass and read by Standin_FloatingTextsShown.
uint64_t g_floatingTextsShown = 0;
}  // namespace

STANDIN_CANVAS_API void Standin_GameUiPass(void* renderer, void* canvas) {
    // The scene goes first so that the floating texts land on top; a foreign canvas gets no scene,
    // and the floating texts get a null canvas.
    if (Ours(canvas) && g_scene != nullptr) DrawScene();
    g_floatingTextsShown = Standin_FloatingTextsPass(renderer, Ours(canvas) ? canvas : nullptr);
}

// The game shows a floating text over the middle of the screen, one under the other.
extern "C" void Standin_CanvasFloatingText(void* canvas, const unsigned short* text, unsigned long long index) {
    if (!Ours(canvas)) return;
    const HFONT f = FontFor(&kCriticalFont, 22, 0);
    const Extent e = MeasureRuns(text, f);
    DrawRuns(text, f, (g_canvas.width - e.width) / 2, g_canvas.height / 3 + static_cast<int>(index) * (e.height + 4),
             0xFFFF80);
}

STANDIN_CANVAS_API float Standin_GlobeX(int globe) { return GlobeCentreX(globe); }

// A globe's text, its lines centred on the globe, in white until an escape changes the colour.
STANDIN_CANVAS_API void Standin_CanvasGlobeText(void* canvas, const char* text, int globe) {
    if (!Ours(canvas) || text == nullptr) return;
    const HFONT f = FontFor(&kTitleFont, 14, 0);
    // At most four lines of 127 characters; longer lines are cut and further lines dropped. Bytes
    // are widened one by one as code points.
    unsigned short lines[4][128] = {};
    int count = 0, length = 0;
    for (const char* c = text; *c != 0 && count < 4; ++c) {
        if (*c == '\n') {
            ++count;
            length = 0;
        } else if (length < 127) {
            lines[count][length++] = static_cast<unsigned char>(*c);
        }
    }
    // The last line counts when it has text or when there was no newline: "a\nb" gives 2 lines,
    // "a\n" gives 1, and "" gives one empty line.
    if (length > 0 || count == 0) ++count;
    count = std::min(count, 4);
    const int lineHeight = MeasureRuns(lines[0], f).height;
    int y = g_canvas.height - static_cast<int>(kGlobeCentreFromBottom) - count * lineHeight / 2;
    for (int i = 0; i < count; ++i, y += lineHeight) {
        const Extent e = MeasureRuns(lines[i], f);
        DrawRuns(lines[i], f, static_cast<int>(GlobeCentreX(globe)) - e.width / 2, y, 0xFFFFFF);
    }
}

STANDIN_CANVAS_API void Standin_QueueFloatingText(const wchar_t* text) {
    // Queues on the same renderer that Standin_UiRenderer returns; the length comes from wcslen
    // and excludes the terminator.
    Standin_FloatingTextsQueue(Standin_FloatingTextRenderer(), reinterpret_cast<const unsigned short*>(text),
                               std::wcslen(text));
}

STANDIN_CANVAS_API uint64_t Standin_FloatingTextsShown() { return g_floatingTextsShown; }
