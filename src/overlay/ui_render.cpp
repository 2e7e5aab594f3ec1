/*
 * Draws the overlay's own layer after the game's UI pass. The render hook first lets the game
 * draw, optionally after discarding its pending floating texts. Then, only while a main player is
 * in a region, it draws the health bars, the new-illusion alert, the nullification alert, the two
 * info boxes and the proc lines. The boxes and proc lines all use the title style. For box 1 and
 * the proc lines, LookOf rewrites that style's flag line by line, and the saved flag is written
 * back afterwards, so the style record leaves each frame with its own flag.
 */
#include "overlay/ui_render.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <string_view>

#include "hostapi/game/font_style.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/ui_renderer.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/health_bars.h"
#include "overlay/info_box_lines.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Set by DrawBox on every frame to the widest measured line of box 1 when it is right-aligned, and
// to 0 when it is left-aligned.
RelaxedAtomic<std::uint32_t> InfoBoxWidestLine;
RelaxedAtomic<std::uint32_t> InfoBox2WidestLine;

namespace {

constexpr GAME::FontStyleFlag kDashLineFlag{2};
constexpr GAME::GraphicsXAlign kAlignLeft{0};
constexpr GAME::GraphicsXAlign kAlignRight{1};
constexpr GAME::GraphicsYAlign kAlignTop{0};
constexpr std::int32_t kLineSpacing = 6;
constexpr std::int32_t kOptionAlertOffset = 11;  // the game's option that moves the alerts down
constexpr GAME::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr GAME::Color kNullificationColour{1.0f, 0.258f, 0.0f, 1.0f};
constexpr std::size_t kAlertTextCapacity = 201;
constexpr std::int32_t kProcLinesX = 200;
constexpr std::int32_t kProcLinesY = 30;

// A style's record path, made into a game string on first use and kept for the process: the style manager is
// asked for it by path on every frame.
struct StylePath {
    std::string_view text;
    // Null until the first lookup. If the allocation fails it stays null, LookUpStyle returns null
    // and the next call tries again.
    GameString* made;
};
StylePath g_titleStyle{kTitleStylePath, nullptr};
StylePath g_criticalStyle{kCriticalStylePath, nullptr};

GAME::FontStyle* LookUpStyle(StylePath& path) noexcept {
    // Built once, so the per-frame lookups after the first make no new game string.
    if (path.made == nullptr) path.made = new (std::nothrow) GameString(path.text);
    if (path.made == nullptr) return nullptr;
    return host::StyleManager::GetStyle(host::Singleton_StyleManager::Get(), *path.made);
}

// The box backgrounds: black, with the alphas of the settings as they were on the first frame that drew them.
GAME::Color g_box1Background{};
GAME::Color g_box2Background{};
// Set on the first drawing frame. After that, changes to the two alpha settings no longer reach
// the box backgrounds.
bool g_backgroundsTaken = false;

struct Extent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Uses the style's font but the size and flag given here, so a line is measured exactly as LookOf
// enlarged or re-flagged it.
Extent Measure(const GAME::FontStyle& style, const wchar_t* text, std::int32_t size, GAME::FontStyleFlag flag,
               GAME::GraphicsCanvas* canvas) noexcept {
    Extent e;
    host::MeasureText(style.font, text, size, flag, &e.width, &e.height, 0, canvas);
    return e;
}

// The game's floating texts still to be shown are given back to the game's heap before its pass draws them.
void DiscardFloatingTexts(GAME::UiRenderer& renderer) noexcept {
    auto& texts = renderer.floatingTexts;
    for (GAME::FloatingTextEvent& text : texts) GAME::DestroyTextEntryRecord(text);
    // Moving the end back to the start empties the list but keeps its storage, so the game's pass
    // that follows finds nothing to draw.
    texts.last = texts.first;
}

void DrawNewIllusionAlert(const GAME::FontStyle& style, const GAME::FrameObject& frame,
                          GAME::GraphicsCanvas* canvas) noexcept {
    const std::uint32_t itemId = NewIllusionAlertItemId.load(std::memory_order_relaxed);
    // The alert needs the setting on, the expansion enabled and a posted item id; an id of 0 means
    // nothing is posted.
    if (!NewIllusionAlert || !host::Engine::IsExpansion1Enabled(GetEngine()) || itemId == 0) return;
    GAME::ItemEquipment* item = GetItemEquipmentById(host::Singleton_ObjectManager::Get(), itemId);
    GAME::GraphicsTexture* bitmap = item != nullptr ? host::ItemEquipment::GetBitmap(item) : nullptr;
    if (bitmap == nullptr) return;
    const auto iconWidth = static_cast<float>(host::GraphicsTexture::GetWidth(bitmap));
    const auto iconHeight = static_cast<float>(host::GraphicsTexture::GetHeight(bitmap));
    const auto canvasWidth = static_cast<float>(host::GraphicsCanvas::GetWidth(canvas));
    const GAME::RenderTexture* texture = host::GraphicsTexture::GetTexture(bitmap);
    if (texture == nullptr) return;

    const wchar_t* text = InfoBoxTexts[kTextIllusionAdded].c_str();
    const Extent e = Measure(style, text, style.size, style.flags, canvas);
    float top = 20.0f;
    // The default top is 20. When the UI's alert shift is set, the option moves it down: an option
    // value of 2 gives (2+1)*20+20 = 80.
    if (frame.ui != nullptr && frame.ui->alertShift != 0) {
        if (const GAME::Options* options = host::Engine::GetOptions(GetEngine()); options != nullptr)
            top = (host::Options::GetFloat(options, kOptionAlertOffset) + 1.0f) * 20.0f + 20.0f;
    }
    const auto width = static_cast<float>(e.width);
    const auto height = static_cast<float>(e.height);
    // Half the canvas width, minus the font size, minus half the text width. With a canvas 1920
    // wide, size 16 and a text 300 wide: 960-16-150 = 794.
    const float x = canvasWidth * 0.5f - static_cast<float>(style.size) - static_cast<float>(e.width >> 1);
    host::GraphicsCanvas::RenderText2d(canvas, GAME::Rect{x, top, width, height}, style.colour, text, style.font,
                                       static_cast<std::int32_t>(e.height), kAlignLeft, kAlignTop, style.flags, 0);
    // The item's bitmap is centred on the canvas, 10 units below the text, at its own pixel size.
    const GAME::Rect icon{canvasWidth * 0.5f - iconWidth * 0.5f, top + height + 10.0f, iconWidth, iconHeight};
    host::GraphicsCanvas::RenderRectTextured(canvas, icon, GAME::Rect{0.0f, 0.0f, iconWidth, iconHeight}, texture,
                                             kWhite);
}

void DrawNullificationAlert(GAME::GraphicsCanvas* canvas) noexcept {
    const GAME::FontStyle* style = LookUpStyle(g_criticalStyle);
    if (style == nullptr) return;
    const auto canvasWidth = static_cast<float>(host::GraphicsCanvas::GetWidth(canvas));
    const auto canvasHeight = static_cast<float>(host::GraphicsCanvas::GetHeight(canvas));
    wchar_t text[kAlertTextCapacity];
    std::swprintf(text, kAlertTextCapacity, L" ! %ls !", LocalizedText("tagClass05SkillName07A"));
    // The last unit is zeroed so the buffer is terminated even when the formatted text did not
    // fit.
    text[kAlertTextCapacity - 1] = L'\0';
    const Extent e = Measure(*style, text, style->size, style->flags, canvas);
    const float x = canvasWidth * 0.5f - static_cast<float>(style->size) - static_cast<float>(e.width >> 1);
    // A fifth of the way down to just above the middle. A canvas 1080 high gives (540-30)*0.2 =
    // 102.
    const float y = (canvasHeight * 0.5f - 30.0f) * 0.2f;
    host::GraphicsCanvas::RenderText2d(canvas,
                                       GAME::Rect{x, y, static_cast<float>(e.width), static_cast<float>(e.height)},
                                       kNullificationColour, text, style->font, static_cast<std::int32_t>(e.height),
                                       kAlignLeft, kAlignTop, style->flags, 0);
}

// How one line is drawn.
struct LineLook {
    GAME::Color background;
    std::int32_t size;
    GAME::FontStyleFlag flag;
};

// A box 1 or proc line that begins with "{^-}" is measured and drawn with flag 2 written into the style's record,
// any other with the style's own flag (written back); box 2 leaves the record alone.
LineLook LookOf(const std::wstring& line, GAME::Color background, std::int32_t fontSize, bool accentuate,
                GAME::FontStyle& style, const GAME::FontStyleFlag* ownFlag) noexcept {
    // Starts from the style's current flag, which box 2 uses unchanged because it passes no saved
    // flag.
    LineLook look{background, fontSize, style.flags};
    // A row of incoming damage that is being taken now: the character after its colour code is ">".
    if (accentuate && line.size() > 4 && line[4] == L'>') {
        // The line is drawn 2 units larger and its background gets 0.2 more alpha, capped at 1.
        // Example: 0.7 becomes 0.9 and 0.9 becomes 1.0.
        look.size += 2;
        look.background.a = std::min(look.background.a + 0.2f, 1.0f);
    }
    if (ownFlag != nullptr) {
        style.flags = line.starts_with(L"{^-}") ? kDashLineFlag : *ownFlag;
        look.flag = style.flags;
    }
    return look;
}

struct Box {
    const InfoLineList& lines;
    std::int32_t x;
    std::int32_t y;
    std::int32_t fontSize;
    bool alignRight;
    GAME::Color background;
    RelaxedAtomic<std::uint32_t>& widest;
    const GAME::FontStyleFlag* ownFlag;  // the flag rule's saved flag; null for box 2
};

void DrawBox(const Box& box, GAME::FontStyle& style, GAME::GraphicsCanvas* canvas) noexcept {
    // Read once per box, so the measuring pass and the drawing pass treat each line the same way.
    const bool accentuate = AccentuateIncomingDamageType;
    std::uint32_t widest = 0;
    // Only right-aligned boxes need the widest line in advance; a left-aligned box publishes 0.
    if (box.alignRight) {
        for (const std::wstring& line : box.lines) {
            const LineLook look = LookOf(line, box.background, box.fontSize, accentuate, style, box.ownFlag);
            widest = std::max(widest, Measure(style, line.c_str(), look.size, look.flag, canvas).width);
        }
    }
    box.widest = widest;

    // Lines step by font size plus 6 rather than by their measured height, so enlarged lines keep
    // the same pitch. Size 14 puts the lines at y, y+20, y+40.
    std::int32_t offset = 0;
    for (const std::wstring& line : box.lines) {
        const LineLook look = LookOf(line, box.background, box.fontSize, accentuate, style, box.ownFlag);
        const Extent e = Measure(style, line.c_str(), look.size, look.flag, canvas);
        const std::int32_t y = box.y + offset;
        if (box.alignRight) {
            // Each background hugs its own line; every line ends at the box's X position.
            const auto right = static_cast<float>(box.x);
            host::GraphicsCanvas::RenderRect(canvas,
                                             GAME::Rect{right - static_cast<float>(e.width), static_cast<float>(y),
                                                        static_cast<float>(e.width),
                                                        static_cast<float>(box.fontSize + kLineSpacing)},
                                             look.background);
            // The text rect is as wide as the widest line and its right edge is at box.x, so right
            // alignment within it makes every line end there.
            host::GraphicsCanvas::RenderText2d(
                canvas,
                GAME::Rect{right - static_cast<float>(widest), static_cast<float>(y), static_cast<float>(widest),
                           static_cast<float>(e.height)},
                style.colour, line.c_str(), style.font, look.size, kAlignRight, kAlignTop, look.flag, 0);
        } else {
            // Draws the background behind the text at the box's position in a single call.
            host::GraphicsCanvas::RenderText2dBox(canvas, box.x, y, look.background, line.c_str(), style.font,
                                                  look.size, false, nullptr, look.flag, 0);
        }
        offset += box.fontSize + kLineSpacing;
    }
    // Writes back the flag saved before box 1, so the lines of box 2 use the style's own flag.
    if (box.ownFlag != nullptr) style.flags = *box.ownFlag;
}

// At (200, 30), one under the other by their measured heights; emptied once drawn.
void DrawProcLines(GAME::FontStyle& style, GAME::FontStyleFlag ownFlag, GAME::GraphicsCanvas* canvas) noexcept {
    const std::int32_t fontSize = InfoBoxFontSize;
    std::uint32_t offset = 0;
    for (const std::wstring& line : ProcTextLines) {
        // No emphasis for incoming damage here; only the flag rule and the box 1 background apply.
        const LineLook look = LookOf(line, g_box1Background, fontSize, false, style, &ownFlag);
        const Extent e = Measure(style, line.c_str(), look.size, look.flag, canvas);
        host::GraphicsCanvas::RenderText2dBox(canvas, kProcLinesX, kProcLinesY + static_cast<std::int32_t>(offset),
                                              look.background, line.c_str(), style.font, look.size, false, nullptr,
                                              look.flag, 0);
        // Unlike the boxes, proc lines stack by their measured heights.
        offset += e.height;
    }
    // Cleared once drawn, so only lines that the proc list rebuilds on the next frame are shown
    // then.
    ProcTextLines.clear();
    style.flags = ownFlag;
}

void DrawBoxesAndProcLines(GAME::FontStyle& style, GAME::GraphicsCanvas* canvas) noexcept {
    if (!g_backgroundsTaken) {
        g_box1Background = GAME::Color{0.0f, 0.0f, 0.0f, InfoBoxBackGround.A};
        g_box2Background = GAME::Color{0.0f, 0.0f, 0.0f, InfoBox2BackGround.A};
        g_backgroundsTaken = true;
    }
    // Taken before any line rewrites the style's flag; box 1 and the proc lines restore the style
    // to this value.
    const GAME::FontStyleFlag ownFlag = style.flags;
    DrawBox(Box{InfoBoxLines[kInfoBox1], InfoBoxPosX, InfoBoxPosY, InfoBoxFontSize, InfoBoxAlignRight,
                g_box1Background, InfoBoxWidestLine, &ownFlag},
            style, canvas);
    DrawBox(Box{InfoBoxLines[kInfoBox2], InfoBox2PosX, InfoBox2PosY, InfoBox2FontSize, InfoBox2AlignRight,
                g_box2Background, InfoBox2WidestLine, nullptr},
            style, canvas);
    DrawProcLines(style, ownFlag, canvas);
}

}  // namespace

void Hook_RenderUI(void* self, GAME::GraphicsCanvas* canvas) noexcept {
    // Removed before the game's pass runs, so that pass draws no floating texts at all.
    if (DisableFloatingText && self != nullptr) DiscardFloatingTexts(*static_cast<GAME::UiRenderer*>(self));
    host::RenderUI(self, canvas);

    // Without a canvas there is nothing to draw on.
    GAME::FrameObject* frame = MainAppObject != nullptr ? MainAppObject->frame : nullptr;
    // Nothing more is drawn without a frame, a canvas, a main player, and a region for that
    // player.
    if (frame == nullptr || canvas == nullptr) return;
    GAME::Player* player = host::GameEngine::GetMainPlayer(GetGameEngine());
    if (player == nullptr || host::Entity::GetRegion(reinterpret_cast<const GAME::Entity*>(player)) == nullptr) return;

    GAME::FontStyle* title = LookUpStyle(g_titleStyle);
    // The health bars also need the frame's UI object.
    if (title != nullptr && frame->ui != nullptr) DrawHealthBars(*title, canvas);
    if (title != nullptr) DrawNewIllusionAlert(*title, *frame, canvas);
    if (Relaxed(NullificationAlertActive)) DrawNullificationAlert(canvas);
    // The boxes and proc lines come after the bars and alerts in drawing order, and all of them
    // depend on the title style being found.
    if (title != nullptr) DrawBoxesAndProcLines(*title, canvas);
}
