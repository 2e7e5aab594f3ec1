// The per-frame driver against a scripted game: clocks, window re-activation, death notice, HUD byte,
// visibility notices, alerts, the quick teleport and the damage statistics' steps.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "../../standin/import_patch.h"
#include "gameplay/teleport_list.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_ui.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/damage_hooks.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "overlay/info_box_lines.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

// ---- the scripted game
struct Game {
    // Each field feeds one of the functions below; SetUp assigns a fresh Game, so every case
    // starts from these values.
    bool hasPlayer = true;
    bool hasRegion = true;
    // Milliseconds the frame's timer reports: 16 takes the rebuild countdown of 75 only to 59, so
    // no rebuild, while 80 takes it to -5, making every such frame a rebuild tick.
    std::int32_t elapsed = 16;
    bool active = true;
    std::uint32_t actionState = 0;
    bool hardcore = false;
    std::uint32_t deaths = 0;
    bool teleportAllowed = true;
    int gameFrames = 0;
    // Every recorded call in the order made; tests compare the whole list, so a call out of order
    // or an extra one fails.
    std::vector<std::string> calls;  // in order
    // What the damage statistics' steps read.
    std::uint32_t frameCount = 1000;
    bool paused = false;
    bool hasAreaTag = true;
    GameString areaTag;
    bool shiftHeld = false;
    bool singlePlayer = false;
} g;

// Raw blocks whose addresses the functions below hand out as opaque game objects; SetUp zeroes the
// application and frame blocks and fills in their links.
alignas(16) unsigned char g_playerBytes[64];
alignas(16) unsigned char g_regionBytes[64];
alignas(16) unsigned char g_statsBytes[64];
alignas(16) unsigned char g_windowBytes[64];
alignas(16) unsigned char g_appBytes[sizeof(GAME::AppObject)];
alignas(16) unsigned char g_frameBytes[sizeof(GAME::FrameObject) + 64];
// Sized to the UI object; a test writes its alertShift byte and must clear it again, since SetUp
// does not.
std::vector<unsigned char> g_ui(sizeof(GAME::GameUI));
// Returned by FindWindowW and only compared in the window calls below.
const HWND kGameWindow = reinterpret_cast<HWND>(0x1234);
// The engine shares its bytes with the region, and host::gEngine points at this variable, so
// FakeAreaTag and FakeSaveScreenShot can check which engine they get.
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_regionBytes);
GAME::GraphicsEngine g_graphics{};

GAME::FrameObject* Frame() { return reinterpret_cast<GAME::FrameObject*>(g_frameBytes); }
GAME::AppObject* App() { return reinterpret_cast<GAME::AppObject*>(g_appBytes); }

// Truncates each wide character to one byte, enough for the ASCII labels these tests compare.
std::string Narrow(const GameWString& text) {
    std::string out;
    for (wchar_t c : text.view()) out += static_cast<char>(c);
    return out;
}

// The driver must forward the frame and the value 77 that RunFrame gives it; gameFrames counts how
// many frames reached the game.
void FakeGameFrame(void* frame, std::uint64_t value) {
    EXPECT_EQ(frame, Frame());
    EXPECT_EQ(value, 77u);
    ++g.gameFrames;
}
GAME::Player* FakeMainPlayer(const GAME::GameEngine*) {
    return g.hasPlayer ? reinterpret_cast<GAME::Player*>(g_playerBytes) : nullptr;
}
GAME::Region* FakeRegion(const GAME::Entity*) {
    return g.hasRegion ? reinterpret_cast<GAME::Region*>(g_regionBytes) : nullptr;
}
// Checks the elapsed time is read from the frame's own timer.
std::int32_t FakeElapsed(const GAME::Timer* timer) {
    EXPECT_EQ(timer, Frame()->timer());
    return g.elapsed;
}
bool FakeIsActive(GAME::WinWindow*) { return g.active; }
std::uint32_t FakeActionState(const GAME::Character*) { return g.actionState; }
bool FakeHardcore(const GAME::Player*) { return g.hardcore; }
GAME::PlayStats* FakePlayStats(const GAME::Character*) { return reinterpret_cast<GAME::PlayStats*>(g_statsBytes); }
std::uint32_t FakeDeaths(const GAME::PlayStats*) { return g.deaths; }
void FakeClearCinematic(GAME::Engine*) { g.calls.push_back("clear"); }
void FakeShowCinematic(GAME::Engine*, const GameWString& title, const GameWString& text, std::int32_t flag,
                       const GAME::Color* scale) {
    // The scale is logged as the first float behind the Color pointer, printed with six decimals,
    // e.g. 1.000000.
    g.calls.push_back("show " + Narrow(title) + "|" + Narrow(text) + "|" + std::to_string(flag) + "|" +
                      std::to_string(*reinterpret_cast<const float*>(scale)));
}
bool FakeTeleportAllowed(const GAME::GameEngine*) { return g.teleportAllowed; }
// Coordinates arrive as integers, so the log shows how float places were converted.
void FakeTeleport(GAME::GameEngine*, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t kind, bool flag) {
    g.calls.push_back("teleport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " +
                      std::to_string(kind) + " " + std::to_string(flag));
}
std::uint32_t FakeFrameCount(const GAME::Engine*) { return g.frameCount; }
bool FakePaused() { return g.paused; }
GAME::GraphicsEngine* FakeGraphics(const GAME::Engine*) { return &g_graphics; }
// The game returns its area tag by reference; this fake can also return none.
const GameString* FakeAreaTag(const GAME::Engine* engine) {
    EXPECT_EQ(engine, g_engine);
    return g.hasAreaTag ? &g.areaTag : nullptr;
}
// The rebuild's game-speed line: single-player or not, and a game running twice as fast.
alignas(16) unsigned char g_gameInfoBytes[64];
GAME::GameInfo* FakeGameInfo(GAME::Engine*) { return reinterpret_cast<GAME::GameInfo*>(g_gameInfoBytes); }
bool FakeSinglePlayer(const GAME::GameInfo*) { return g.singlePlayer; }
float FakeTimeScale() { return 2.0f; }
void FakeRefresh(void* frame) {
    EXPECT_EQ(frame, Frame());
    g.calls.push_back("refresh");
}
// The game's base folder: one of this test's own, so that the kill shot's folder can be made in it.
std::string g_baseFolder;
// Constructs the string in the caller's slot and returns that slot.
GameString* FakeBaseFolder(GameString* result) { return new (result) GameString(std::string_view(g_baseFolder)); }
bool FakeSaveScreenShot(const GAME::Engine* engine, const char* path, std::int32_t format) {
    EXPECT_EQ(engine, g_engine);
    // The screenshot must find a Screenshots folder already made under the base folder; the logged
    // path drops the base folder, e.g. /Screenshots/_KillShot_SC.jpg.
    const std::string folder = g_baseFolder + "/Screenshots";
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    g.calls.push_back("screenshot " + std::string(path).substr(g_baseFolder.size()) + " " + std::to_string(format));
    return true;
}
void FakeImDying(GAME::Character* character) {
    // Only the main player's bytes may be reported as dying.
    EXPECT_EQ(static_cast<void*>(character), g_playerBytes);
    g.calls.push_back("death");
}

// ---- what the driver asks of Windows, through this program's imports
UINT WINAPI RecordSendInput(UINT count, LPINPUT inputs, int size) {
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(inputs->type, static_cast<DWORD>(INPUT_KEYBOARD));
    EXPECT_EQ(inputs->ki.wScan, MapVirtualKeyW(inputs->ki.wVk, 0));
    g.calls.push_back("key " + std::to_string(inputs->ki.wVk) + (inputs->ki.dwFlags & KEYEVENTF_KEYUP ? " up" : " down"));
    return 1;
}
HWND WINAPI RecordFindWindowW(LPCWSTR cls, LPCWSTR title) {
    // The class and the title asked for must both be the game's window name.
    EXPECT_STREQ(cls, L"Ashvale");
    EXPECT_STREQ(title, L"Ashvale");
    g.calls.push_back("find window");
    return kGameWindow;
}
void WINAPI RecordSwitchToThisWindow(HWND window, BOOL altTab) {
    EXPECT_EQ(window, kGameWindow);
    EXPECT_TRUE(altTab);
    g.calls.push_back("switch");
}
// Only Shift can read as held, with the high bit set that marks a key as down.
SHORT WINAPI ScriptedKeyState(int key) { return key == VK_SHIFT && g.shiftHeld ? static_cast<SHORT>(0x8000) : 0; }
BOOL WINAPI RecordSetForegroundWindow(HWND window) {
    EXPECT_EQ(window, kGameWindow);
    g.calls.push_back("foreground");
    return TRUE;
}

// Rewrites this executable's imports once per process, since SetUp runs before every test and
// again inside many; done is set first, so a patch that returns null is not tried again.
void PatchWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    const HMODULE self = GetModuleHandleW(nullptr);
    ASSERT_NE(PatchImport(self, "user32.dll", "SendInput", reinterpret_cast<void*>(&RecordSendInput)), nullptr);
    ASSERT_NE(PatchImport(self, "user32.dll", "FindWindowW", reinterpret_cast<void*>(&RecordFindWindowW)), nullptr);
    ASSERT_NE(PatchImport(self, "user32.dll", "SwitchToThisWindow", reinterpret_cast<void*>(&RecordSwitchToThisWindow)),
              nullptr);
    ASSERT_NE(PatchImport(self, "user32.dll", "SetForegroundWindow", reinterpret_cast<void*>(&RecordSetForegroundWindow)),
              nullptr);
    ASSERT_NE(PatchImport(self, "user32.dll", "GetAsyncKeyState", reinterpret_cast<void*>(&ScriptedKeyState)), nullptr);
}

class FrameDriver : public ::testing::Test {
protected:
    // Tests call SetUp again between cases; it rebinds every host pointer, resets the scripted
    // game and puts each driver global back to the state the cases assume.
    void SetUp() override {
        PatchWindows();
        // Routes game allocations to the C runtime's malloc and free.
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::GameFrame = reinterpret_cast<decltype(host::GameFrame)>(&FakeGameFrame);
        host::GameEngine::GetMainPlayer = &FakeMainPlayer;
        host::Entity::GetRegion = &FakeRegion;
        host::Timer::GetElapsedTime = &FakeElapsed;
        host::WinWindow::IsActive = &FakeIsActive;
        host::Character::GetActionState = &FakeActionState;
        host::Player::IsHardcore = &FakeHardcore;
        host::Character::GetPlayStats = &FakePlayStats;
        host::PlayStats::GetNumberOfDeaths = &FakeDeaths;
        host::Engine::ClearCinematicText = &FakeClearCinematic;
        host::Engine::ShowCinematicText = &FakeShowCinematic;
        host::GameEngine::MainPlayerCanUsePersonalTeleport = &FakeTeleportAllowed;
        host::GameEngine::InitiatePlayerTeleport = &FakeTeleport;
        host::RefreshFrameObject = &FakeRefresh;
        host::gEngine = &g_engine;
        host::Engine::GetFrameCount = &FakeFrameCount;
        host::Engine::GetGraphicsEngine = &FakeGraphics;
        // The cast lets FakeAreaTag, which returns a pointer so that it can return none, fill a
        // slot whose declared return type differs.
        host::Engine::GetAreaNameTag = reinterpret_cast<decltype(host::Engine::GetAreaNameTag)>(&FakeAreaTag);
        host::IsGameTimePaused = &FakePaused;
        host::Engine::GetGameInfo = &FakeGameInfo;
        host::GameInfo::GetIsSinglePlayer = &FakeSinglePlayer;
        host::GetTimeScale = &FakeTimeScale;
        host::GameEngine::GetBaseFolder = &FakeBaseFolder;
        host::Engine::SaveScreenShot = &FakeSaveScreenShot;
        host::Character::ImDying = &FakeImDying;

        g = Game{};
        // Zeroed before the links are set, so every other field of the application and frame
        // objects starts at zero, hudVisible included.
        std::memset(g_appBytes, 0, sizeof g_appBytes);
        std::memset(g_frameBytes, 0, sizeof g_frameBytes);
        App()->window = reinterpret_cast<GAME::WinWindow*>(g_windowBytes);
        App()->frame = Frame();
        Frame()->ui = reinterpret_cast<GAME::GameUI*>(g_ui.data());
        MainAppObject = App();

        // Labels 28 to 34 read back as their own ids: [28] is the death notice's title, [29] the
        // hardcore text, [31] and [32] the box notices, [34] the refused teleport; [30] holds no
        // %d, so the death count uses its built-in text.
        for (std::size_t id = 28; id <= 34; ++id) InfoBoxTexts[id] = L"[" + std::to_wstring(id) + L"]";
        SessionFirstFrameFlag = false;  // the session setup has its own tests
        PowerOff = AutoPickupOnly = TPAutoAdvance = false;
        NewIllusionAlert = ShowDeathMessage = true;
        InfoBoxVisible = HudVisible = true;
        InfoBoxVisibleMirror = 1;
        // Each frame subtracts its elapsed ms; when the value falls below zero the frame is a
        // rebuild tick and it restarts at 75.
        LineRebuildCountdown = 75;
        SecondAccumulatorMs = 0;
        SessionSeconds = SessionMinutes = 0;
        WindowActiveFlag = WindowWasInactiveFlag = 0;
        LastActionState = 0;
        NewIllusionAlertTimer = NullificationAlertTimer = 0;
        NewIllusionAlertItemId = 0;
        NullificationAlertActive = false;
        DeathScreenshotPendingFlag = false;
        TeleportIndex = 0;
        TeleportRequestFlag = false;
        TeleportList.clear();
        TeleportListRequests = 0;

        g_graphics.framesPerSecond = 60.0f;
        StartDamageRollClock();  // the process's first frame has passed
        // Assigning a static value-initialized copy puts every statistic back to zero.
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
        // Matches frameCount's start, so the first roll comes once more frames than the frame rate
        // have passed.
        StartRollClock(1000);
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = false;
        TrainingDummyFlag = false;
        ResetDamageStatsFlag = false;
        // Samples per dummy average: a 500 hit averaged over 5 gives 100.
        AvgDamageMeasurement = 5;
    }
    // Clears the globals that point at this file's objects so no later test reads them.
    void TearDown() override {
        MainAppObject = nullptr;
        host::gEngine = nullptr;
    }

    // 77 is the value FakeGameFrame expects to be forwarded.
    static void RunFrame() { Hook_GameFrame(Frame(), 77); }
};

}  // namespace

TEST_F(FrameDriver, SecondTickDropsTheRestAndTheRebuildClockRunsOut) {
    struct Case {
        std::vector<std::int32_t> frames;
        float seconds;
        std::int32_t accumulator;
    };
    // At most one second ticks per frame and whatever is over is dropped: 400 ms frames reach 1200
    // on the third, tick once back to 0, and the fourth leaves 400; 2500 ms frames tick once each.
    const Case cases[] = {
        {{1200}, 1, 0},          // 200 ms above the second are dropped
        {{999}, 0, 999},
        {{999, 1}, 1, 0},
        {{400, 400, 400, 400}, 1, 400},
        {{2500, 2500}, 2, 0},   // one tick per frame at most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frames));
        // Puts the globals back between cases.
        SetUp();
        for (std::int32_t ms : c.frames) {
            g.elapsed = ms;
            RunFrame();
        }
        EXPECT_EQ(SessionSeconds, c.seconds);
        // Minutes are kept as seconds over 60.
        EXPECT_EQ(SessionMinutes, c.seconds / 60.0f);
        EXPECT_EQ(SecondAccumulatorMs, c.accumulator);
    }

    // 25 ms frames: the countdown must fall below zero, on the fourth frame, before it restarts.
    SetUp();
    // 25 ms frames take 75 to 50, 25, 0, then to -25, which restarts it at 75.
    g.elapsed = 25;
    std::vector<std::int32_t> countdown;
    for (int i = 0; i < 5; ++i) {
        RunFrame();
        countdown.push_back(LineRebuildCountdown);
    }
    EXPECT_EQ(countdown, (std::vector<std::int32_t>{50, 25, 0, 75, 50}));
    // A held-back death rebuilds on every frame.
    DeathScreenshotPendingFlag = true;
    RunFrame();
    EXPECT_EQ(LineRebuildCountdown, 75);
}

TEST_F(FrameDriver, OnlyTheGameRunsWithoutPlayerRegionOrWithPowerOff) {
    // which is 0 for no player, 1 for no region, 2 for PowerOff.
    for (int which = 0; which < 3; ++which) {
        SetUp();
        g.hasPlayer = which != 0;
        g.hasRegion = which != 1;
        PowerOff = which == 2;
        // 1500 ms would tick a second and a hidden HUD would clear hudVisible, so unchanged values
        // show those steps were skipped.
        g.elapsed = 1500;
        InfoBoxVisible = false;
        HudVisible = false;
        Frame()->hudVisible = 1;
        RunFrame();
        EXPECT_EQ(g.gameFrames, 1);
        EXPECT_EQ(SessionSeconds, 0.0f);
        EXPECT_EQ(SecondAccumulatorMs, 0);
        EXPECT_EQ(Frame()->hudVisible, 1);
        EXPECT_TRUE(g.calls.empty());
    }
}

// The application object (start-up may have found it null) and the frame's UI object are read only when there:
// without them the steps that need them are left out and the frame goes on to its rebuild tick.
TEST_F(FrameDriver, WithoutTheApplicationOrUiObjectTheRestOfTheFrameRuns) {
    // With the UI object the flag memory takes its byte, 1; without it the 7 stays. With the
    // application object the hidden HUD writes 0 into hudVisible; without it the 1 stays.
    const struct {
        const char* what;
        bool app, ui;
        std::uint8_t flagMemory;  // UiFlagMemory after the frame; the UI object's byte is 1
    } cases[] = {{"both", true, true, 1}, {"no application object", false, true, 1}, {"no UI object", true, false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g_ui[offsetof(GAME::GameUI, alertShift)] = 1;
        UiFlagMemory = 7;
        if (!c.app) MainAppObject = nullptr;
        if (!c.ui) Frame()->ui = nullptr;
        HudVisible = false;
        Frame()->hudVisible = 1;
        // 80 ms makes the frame a rebuild tick, counted by InfoBoxRebuilds in every case.
        g.elapsed = 80;
        const std::uint32_t rebuilds = InfoBoxRebuilds;
        RunFrame();
        EXPECT_EQ(UiFlagMemory, c.flagMemory);
        EXPECT_EQ(Frame()->hudVisible, c.app ? 0 : 1);
        EXPECT_EQ(InfoBoxRebuilds, rebuilds + 1);
    }
    // SetUp does not clear g_ui, so the byte is put back here.
    g_ui[offsetof(GAME::GameUI, alertShift)] = 0;
}

TEST_F(FrameDriver, WindowBackInFrontIsRefreshedOnceWithAltAndCtrlReleased) {
    g.elapsed = 1000;
    // An inactive frame only notes it; nothing is called.
    g.active = false;
    RunFrame();
    EXPECT_EQ(WindowWasInactiveFlag, 1);
    EXPECT_TRUE(g.calls.empty());
    g.active = true;
    // The first active frame after it refreshes the frame and taps Alt then Ctrl; the second adds
    // nothing, since the flag was cleared.
    RunFrame();
    RunFrame();
    EXPECT_EQ(g.calls, (std::vector<std::string>{"refresh", "key 18 down", "key 18 up", "key 17 down", "key 17 up"}));
    EXPECT_EQ(WindowActiveFlag, 1);
    EXPECT_EQ(WindowWasInactiveFlag, 0);
}

TEST_F(FrameDriver, DeathNoticeOncePerDeath) {
    g.deaths = 3;
    // State 18 is entered from 0 twice, so two notices; the repeated 18 adds none.
    for (std::uint32_t state : {0u, 18u, 18u, 0u, 18u}) {
        g.actionState = state;
        RunFrame();
    }
    // [30] has no %d, so the text falls back to the built-in count text with 3 deaths.
    const std::string notice = "show [28]|{^y} R. I. P. (DeathCount: 3)|1|1.000000";
    EXPECT_EQ(g.calls, (std::vector<std::string>{"clear", notice, "clear", notice}));

    SetUp();
    // Hardcore shows label 29 as the text in place of a count.
    g.hardcore = true;
    g.actionState = 18;
    RunFrame();
    EXPECT_EQ(g.calls, (std::vector<std::string>{"clear", "show [28]|[29]|1|1.000000"}));

    SetUp();
    ShowDeathMessage = false;
    g.actionState = 18;
    RunFrame();
    // No notice is shown, but the action state is still tracked.
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(LastActionState, 18);

    // A localized label is used as the text when it holds exactly one %d.
    SetUp();
    InfoBoxTexts[30] = L"Tot (%d)";
    g.deaths = 12;
    g.actionState = 18;
    RunFrame();
    EXPECT_EQ(g.calls, (std::vector<std::string>{"clear", "show [28]|Tot (12)|1|1.000000"}));
}

TEST(DeathCountText, OnlyALabelWithExactlyOneCountIsUsed) {
    const std::wstring fallback = L"{^y} R. I. P. (DeathCount: 7)";
    struct Case {
        std::wstring label;
        std::wstring text;
    };
    // A label is used only when its one conversion is a plain %d; %% is a literal percent, while
    // any other conversion, a width, a length modifier, a second %d or a lone trailing % brings
    // back the fallback; a 150-x label is cut to 100 characters, "7" and 99 x's.
    const Case cases[] = {
        {L"Tode: %d", L"Tode: 7"},
        {L"%d%% dead", L"7% dead"},
        {L"x %s %n", fallback},
        {L"%d then %s", fallback},
        {L"%d%n", fallback},
        {L"%d and %d", fallback},
        {L"%ld", fallback},
        {L"%5d", fallback},
        {L"no count", fallback},
        {L"", fallback},
        {L"trailing %", fallback},
        {L"%d" + std::wstring(150, L'x'), L"7" + std::wstring(99, L'x')},  // cut at 100 characters
    };
    for (const Case& c : cases) {
        wchar_t out[DeathTextCapacity];
        // Filling with # shows that the terminator at out[n] was written, not left over.
        std::fill(std::begin(out), std::end(out), L'#');
        const std::size_t n = FormatDeathCountText(c.label, 7, out);
        EXPECT_EQ(std::wstring(out, n), c.text);
        EXPECT_EQ(out[n], L'\0');
    }
}

TEST_F(FrameDriver, HudByteAndVisibilityNotices) {
    // The HUD byte follows HudVisible on every frame, with no notice for it.
    for (bool hud : {false, false, true}) {
        HudVisible = hud;
        RunFrame();
        EXPECT_EQ(Frame()->hudVisible, hud ? 1 : 0);
    }
    EXPECT_TRUE(g.calls.empty());
    // Hiding the boxes shows [32] once over two hidden frames and showing them again shows [31];
    // these notices use flag 0, the death notice 1.
    InfoBoxVisible = false;
    RunFrame();
    RunFrame();
    InfoBoxVisible = true;
    RunFrame();
    EXPECT_EQ(g.calls, (std::vector<std::string>{"show [32]||0|1.000000", "show [31]||0|1.000000"}));
}

TEST_F(FrameDriver, AlertsEndAfterThreeSeconds) {
    NewIllusionAlertItemId = 5;
    NullificationAlertActive = true;
    // With 1000 ms frames both alerts last three frames and end on the fourth, with their timers
    // back at 0.
    g.elapsed = 1000;
    for (int i = 0; i < 3; ++i) RunFrame();
    EXPECT_EQ(NewIllusionAlertItemId.load(), 5u);
    EXPECT_TRUE(NullificationAlertActive.load());
    RunFrame();
    EXPECT_EQ(NewIllusionAlertItemId.load(), 0u);
    EXPECT_FALSE(NullificationAlertActive.load());
    EXPECT_EQ(NewIllusionAlertTimer, 0);
    EXPECT_EQ(NullificationAlertTimer, 0);
}

TEST_F(FrameDriver, QuickTeleportServesOnlyPlacesInTheList) {
    // Every served or dropped request ends by bringing the game window back to the front; a
    // request left waiting does not.
    const std::vector<std::string> refocus = {"find window", "switch", "foreground"};
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), refocus.begin(), refocus.end());
        return first;
    };
    struct Case {
        const char* what;
        std::size_t places;
        std::int32_t index;
        bool allowed;
        bool autoAdvance;
        std::vector<std::string> calls;
        std::int32_t indexAfter;
        bool requestAfter;
    };
    // Place i is at (0.9 + 10i, -1.5 - i, 299.99 + i), so index 1 is sent as 10 -2 300, fractions
    // cut toward zero. Auto-advance moves the index on even past the last place; a refused
    // teleport shows [34] and keeps the index; -1 leaves the request waiting; an index outside the
    // list, or an empty list, drops the request.
    const Case cases[] = {
        {"allowed", 3, 1, true, false, with({"teleport 10 -2 300 2 0"}), 1, false},
        {"allowed, auto-advance", 3, 1, true, true, with({"teleport 10 -2 300 2 0"}), 2, false},
        {"last place, auto-advance", 3, 2, true, true, with({"teleport 20 -3 301 2 0"}), 3, false},
        {"not allowed", 3, 1, false, true, with({"show [34]||0|1.000000"}), 1, false},
        {"no place selected", 3, -1, true, true, {}, -1, true},
        {"past the end", 3, 3, true, true, refocus, 3, false},
        {"before the start", 3, -3, true, true, refocus, -3, false},
        {"empty list", 0, 0, true, true, refocus, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (std::size_t i = 0; i < c.places; ++i) {
            const float f = static_cast<float>(i);
            TeleportList.push_back({L"place", "place", "", 0.9f + 10 * f, -1.5f - f, 299.99f + f});
        }
        TeleportIndex = c.index;
        TeleportRequestFlag = true;
        g.teleportAllowed = c.allowed;
        TPAutoAdvance = c.autoAdvance;
        RunFrame();
        EXPECT_EQ(g.calls, c.calls);
        EXPECT_EQ(TeleportIndex.load(), c.indexAfter);
        EXPECT_EQ(TeleportRequestFlag.load(), c.requestAfter);
    }

    // AutoPickupOnly stops the frame before any request is served.
    SetUp();
    TeleportList.push_back({L"place", "place", "", 1, 2, 3});
    TeleportRequestFlag = true;
    AutoPickupOnly = true;
    RunFrame();
    EXPECT_TRUE(g.calls.empty());
    EXPECT_TRUE(TeleportRequestFlag.load());
}

// The settings window asks on its own thread while the game runs frames on another: each request is served with
// the place asked for with it, never with the one before.
TEST_F(FrameDriver, ARequestTravelsWithItsOwnPlace) {
    for (int i = 0; i < 4; ++i) TeleportList.push_back({L"place", "place", "", 10.0f * i, 0, 0});
    // The settings thread waits for each request to be cleared before asking again, and the main
    // thread runs frames until it is done, so every request must be served in order.
    constexpr int kRequests = 300;
    std::atomic<bool> done{false};
    std::thread settingsWindow([&] {
        for (int r = 0; r < kRequests; ++r) {
            // Place r % 4 is at x = 10 * (r % 4), which the served list below must show in the
            // same order.
            if (!RequestTeleportTo(r % 4)) {
                ADD_FAILURE() << "request " << r << " refused";
                break;
            }
            while (TeleportRequestFlag.load(std::memory_order_acquire)) std::this_thread::yield();
        }
        done = true;
    });
    while (!done) RunFrame();
    settingsWindow.join();

    std::vector<std::string> served, asked;
    // Only teleports are compared; the refocus calls between them are left out.
    for (const std::string& call : g.calls)
        if (call.rfind("teleport ", 0) == 0) served.push_back(call);
    for (int r = 0; r < kRequests; ++r) asked.push_back("teleport " + std::to_string(10 * (r % 4)) + " 0 0 2 0");
    EXPECT_EQ(served, asked);
}

// A held-back death goes on at the first rebuild tick that is also a roll tick: game time running and more than a
// second of frames since the last roll (1061 here). Hidden boxes or HUD do not hold it: their rebuild ticks have no
// statistics, so waiting for them to be shown could hold the death for as long as the player keeps them hidden.
// What holds it is the frame count and paused game time; the frame after either changes lets it go.
TEST_F(FrameDriver, AHeldBackDeathGoesOnAtTheFirstRollTickWhateverTheBoxesShow) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // A folder of this process's own under the temp path, removed at the end.
    g_baseFolder = std::string(temp) + "kv-frames-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(g_baseFolder.c_str(), nullptr);
    // Saved and restored so other tests keep their game engine pointer.
    GAME::GameEngine** const savedGameEngine = host::gGameEngine;
    static GAME::GameEngine* gameEngine = reinterpret_cast<GAME::GameEngine*>(g_statsBytes);
    host::gGameEngine = &gameEngine;  // the kill shot asks the game engine whether the player is hardcore
    struct Case {
        const char* what;
        bool boxes, hud, paused, hardcore;
        std::uint32_t frameCount;
        bool heldThisFrame;
        const char* shot;
    };
    // A held case must go on at the next frame, once game time runs and the frame count reaches
    // 1061; the hardcore case saves to _HC, the others to _SC.
    const Case cases[] = {
        {"boxes shown, a roll tick", true, true, false, false, 1061, false, "/Screenshots/_KillShot_SC.jpg"},
        {"a second of frames not yet gone", true, true, false, false, 1060, true, "/Screenshots/_KillShot_SC.jpg"},
        {"game time paused", true, true, true, false, 1061, true, "/Screenshots/_KillShot_SC.jpg"},
        {"info boxes hidden", false, true, false, false, 1061, false, "/Screenshots/_KillShot_SC.jpg"},
        {"HUD hidden", true, false, false, false, 1061, false, "/Screenshots/_KillShot_SC.jpg"},
        {"both hidden and paused", false, false, true, false, 1061, true, "/Screenshots/_KillShot_SC.jpg"},
        {"hardcore", true, true, false, true, 1061, false, "/Screenshots/_KillShot_HC.jpg"},
    };
    const auto deathCalls = [] {
        std::vector<std::string> calls;
        for (const std::string& call : g.calls)
            if (call.starts_with("screenshot") || call == "death") calls.push_back(call);
        return calls;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        InfoBoxVisible = c.boxes;
        HudVisible = c.hud;
        g.paused = c.paused;
        g.hardcore = c.hardcore;
        g.frameCount = c.frameCount;
        DeathScreenshotPendingFlag = true;  // the death of the frame before
        const std::vector<std::string> letGo = {std::string("screenshot ") + c.shot + " 0", "death"};
        RunFrame();
        if (c.heldThisFrame) {
            EXPECT_TRUE(deathCalls().empty());
            EXPECT_TRUE(DeathScreenshotPendingFlag.load());
            EXPECT_EQ(LineRebuildCountdown, 75);  // it was a rebuild tick
            g.paused = false;
            g.frameCount = 1061;
            RunFrame();
        }
        EXPECT_EQ(deathCalls(), letGo);
        EXPECT_FALSE(DeathScreenshotPendingFlag.load());
        // A further roll tick must not repeat the screenshot or the death.
        g.frameCount += 100;
        RunFrame();
        EXPECT_EQ(deathCalls(), letGo);
    }
    host::gGameEngine = savedGameEngine;
    std::error_code ignored;
    std::filesystem::remove_all(g_baseFolder, ignored);
}

// ---- the damage statistics' steps

TEST_F(FrameDriver, DamageRollsOnARebuildTickOnceASecondOfFramesHasPassed) {
    // Kept leaves the hit in this second; rolled moves it to last second; dropped discards it, as
    // when the boxes or HUD are hidden at a roll.
    enum Outcome { kKept, kRolled, kDropped };
    struct Case {
        const char* what;
        std::uint32_t frameCount;
        float fps;
        std::int32_t elapsed;  // 80 ms: every frame is a rebuild tick
        bool paused, boxes, hud;
        Outcome outcome;
    };
    // A second of frames means more frames than the frame rate since 1000: 1061 at 60 fps, 1001
    // when the rate is 0. A dropped roll still moves LastRollFrame on; a kept one leaves it at
    // 1000.
    const Case cases[] = {
        {"a second's worth of frames", 1060, 60, 80, false, true, true, kKept},
        {"one frame more", 1061, 60, 80, false, true, true, kRolled},
        {"no rebuild tick", 1061, 60, 16, false, true, true, kKept},
        {"game time paused", 1061, 60, 80, true, true, true, kKept},
        {"frame rate 0", 1001, 0, 80, false, true, true, kRolled},
        {"boxes hidden", 1061, 60, 80, false, false, true, kDropped},
        {"HUD hidden", 1061, 60, 80, false, true, false, kDropped},
        {"hidden, a second not yet over", 1060, 60, 80, false, false, true, kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A hit of 100 that the statistics file under slot 5 of the dealt group.
        RecordHit(DamageGroupKind::Dealt, 11, 5, 100);
        g.frameCount = c.frameCount;
        g_graphics.framesPerSecond = c.fps;
        g.elapsed = c.elapsed;
        g.paused = c.paused;
        InfoBoxVisible = c.boxes;
        HudVisible = c.hud;
        RunFrame();
        EXPECT_EQ(DamageStatistics.Dealt.DamageThisSecond[5], c.outcome == kKept ? 100.0f : 0.0f);
        EXPECT_EQ(DamageStatistics.Dealt.DamageLastSecond[5], c.outcome == kRolled ? 100.0f : 0.0f);
        EXPECT_EQ(DamageStatistics.LastRollFrame, c.outcome == kKept ? 1000u : c.frameCount);
    }
}

TEST_F(FrameDriver, ARebuildTickEmptiesTheBoxesAndRefillsThemWhileShown) {
    struct Case {
        const char* what;
        std::int32_t elapsed;
        bool boxes, hud, configurator;
        std::vector<std::wstring> box1, box2;
    };
    const std::wstring notice = L"{^r}close it";
    // A rebuild tick empties both boxes even when nothing is put back; with boxes and HUD shown
    // box 1 gets the speed line, 2.00x from the time scale in single player; an open settings
    // window puts its notice first, even with the HUD hidden, but not with the boxes hidden.
    const Case cases[] = {
        {"no rebuild tick", 16, true, true, false, {L"old"}, {L"old 2"}},
        {"shown", 80, true, true, false, {L" Speed: {^w}2.00x"}, {}},
        {"boxes hidden", 80, false, true, false, {}, {}},
        {"HUD hidden, settings window open", 80, true, false, true, {notice}, {}},
        {"shown, settings window open", 80, true, true, true, {notice, L" Speed: {^w}2.00x"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g.singlePlayer = true;
        InfoBoxTexts[1] = L"Speed";
        InfoBoxTexts[19] = notice;
        // Old lines show whether the tick emptied the boxes.
        InfoBoxLines[kInfoBox1].Append(L"old");
        InfoBoxLines[kInfoBox2].Append(L"old 2");
        g.elapsed = c.elapsed;
        InfoBoxVisible = c.boxes;
        HudVisible = c.hud;
        ConfiguratorOpenFlag = c.configurator;
        RunFrame();
        EXPECT_EQ(std::vector<std::wstring>(InfoBoxLines[kInfoBox1].begin(), InfoBoxLines[kInfoBox1].end()), c.box1);
        EXPECT_EQ(std::vector<std::wstring>(InfoBoxLines[kInfoBox2].begin(), InfoBoxLines[kInfoBox2].end()), c.box2);
    }
    // SetUp does not reset this flag.
    ConfiguratorOpenFlag = false;
}

TEST_F(FrameDriver, AResetRequestWaitsForATickWithADamageListOn) {
    g.elapsed = 80;
    RecordHit(DamageGroupKind::Dealt, 11, 5, 100);
    ResetDamageStatsFlag = true;
    // No damage list is on, so the request waits and the max hit stays.
    RunFrame();
    EXPECT_TRUE(ResetDamageStatsFlag.load());
    EXPECT_EQ(DamageStatistics.Dealt.MaxHit[5], 100.0f);
    ShowDetailedIncomingDamage = true;
    InfoBoxVisible = false;  // no statistics while the boxes are hidden
    // A list is on but the boxes are hidden: the request still waits.
    RunFrame();
    EXPECT_TRUE(ResetDamageStatsFlag.load());
    InfoBoxVisible = true;
    // Boxes shown with a list on: the reset runs and clears the max hit.
    RunFrame();
    EXPECT_FALSE(ResetDamageStatsFlag.load());
    EXPECT_EQ(DamageStatistics.Dealt.MaxHit[5], 0.0f);
}

TEST_F(FrameDriver, ShiftInTheHomeAreaClearsTheDummyBestsEveryFrame) {
    // Only the exact tag tagMapHomestead counts as home, case and length included; a missing tag
    // is not home. Bests clear only with Shift held at home.
    const struct {
        bool tag;
        const char* area;
        bool shift, home, cleared;
    } cases[] = {
        {true, "tagMapHomestead", true, true, true},     {true, "tagMapHomestead", false, true, false},
        {true, "tagMapHomestead2", true, false, false},  {true, "tagmaphomestead", true, false, false},
        {true, "tagMapHomestea", true, false, false},    {false, "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << (c.shift ? " with Shift" : ""));
        SetUp();
        g.hasAreaTag = c.tag;
        g.areaTag.assign(c.area);
        g.shiftHeld = c.shift;
        // Both bests start at 400, so a clear shows as 0.
        DamageStatistics.DealtBestAverage[5] = 400.0f;
        DamageStatistics.DummyBestAverageTotal = 400.0f;
        RunFrame();  // not a rebuild tick
        EXPECT_EQ(InHomesteadArea.load(), c.home);
        EXPECT_EQ(DamageStatistics.DealtBestAverage[5], c.cleared ? 0.0f : 400.0f);
        EXPECT_EQ(DamageStatistics.DummyBestAverageTotal, c.cleared ? 0.0f : 400.0f);
    }
}

TEST_F(FrameDriver, TheDummyIsAveragedOnEveryRebuildTickItsCursorMovesOnRolls) {
    TrainingDummyFlag = true;
    g.elapsed = 80;
    // A hit of 500 in slot 5: the roll at 1061 takes it as the first sample, and the 5-sample
    // average gives 100.
    RecordHit(DamageGroupKind::Dealt, 11, 5, 500);
    g.frameCount = 1061;
    RunFrame();  // rolled: the sample is taken and averaged
    EXPECT_EQ(DamageStatistics.DummyAverageTotal, 100.0f);
    EXPECT_EQ(DamageStatistics.DummySampleCursor, 1);
    // That sample becomes 1000; the next frame is a rebuild tick but, with the frame count still
    // at 1061, not a roll, so the average is 1000 / 5 = 200 and the cursor stays at 1.
    DamageStatistics.DummySamples[5][0] = 1000.0f;
    RunFrame();  // not a roll: averaged again, the cursor stays
    EXPECT_EQ(DamageStatistics.DummyAverageTotal, 200.0f);
    EXPECT_EQ(DamageStatistics.DummySampleCursor, 1);
}
