// The info boxes' cost: drawing them every frame (the render hook with L lines, left and right aligned) against the
// game's own pass, and rebuilding their lines on a rebuild tick against the bare formatting of the same texts; and
// the heap allocations of both in steady state (none expected). The game's functions are small fakes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "bench_clock.h"
#include "gameplay/drops.h"
#include "gameplay/kills.h"
#include "gameplay/potions.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/font_style.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "overlay/info_box_lines.h"
#include "overlay/ui_render.h"
#include "startup/constants.h"
#include "startup/settings.h"

namespace {
// Incremented by the replaced operator new below. Main reads it before and after each timed loop,
// and the difference is the number of new-expressions made in between, on any thread.
std::atomic<long long> g_allocations{0};
}

// Every new-expression in the program, including std::wstring and container growth, passes through
// here and is counted. A zero-byte request is raised to one byte so that malloc(0) returning null
// is not taken as failure. Blocks taken straight from std::malloc, such as those of the game
// allocator that main sets to malloc, are not counted.
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

namespace {

// Each fake folds its arguments into this volatile value so that the compiler cannot drop the
// fake's work as unused.
volatile std::uint64_t g_sink = 0;
// The fakes below hand out only the addresses of these zeroed static blocks; they never read what
// is inside them.
alignas(16) unsigned char g_player[64];
alignas(16) unsigned char g_region[64];
alignas(16) unsigned char g_stats[64];
alignas(16) unsigned char g_manager[64];
alignas(16) unsigned char g_app[sizeof(GAME::AppObject)];
// Main links this block to g_app and to the GameUI block, forming the chain from MainAppObject to
// the UI.
alignas(16) unsigned char g_frame[sizeof(GAME::FrameObject) + 64];
alignas(16) unsigned char g_canvas[64];
// The one style that every Style lookup returns; main sets its size to 16.
GAME::FontStyle g_style{};
unsigned char* g_ui = nullptr;

// The game: its pass draws a few things of its own; the canvas only takes note of what it is given.
void GamePass(void*, GAME::GraphicsCanvas*) {
    // Gives the game's pass a small fixed cost that cannot be optimised away. This cost is the
    // per-frame baseline that the hook's figures are compared with.
    for (int i = 0; i < 16; ++i) g_sink = g_sink + i;
}
// Width is the text's character count times size over two, and height is size plus two; a
// 10-character text at size 16 gives 80 by 18. Markup such as {^y} counts as characters, because
// wcslen sees it.
void Measure(GAME::GraphicsFont2*, const wchar_t* text, std::int32_t size, GAME::FontStyleFlag, std::uint32_t* w,
             std::uint32_t* h, std::int32_t, GAME::GraphicsCanvas*) {
    *w = static_cast<std::uint32_t>(std::wcslen(text) * static_cast<std::size_t>(size) / 2);
    *h = static_cast<std::uint32_t>(size + 2);
}
// Position, size, alpha times ten (truncated) and the first character all reach the sink, so every
// drawn line leaves a trace that cannot be elided.
void Box(GAME::GraphicsCanvas*, std::int32_t x, std::int32_t y, const GAME::Color& c, const wchar_t* text,
         GAME::GraphicsFont2*, std::int32_t size, bool, const GAME::Color*, GAME::FontStyleFlag, std::int32_t) {
    g_sink = g_sink + static_cast<std::uint64_t>(x + y + size) + static_cast<std::uint64_t>(c.a * 10) + text[0];
}
void Text(GAME::GraphicsCanvas*, const GAME::Rect& r, const GAME::Color&, const wchar_t* text, GAME::GraphicsFont2*,
          std::int32_t size, GAME::GraphicsXAlign, GAME::GraphicsYAlign, GAME::FontStyleFlag, std::int32_t) {
    g_sink = g_sink + static_cast<std::uint64_t>(r.x + r.y) + static_cast<std::uint64_t>(size) + text[0];
}
void Rect(GAME::GraphicsCanvas*, const GAME::Rect& r, const GAME::Color&) {
    g_sink = g_sink + static_cast<std::uint64_t>(r.width);
}
// Each lookup returns the same static object on every call, so the hook's lookups cost one
// indirect call and keep no state.
GAME::StyleManager* StyleManager() { return reinterpret_cast<GAME::StyleManager*>(g_manager); }
GAME::FontStyle* Style(GAME::StyleManager*, const GameString&) { return &g_style; }
GAME::Player* MainPlayer(const GAME::GameEngine*) { return reinterpret_cast<GAME::Player*>(g_player); }
GAME::Region* Region(const GAME::Entity*) { return reinterpret_cast<GAME::Region*>(g_region); }

// What the rebuild asks of the game.
GAME::GameInfo* GameInfo(GAME::Engine*) { return nullptr; }
// The rebuild's queries get fixed answers, so every tick formats the same values and the timings
// compare like with like.
bool SinglePlayer(const GAME::GameInfo*) { return true; }
float TimeScale() { return 1.5f; }
std::int32_t Money(const GAME::Character*) { return 1234567; }
bool MaxLevel(const GAME::Character*) { return false; }
std::uint32_t GameMode(GAME::GameEngine*) { return 0; }
std::uint32_t Experience(const GAME::Character*) { return 3385000; }
std::uint32_t NextLevel(const GAME::Character*) { return 3900000; }
GAME::PlayStats* PlayStats(const GAME::Character*) { return reinterpret_cast<GAME::PlayStats*>(g_stats); }
// Main binds both the last hit and the last hit by to this function, so both read 500.
void LastHit(GAME::PlayStats*, float& v) { v = 500.0f; }
float Ability(GAME::Character*, float) { return 2104.6f; }
// Taking a = 2104.6 and b = 500 gives (2104.6 - 500) / 20 = 80.23. Critical with p = 8010 gives
// 8.9.
float ToHit(const GAME::Character*, float a, float b) { return (a - b) / 20.0f; }
float Critical(const GAME::Character*, float p) { return p / 900.0f; }
GAME::PetPen* PetPen(const GAME::Character*) { return nullptr; }

// The texts of a rebuild formatted bare, each into one buffer, nothing kept: its nine lines.
void BareFormatting() {
    // A static buffer means that no call allocates. Each swprintf overwrites the one before,
    // writing at most n wide characters including the terminator.
    static wchar_t b[kInfoLineCapacity];
    constexpr std::size_t n = kInfoLineCapacity;
    const wchar_t* l = L"Label";
    std::swprintf(b, n, L" %ls: {^w}%.2fx", l, 1.5);
    std::swprintf(b, n, L"{^y} %ls: {^w}%ls", l, L"0");
    std::swprintf(b, n, L" %lsN: {^w}%d %lsB: {^w}%d %lsH: {^w}%d %lsCh: {^w}%d %lsC: {^w}%d", l, 0, l, 0, l, 0, l, 0,
                  l, 0);
    std::swprintf(b, n, L"{^y} %ls: {^w}%d {^o}%ls: {^w}%ls", l, 0, l, L"1,234,567");
    std::swprintf(b, n, L" %lsC: {^w}%d %lsM:{^w} %d %lsR:{^w} %d %lsE:{^w} %d %lsL:{^w} %d", l, 0, l, 0, l, 0, l, 0,
                  l, 0);
    // %2u pads 1 to " 1", and %02u prints 54 as "54".
    std::swprintf(b, n, L"{^y} %ls: {^w}%ls {^y}%ls: {^w}%ls {^y}%ls ~%2uh:%02um", l, L"3,385,000", l, L"270,800", l,
                  1u, 54u);
    std::swprintf(b, n, L"%ls %ls(%d) CD: {^w}%.0f", l, l, 7, 7.7);
    std::swprintf(b, n, L"{^o}OA: {^w}%.0f {^o}(PTH/PTC: {^w}%.1f%% / %.1f%%{^o})", 2104.0, 80.2, 8.9);
    std::swprintf(b, n, L"{^o}DA: {^w}%.0f {^o}(PTBH/PTBC: {^w}%.1f%% / %.1f%%{^o})", 2104.0, 0.0, 0.0);
    // Only the last text's first character is read. That is enough to keep the buffer's writes
    // observable.
    g_sink = g_sink + b[0];
}

}  // namespace

int main(int argc, char** argv) {
    // With --quick, frames drop from 500000 to 20000, and the rebuild ticks are a tenth of that.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int frames = quick ? 20000 : 500000;

    // The GameUI block is zero-filled, so any field the hook reads from it starts at zero.
    g_ui = static_cast<unsigned char*>(std::calloc(1, sizeof(GAME::GameUI)));
    // Game-side blocks go straight to malloc and free. They are therefore outside the operator new
    // count, which sees only this program's own new-expressions.
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    // Every host function pointer the hook and the rebuild call through is bound to a fake here,
    // before any timed call.
    host::RenderUI = &GamePass;
    host::MeasureText = &Measure;
    host::GraphicsCanvas::RenderText2dBox = &Box;
    host::GraphicsCanvas::RenderText2d = &Text;
    host::GraphicsCanvas::RenderRect = &Rect;
    host::Singleton_StyleManager::Get = &StyleManager;
    host::StyleManager::GetStyle = &Style;
    host::GameEngine::GetMainPlayer = &MainPlayer;
    host::Entity::GetRegion = &Region;
    host::Engine::GetGameInfo = &GameInfo;
    host::GameInfo::GetIsSinglePlayer = &SinglePlayer;
    host::GetTimeScale = &TimeScale;
    host::Character::GetCurrentMoney = &Money;
    host::Character::IsMaxLevel = &MaxLevel;
    host::GameEngine::GetGameMode = &GameMode;
    host::Character::GetExperiencePoints = &Experience;
    host::Character::GetNextLevelExperience = &NextLevel;
    host::Character::GetPlayStats = &PlayStats;
    host::PlayStats::GetLastMonsterHit = &LastHit;
    host::PlayStats::GetLastMonsterHitBy = &LastHit;
    host::Character::DesignerCalculateOffensiveAbility = &Ability;
    host::Character::DesignerCalculateDefensiveAbility = &Ability;
    host::Character::DesignerCalculateProbabilityToHit = &ToHit;
    host::Character::DesignerCalculateCriticalChance = &Critical;
    host::Character::GetPetPen = &PetPen;
    auto* app = reinterpret_cast<GAME::AppObject*>(g_app);
    auto* frame = reinterpret_cast<GAME::FrameObject*>(g_frame);
    app->frame = frame;
    frame->ui = reinterpret_cast<GAME::GameUI*>(g_ui);
    MainAppObject = app;
    g_style.size = 16;
    InfoBoxPosX = 5;
    InfoBoxPosY = 270;
    InfoBoxFontSize = InfoBox2FontSize = 16;
    InfoBox2PosX = 1200;
    InfoBox2PosY = 90;
    InfoBoxBackGround.A = InfoBox2BackGround.A = 0.2f;
    AccentuateIncomingDamageType = true;
    auto* canvas = reinterpret_cast<GAME::GraphicsCanvas*>(g_canvas);

    long long allocations = 0;
    const double game = NanosecondsPerCall([&] { host::RenderUI(nullptr, canvas); }, frames);
    std::printf("per frame: the game's pass alone %.1f ns\n", game);
    // Three line counts, each left and right aligned, give six configurations, and the steady
    // allocations of all six are added together.
    for (const int lines : {10, 30, 60}) {
        for (const bool right : {false, true}) {
            InfoBoxLines[kInfoBox1].clear();
            InfoBoxLines[kInfoBox2].clear();
            for (int i = 0; i < lines; ++i) {
                // Every fifth line (i = 0, 5, 10 and so on) is the long markup line; the rest are
                // the short kills line.
                const wchar_t* text = i % 5 == 0 ? L"{^r}> {^M}Vitality: {^w}1,234 {^y}(5,678) {^r}[9,012]"
                                                 : L"{^y} Kills: {^w}1,234,567";
                // Lines whose index leaves 3 after division by 4 go to the second box. With 10
                // lines, i = 3 and 7 go there, leaving 8 in the first box.
                InfoBoxLines[i % 4 == 3 ? kInfoBox2 : kInfoBox1].Append(text);
            }
            InfoBoxAlignRight = InfoBox2AlignRight = right;
            // Any allocation this warm-up call makes falls before the counted window.
            Hook_RenderUI(nullptr, canvas);  // the styles' paths are made on first use
            const long long before = g_allocations.load();
            const double drawn = NanosecondsPerCall([&] { Hook_RenderUI(nullptr, canvas); }, frames);
            allocations += g_allocations.load() - before;
            // The least any drawing must do: the game's pass, then each line measured and drawn.
            const double direct = NanosecondsPerCall(
                [&] {
                    // The direct baseline draws both boxes' lines at one fixed position and size,
                    // skipping alignment, background and styling.
                    host::RenderUI(nullptr, canvas);
                    for (const InfoLineList& box : InfoBoxLines) {
                        for (const std::wstring& line : box) {
                            std::uint32_t w = 0, h = 0;
                            Measure(nullptr, line.c_str(), 16, GAME::FontStyleFlag{}, &w, &h, 0, canvas);
                            Box(canvas, 5, 270, GAME::Color{}, line.c_str(), nullptr, 16, false, nullptr,
                                GAME::FontStyleFlag{}, 0);
                        }
                    }
                },
                frames);
            // The per-line figure subtracts the game's pass from the hook's frame and divides by
            // the line count; the x figure is the hook's frame over the direct calls.
            std::printf("  %2d lines, %s: %.1f ns, %.1f ns a line; the same calls made directly %.1f ns (x%.2f)\n",
                        lines, right ? "right-aligned" : "left-aligned ", drawn, (drawn - game) / lines, direct,
                        drawn / direct);
        }
    }

    // The rebuild, with every line but the DPS lists chosen.
    ShowKills = ShowItems = ShowExperienceReceived = ShowTimeToLevelUp = ShowExpPerMin = true;
    ShowPotionCD = ShowOADA = true;
    HealthPotionCooldownFraction = 0.4f;
    HealthPotionCount = 7;
    SessionMinutes = 12.5f;
    // Fifteen labels are set before the rebuild formats any line that uses them.
    for (std::size_t i = 0; i < 15; ++i) InfoBoxTexts[i] = L"Label";
    const int ticks = frames / 10;
    const double bare = NanosecondsPerCall(&BareFormatting, ticks);
    // Ten untimed rebuilds let the line buffers reach their steady capacity before the allocation
    // count starts.
    for (int i = 0; i < 10; ++i) {
        BeginInfoBoxRebuild();
        BuildInfoBoxLines(reinterpret_cast<GAME::Player*>(g_player));
    }
    const long long before = g_allocations.load();
    const double rebuilt = NanosecondsPerCall(
        [&] {
            BeginInfoBoxRebuild();
            BuildInfoBoxLines(reinterpret_cast<GAME::Player*>(g_player));
        },
        ticks);
    const long long rebuildAllocations = g_allocations.load() - before;
    // The printed line count is that of the first box only.
    std::printf("per rebuild tick (%zu lines): %.1f ns, the same texts formatted bare %.1f ns (x%.2f)\n",
                InfoBoxLines[kInfoBox1].size(), rebuilt, bare, rebuilt / bare);
    std::printf("heap allocations: %lld in %d steady frames of each kind, %lld in %d steady rebuilds\n", allocations,
                frames, rebuildAllocations, ticks);
    // The exit code is 0 only when neither steady draws nor steady rebuilds made a single
    // new-expression.
    return allocations == 0 && rebuildAllocations == 0 ? 0 : 1;
}
