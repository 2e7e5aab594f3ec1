// Kelvane's UI render hook on the stand-in's canvas, read from the inside. Kelvane's code is linked into this
// program; its hooking layer lays the render hook on this program's UI render pass, which runs the game's own pass
// (Engine.dll) and then Kelvane's drawing on the game's canvas. The lines drawn are chosen here, straight into the
// boxes' lists, and what the canvas drew where is read from its journal.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "configurator/game_options.h"
#include "e2e_support.h"
#include "hostapi/game/app_object.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/info_box_lines.h"
#include "overlay/ui_render.h"
#include "runtime/standin_runtime.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/hook_table.h"
#include "startup/settings.h"
#include "test_state.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

// Every allocation of this program's own heap (Kelvane's code is linked in): drawing must make none.
namespace {
std::size_t g_allocations = 0;
}
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// The game's UI render pass, as the game's executable has it (this program stands in for the executable).
extern "C" __attribute__((noipa)) void Standin_BoxesRenderUI(void* renderer, GAME::GraphicsCanvas* canvas) {
    Standin_JournalNote(kStandinGameCall, "RenderUI", "");
    Standin_GameUiPass(renderer, canvas);
}

namespace {

alignas(16) unsigned char g_region[0x100];
alignas(16) unsigned char g_options[0x100];
using MeasureFn = void (*)(GAME::GraphicsFont2*, const wchar_t*, std::int32_t, GAME::FontStyleFlag, std::uint32_t*,
                           std::uint32_t*, std::int32_t, GAME::GraphicsCanvas*);
MeasureFn g_measure = nullptr;
std::vector<int> g_flagsInStyle;  // the title style's flag whenever a text was measured

void SpyMeasureText(GAME::GraphicsFont2* font, const wchar_t* text, std::int32_t size, GAME::FontStyleFlag flag,
                    std::uint32_t* width, std::uint32_t* height, std::int32_t zero, GAME::GraphicsCanvas* canvas) {
    g_flagsInStyle.push_back(Standin_StyleRecord(standin::kTitleStyle)->flag);
    g_measure(font, text, size, flag, width, height, zero, canvas);
}

// The canvas the game renders on: the graphics engine's, null while there is none.
GAME::GraphicsCanvas* Canvas() {
    GAME::GraphicsCanvas* canvas = nullptr;
    std::memcpy(&canvas, static_cast<const char*>(Standin_HostObjects()->graphics) + standin::kGraphicsCanvas,
                sizeof canvas);
    return canvas;
}

void SetLines(InfoLineList& list, std::initializer_list<const wchar_t*> lines) {
    list.clear();
    for (const wchar_t* line : lines) list.Append(line);
}

std::string Utf8(const wchar_t* text) {
    std::string out;
    for (; *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

struct Drawn {
    std::string kind;
    float x, y, width, height;
    float alpha;
    int size, flag, xAlign;
    std::string text;
    bool operator==(const Drawn&) const = default;
};
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << d.kind << " (" << d.x << ", " << d.y << ", " << d.width << ", " << d.height << ") a=" << d.alpha
        << " size " << d.size << " flag " << d.flag << " align " << d.xAlign << " \"" << d.text << "\"";
}

class InfoBoxesInTheGame : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        // Start-up's searches find these in the game's code; the render pass is this program's.
        host::LookupObjectById = reinterpret_cast<decltype(host::LookupObjectById)>(&Standin_LookupObjectById);
        host::RenderUI = reinterpret_cast<decltype(host::RenderUI)>(&Standin_BoxesRenderUI);
        g_measure = reinterpret_cast<MeasureFn>(GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_MeasureText"));
        ASSERT_NE(g_measure, nullptr);
        host::MeasureText = &SpyMeasureText;
        ASSERT_EQ(AttachHookRows(HookRowsReplacing(HookTable(), &host::RenderUI), HookSettings{}, 0), 0);
        KeepTestStateForTheProcess();  // the hooks, and what they lead to, stay for the process
        // The boxes' backgrounds are taken from the settings on the first frame that draws them.
        InfoBoxBackGround.A = 0.2f;
        InfoBox2BackGround.A = 0.9f;
    }

    void SetUp() override {
        Standin_SetCanvas(1920, 1080);
        void* player = Standin_HostObjects()->player;
        Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(player));
        Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
        Standin_SetResult("?IsExpansion1Enabled@Engine@GAME@@", 1);
        Standin_SetResult("?GetOptions@Engine@GAME@@", reinterpret_cast<uint64_t>(g_options));
        Standin_SetStyleMissing(standin::kTitleStyle, false);
        Standin_SetStyleMissing(standin::kCriticalStyle, false);
        SetFrameObject(true);
        UiAlertShift() = 0;
        InfoBoxPosX = 5;
        InfoBoxPosY = 270;
        InfoBoxFontSize = 16;
        InfoBox2PosX = 5;
        InfoBox2PosY = 670;
        InfoBox2FontSize = 16;
        InfoBoxAlignRight = InfoBox2AlignRight = false;
        AccentuateIncomingDamageType = true;
        DisableFloatingText = false;
        NewIllusionAlert = false;
        NewIllusionAlertItemId = 0;
        NullificationAlertActive = false;
        InfoBoxTexts[38] = L"New Illusion Added!";
        for (InfoLineList& box : InfoBoxLines) box.clear();
        ProcTextLines.clear();
        g_flagsInStyle.clear();
    }
    void TearDown() override { SetFrameObject(true); }

    static void SetFrameObject(bool present) {
        MainAppObject->frame = present ? static_cast<GAME::FrameObject*>(Standin_HostObjects()->frame) : nullptr;
    }
    static std::uint8_t& UiAlertShift() { return static_cast<std::uint8_t*>(Standin_HostObjects()->ui)[0x559]; }

    // One pass of the game's UI render function; what Kelvane drew (measurements left out).
    static std::vector<CanvasCall> RenderCalls() {
        const uint64_t from = Standin_JournalSize();
        Standin_BoxesRenderUI(Standin_UiRenderer(), Canvas());
        std::vector<CanvasCall> calls = Standin_CanvasCalls(from);
        std::erase_if(calls, [](const CanvasCall& c) { return c.kind == "measure"; });
        return calls;
    }
    static std::vector<Drawn> Render() {
        std::vector<Drawn> drawn;
        for (const CanvasCall& c : RenderCalls())
            drawn.push_back({c.kind, c.x, c.y, c.width, c.height, c.colour[3], c.size, c.flag, c.xAlign, c.text});
        return drawn;
    }
    // The width and height the game measures for a text, in a size and with a flag.
    static std::pair<float, float> Measure(const wchar_t* text, int size, int flag) {
        std::uint32_t w = 0, h = 0;
        g_measure(nullptr, text, size, GAME::FontStyleFlag{flag}, &w, &h, 0, nullptr);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    static std::uint64_t GamePasses() { return Standin_JournalCount(kStandinGameCall, "RenderUI"); }
};

}  // namespace

TEST_F(InfoBoxesInTheGame, LeftAlignedBoxesAccentuationAndTheFlagRule) {
    SetLines(InfoBoxLines[kInfoBox1], {L"{^y} Kills: {^w}12", L"{^r}> {^M}Vitality: {^w}40", L"{^r}",
                                       L"{^-}{^o}Buff: Aura", L"{^w}last"});
    SetLines(InfoBoxLines[kInfoBox2], {L"{^-}box two", L"{^r}> {^C}Cold: {^w}7"});
    const std::vector<Drawn> drawn = Render();
    // Title style: size 16 on the box's font, its own flag 1.
    const auto box = [](float y, const wchar_t* text, float alpha, int size, int flag) {
        const auto [w, h] = Measure(text, size, flag);
        return Drawn{"box", 5, y, w, h, alpha, size, flag, 0, Utf8(text)};
    };
    EXPECT_EQ(drawn, (std::vector<Drawn>{
                         box(270, L"{^y} Kills: {^w}12", 0.2f, 16, 1),
                         box(292, L"{^r}> {^M}Vitality: {^w}40", 0.4f, 18, 1),
                         box(314, L"{^r}", 0.2f, 16, 1),
                         box(336, L"{^-}{^o}Buff: Aura", 0.2f, 16, 2),
                         box(358, L"{^w}last", 0.2f, 16, 1),
                         box(670, L"{^-}box two", 0.9f, 16, 1),
                         box(692, L"{^r}> {^C}Cold: {^w}7", 1.0f, 18, 1),  // 0.9 + 0.2, at most 1
                     }));
    // Flag 2 stood in the style's record while its line was measured, and the record has its own flag again.
    EXPECT_EQ(g_flagsInStyle, (std::vector<int>{1, 1, 1, 2, 1, 1, 1}));
    EXPECT_EQ(Standin_StyleRecord(standin::kTitleStyle)->flag, 1);
    EXPECT_EQ(InfoBoxWidestLine, 0u);
    EXPECT_EQ(InfoBox2WidestLine, 0u);
}

TEST_F(InfoBoxesInTheGame, RightAlignedLinesEndAtThePositionOnBackgroundsOfTheirOwnWidth) {
    InfoBoxAlignRight = true;
    InfoBoxPosX = 600;
    const wchar_t* lines[] = {L"{^y} Kills: {^w}1,234,567", L"{^r}> {^C}Cold: {^w}7", L"{^-}short"};
    SetLines(InfoBoxLines[kInfoBox1], {lines[0], lines[1], lines[2]});
    const std::pair<float, float> sizes[] = {Measure(lines[0], 16, 1), Measure(lines[1], 18, 1),
                                             Measure(lines[2], 16, 2)};
    const float widest = std::max({sizes[0].first, sizes[1].first, sizes[2].first});
    std::vector<Drawn> expected;
    for (int i = 0; i < 3; ++i) {
        const float y = 270.0f + 22.0f * static_cast<float>(i);
        const auto [w, h] = sizes[i];
        expected.push_back({"rect", 600 - w, y, w, 22, i == 1 ? 0.4f : 0.2f, 0, 0, 0, ""});
        expected.push_back({"text", 600 - widest, y, widest, h, 1.0f, i == 1 ? 18 : 16, i == 2 ? 2 : 1, 1,
                            Utf8(lines[i])});
    }
    EXPECT_EQ(Render(), expected);
    EXPECT_EQ(InfoBoxWidestLine, static_cast<std::uint32_t>(widest));
    // The widest line is measured first, each line again as it is drawn.
    EXPECT_EQ(g_flagsInStyle, (std::vector<int>{1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(Standin_StyleRecord(standin::kTitleStyle)->flag, 1);

    // Back to the left: the widest line is 0 again.
    InfoBoxAlignRight = false;
    Render();
    EXPECT_EQ(InfoBoxWidestLine, 0u);
}

TEST_F(InfoBoxesInTheGame, ProcLinesStackByTheirHeightsAndAreGoneOnceDrawn) {
    SetLines(ProcTextLines, {L"{^-}{^g}Proc: Storm", L"{^g}Proc: Flame", L"{^g}Proc: Ice"});
    const auto [w0, h0] = Measure(L"{^-}{^g}Proc: Storm", 16, 2);
    const auto [w1, h1] = Measure(L"{^g}Proc: Flame", 16, 1);
    const auto [w2, h2] = Measure(L"{^g}Proc: Ice", 16, 1);
    EXPECT_EQ(Render(), (std::vector<Drawn>{
                            {"box", 200, 30, w0, h0, 0.2f, 16, 2, 0, "{^-}{^g}Proc: Storm"},
                            {"box", 200, 30 + h0, w1, h1, 0.2f, 16, 1, 0, "{^g}Proc: Flame"},
                            {"box", 200, 30 + h0 + h1, w2, h2, 0.2f, 16, 1, 0, "{^g}Proc: Ice"},
                        }));
    EXPECT_TRUE(ProcTextLines.empty());
    EXPECT_EQ(Standin_StyleRecord(standin::kTitleStyle)->flag, 1);
    EXPECT_TRUE(Render().empty());
}

TEST_F(InfoBoxesInTheGame, TheNewIllusionAlertWithTheGamesExpansionOnly) {
    NewIllusionAlert = true;
    NewIllusionAlertItemId = Standin_ObjectIdOfClass("ItemEquipment");
    void* icon = Standin_ItemIcon();
    Standin_SetResult("?GetBitmap@ItemEquipment@GAME@@", reinterpret_cast<uint64_t>(icon));
    const auto [w, h] = Measure(L"New Illusion Added!", 16, 1);
    const float x = 1920 * 0.5f - 16 - static_cast<float>(static_cast<std::uint32_t>(w) >> 1);
    EXPECT_EQ(Render(), (std::vector<Drawn>{
                            {"text", x, 20, w, h, 1.0f, static_cast<int>(h), 1, 0, "New Illusion Added!"},
                            {"texture", 960 - 24, 20 + h + 10, 48, 48, 1.0f, 0, 0, 0, "0,0,48,48"},
                        }));
    // The icon came out of the item's picture.
    EXPECT_NE(Standin_CanvasPixel(960, static_cast<int>(20 + h + 10 + 24)), Standin_CanvasPixel(960, 800));

    // The game's alert byte moves it below the option's rows: (2 + 1) x 20 + 20.
    UiAlertShift() = 1;
    Standin_SetOptionFloat(11, 2.0f);
    std::vector<Drawn> drawn = Render();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].y, 80);
    EXPECT_EQ(drawn[1].y, 80 + h + 10);

    Standin_SetResult("?IsExpansion1Enabled@Engine@GAME@@", 0);
    EXPECT_TRUE(Render().empty());
    Standin_SetResult("?IsExpansion1Enabled@Engine@GAME@@", 1);
    NewIllusionAlert = false;
    EXPECT_TRUE(Render().empty());
    NewIllusionAlert = true;
    NewIllusionAlertItemId = Standin_ObjectIdOfClass("Weapon") + 0x100;  // no such item
    EXPECT_TRUE(Render().empty());
}

TEST_F(InfoBoxesInTheGame, TheNullificationAlertEvenWithoutTheTitleStyle) {
    NullificationAlertActive = true;
    Standin_SetStyleMissing(standin::kTitleStyle, true);
    SetLines(InfoBoxLines[kInfoBox1], {L"never drawn"});
    SetLines(ProcTextLines, {L"never drawn"});
    const std::vector<CanvasCall> calls = RenderCalls();
    ASSERT_EQ(calls.size(), 1u);
    const CanvasCall& alert = calls[0];
    EXPECT_EQ(alert.kind, "text");
    EXPECT_EQ(alert.y, 102);  // (1080 x 0.5 - 30) x 0.2
    EXPECT_EQ(alert.size, static_cast<int>(alert.height));
    EXPECT_EQ(std::vector<float>(alert.colour, alert.colour + 4), (std::vector<float>{1.0f, 0.258f, 0.0f, 1.0f}));
    EXPECT_EQ(alert.text.substr(0, 3), " ! ");
    // Centred by half its width, less the critical style's size of 30.
    EXPECT_EQ(alert.x, 960 - 30 - static_cast<float>(static_cast<std::uint32_t>(alert.width) >> 1));
    EXPECT_EQ(ProcTextLines.size(), 1u);  // not drawn, not emptied

    // Without the critical style there is no alert either.
    Standin_SetStyleMissing(standin::kCriticalStyle, true);
    EXPECT_TRUE(Render().empty());
}

TEST_F(InfoBoxesInTheGame, NothingOfOursWithoutFrameObjectPlayerRegionOrCanvas) {
    SetLines(InfoBoxLines[kInfoBox1], {L"a line"});
    NullificationAlertActive = true;
    const std::vector<std::function<void()>> breaks = {
        [] { SetFrameObject(false); },
        [] { Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0); },
        [] { Standin_SetResult("?GetRegion@Entity@GAME@@", 0); },
        [] { Standin_SetCanvas(0, 0); },
    };
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        SCOPED_TRACE(i);
        SetUp();
        SetLines(InfoBoxLines[kInfoBox1], {L"a line"});
        breaks[i]();
        const std::uint64_t passes = GamePasses();
        EXPECT_TRUE(Render().empty());
        EXPECT_EQ(GamePasses(), passes + 1);  // the game's own pass still ran
    }
    SetUp();
    SetLines(InfoBoxLines[kInfoBox1], {L"a line"});
    EXPECT_EQ(Render().size(), 1u);
}

TEST_F(InfoBoxesInTheGame, PendingFloatingTextsGoBackToTheGamesHeapBeforeItsPass) {
    Standin_QueueFloatingText(L"the renderer's storage exists from here on");
    Render();
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        DisableFloatingText = disabled;
        const uint64_t before = Standin_HeapLiveBlocks();
        for (const wchar_t* text : {L"Stunned, and a text too long to stay inline", L"Frozen for a while now",
                                    L"Trapped in the ice of the north"})
            Standin_QueueFloatingText(text);
        EXPECT_EQ(Standin_HeapLiveBlocks(), before + 6);
        Render();
        EXPECT_EQ(Standin_FloatingTextsShown(), disabled ? 0u : 3u);
        EXPECT_EQ(Standin_HeapLiveBlocks(), before);
    }
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

TEST_F(InfoBoxesInTheGame, DrawingTheBoxesAllocatesNothing) {
    SetLines(InfoBoxLines[kInfoBox1], {L"{^y} Kills: {^w}12", L"{^r}> {^M}Vitality: {^w}40", L"{^-}dash"});
    SetLines(InfoBoxLines[kInfoBox2], {L"{^y} second box"});
    InfoBox2AlignRight = true;
    NullificationAlertActive = true;
    Render();  // the styles' paths are made on first use
    g_flagsInStyle.clear();
    const std::size_t before = g_allocations;
    for (int i = 0; i < 50; ++i) {
        Standin_BoxesRenderUI(Standin_UiRenderer(), Canvas());
        g_flagsInStyle.clear();
    }
    // The spy's own list and the journal reading aside, nothing was allocated here.
    EXPECT_EQ(g_allocations, before);
}
