// Kelvane's hooks, hotkeys and per-frame driver inside the game: which entries carry a hook under each settings
// file, what the frames do, and the hotkeys with scripted and with real keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ashvale.h"
#include "e2e_support.h"
#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"
#include "startup/startup_knobs.h"

extern "C" uint64_t Standin_GameFrame(void*, uint64_t, uint64_t, uint64_t);

namespace {

const void* Export(const wchar_t* module, const char* name) {
    const void* p = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(module), name));
    EXPECT_NE(p, nullptr) << name;
    return p;
}

// A hooked entry starts with the hook's jump; the stand-in's own entries never do.
const char* const kIsGameTimePaused = "?IsGameTimePaused@GAME@@YA_NXZ";
const char* const kCaps[] = {"?CapAttackSpeed@Player@GAME@@UEBAMM@Z", "?CapRunSpeed@Player@GAME@@UEBAMM@Z",
                             "?CapSpellCastSpeed@Player@GAME@@UEBAMM@Z"};
const char* const kCamera[] = {"?SetCameraYaw@WorldCamera@GAME@@UEAAXM@Z", "?SetCameraPitch@WorldCamera@GAME@@QEAAXM@Z",
                               "?SetCameraFarPlane@WorldCamera@GAME@@QEAAXM@Z"};

std::vector<std::string> Cinematics(uint64_t from) { return JournalNotes("cinematic", from); }

// A known state: window active, player alive, a second just ticked.
void StartFrames() {
    Standin_SetupFrames();
    Standin_RunFrame(1000);
}

}  // namespace

TEST(Hooks, DefaultSettings) {
    EXPECT_EQ(Standin_GatedHookCounts(), std::vector<int>{53});
    EXPECT_TRUE(Hooked(reinterpret_cast<const void*>(&Standin_GameFrame)));
    EXPECT_TRUE(Hooked(Export(L"engine.dll", kIsGameTimePaused)));
    for (const char* name : kCaps) EXPECT_FALSE(Hooked(Export(L"game.dll", name))) << name;
    for (const char* name : kCamera) EXPECT_FALSE(Hooked(Export(L"engine.dll", name))) << name;
    EXPECT_EQ(Standin_JournalCount(kStandinMessageBox, nullptr), 0u);
}

TEST(Hooks, CapsAndCameraReplaced) {
    EXPECT_EQ(Standin_GatedHookCounts(), std::vector<int>{59});  // the three caps, the three camera setters
    void* player = Standin_HostObjects()->player;
    for (const char* name : kCaps) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Hooked(Export(L"game.dll", name)));
        const auto cap = reinterpret_cast<float (*)(void*, float)>(Export(L"game.dll", name));
        EXPECT_EQ(cap(player, 3.5f), 3.5f);  // uncapped
    }
    for (const char* name : kCamera) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Hooked(Export(L"engine.dll", name)));
        const auto set = reinterpret_cast<void (*)(void*, float)>(Export(L"engine.dll", name));
        set(Standin_HostObjects()->world, 0.25f);
    }
    // The game's own caps and setters never ran.
    for (const char* name : kCaps) EXPECT_EQ(Standin_JournalCount(kStandinGameCall, name), 0u) << name;
    for (const char* name : kCamera) EXPECT_EQ(Standin_JournalCount(kStandinGameCall, name), 0u) << name;
}

TEST(Hooks, PowerOff) {
    // Only the rows outside the PowerOff block: the databases, tags, console and Lua set-up, the
    // session start, the character-file reader, leaving play, the regions' update, the pause test and the dispel
    // alert; and the player's update for the pickup when AutoPickupOnly forced PowerOff.
    char pickupOnly[8];
    GetPrivateProfileStringA("Settings", "AutoPickupOnly", "False", pickupOnly, sizeof pickupOnly, "./Kelvane.ini");
    const bool pickupAlone = std::strcmp(pickupOnly, "True") == 0;
    EXPECT_EQ(Standin_GatedHookCounts(), std::vector<int>{pickupAlone ? 11 : 10});
    EXPECT_EQ(Hooked(Export(L"game.dll", "?UpdateSelf@Player@GAME@@UEAAXH@Z")), pickupAlone);
    EXPECT_TRUE(Hooked(Export(L"engine.dll", kIsGameTimePaused)));
    EXPECT_FALSE(Hooked(reinterpret_cast<const void*>(&Standin_GameFrame)));
    for (const char* name : kCaps) EXPECT_FALSE(Hooked(Export(L"game.dll", name))) << name;
    // No hotkey thread.
    Sleep(300);
    EXPECT_EQ(Standin_HotkeyPasses(), 0u);
}

TEST(Hooks, UnhookableTargetFailsTheCommit) {
    // The pause test cannot be hooked: the commit fails and no entry is touched.
    Standin_WaitMessageBoxes(1, 5000);  // the box comes from a thread of its own
    Sleep(200);                         // the box watcher looks every 50 ms
    StandinEntry e{};
    std::vector<std::string> boxes;
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinMessageBox) boxes.push_back(std::string(e.name) + ": " + e.text);
    // The box and the debug output name the row, where its code lies and the hooking layer's error.
    const auto* pause = static_cast<const unsigned char*>(Export(L"engine.dll", kIsGameTimePaused));
    const auto* engine = reinterpret_cast<const unsigned char*>(GetModuleHandleW(L"engine.dll"));
    char refused[160];
    std::snprintf(refused, sizeof refused,
                  "hook 100 IsGameTimePaused at Engine.dll+0x%llx: error 9, its code cannot be moved aside",
                  static_cast<unsigned long long>(pause - engine));
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("ERROR!: can't DetourAttach functions!\n\nRefused: ") +
                                              refused + "."});
    std::vector<std::string> lines;
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinDebugString && std::strstr(e.text, "refused") != nullptr) lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string("Kelvane: refused ") + refused + "\n",
                                               "Kelvane: 1 hook(s) refused; no hook is attached\n"}));
    EXPECT_FALSE(Hooked(reinterpret_cast<const void*>(&Standin_GameFrame)));
    EXPECT_EQ(pause[0], 0x06);
    EXPECT_EQ(pause[1], 0xC3);
    // Frames run the game's own code only.
    StartFrames();
    const uint64_t from = Standin_JournalSize();
    Standin_SetResult("?GetActionState@Character@GAME@@", 18);
    Standin_RunFrame(16);
    Standin_SetResult("?GetActionState@Character@GAME@@", 0);
    EXPECT_TRUE(Cinematics(from).empty());
    EXPECT_EQ(Standin_HudByte(), 1);
}

TEST(Frames, SecondTickDropsWhatIsAboveASecond) {
    StartFrames();
    const uint64_t from = Standin_JournalSize();
    const uint64_t refreshes = Standin_JournalCount(kStandinGameCall, "RefreshFrameObject");  // one per session
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 0);
    Standin_RunFrame(1200);  // a tick that finds the window in the background; 200 ms are dropped
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
    Standin_RunFrame(900);  // 900 ms: no tick yet (1100 had the 200 been kept)
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "RefreshFrameObject"), refreshes);
    Standin_RunFrame(100);  // the tick: the window is back in front
    Standin_RunFrame(1000);
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "RefreshFrameObject"), refreshes + 1);
    EXPECT_EQ(JournalNotes("input", from), (std::vector<std::string>{"key 18 down scan 56 size 40",
                                                                     "key 18 up scan 56 size 40",
                                                                     "key 17 down scan 29 size 40",
                                                                     "key 17 up scan 29 size 40"}));
}

TEST(Frames, DeathNoticeOncePerDeath) {
    StartFrames();
    static unsigned char stats[64];
    Standin_SetResult("?GetPlayStats@Character@GAME@@", reinterpret_cast<uint64_t>(stats));
    standin::Put<uint32_t>(stats, standin::kPlayStatsDeaths, 3);  // he died three times before
    const uint64_t from = Standin_JournalSize();
    const uint64_t clears = Standin_JournalCount(kStandinGameCall, "?ClearCinematicText@Engine@GAME@@");
    for (uint64_t state : {0, 18, 18, 0, 18, 18}) {
        Standin_SetResult("?GetActionState@Character@GAME@@", state);
        Standin_RunFrame(16);
    }
    Standin_SetResult("?GetActionState@Character@GAME@@", 0);
    // The game lacks our own tags here: the session's first frame took the built-in texts. The whole white colour
    // the game reads.
    const std::string notice = "{^r}! You Are Dead !|{^y} R. I. P. (DeathCount: 3)|1|1.00,1.00,1.00,1.00";
    EXPECT_EQ(Cinematics(from), (std::vector<std::string>{notice, notice}));
    EXPECT_EQ(Standin_JournalCount(kStandinGameCall, "?ClearCinematicText@Engine@GAME@@"), clears + 2);
}

TEST(Hotkeys, CtrlF1FlipsTheHudByteOnTheNextFrame) {
    StartFrames();
    ASSERT_EQ(Standin_HudByte(), 1);
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);  // written every frame
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 1);
}

TEST(Hotkeys, ShiftF1TogglesTheInfoBoxesOncePerPress) {
    StartFrames();
    const uint64_t from = Standin_JournalSize();
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));
    Standin_RunFrame(16);
    Standin_RunFrame(16);
    EXPECT_EQ(Cinematics(from).size(), 1u);  // "now hidden"
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Cinematics(from), (std::vector<std::string>{"{^y} Statistic Infobox disabled!||0|1.00,1.00,1.00,1.00",
                                                          "{^y} Statistic Infobox enabled!||0|1.00,1.00,1.00,1.00"}));
    EXPECT_EQ(Standin_HudByte(), 1);
}

TEST(Hotkeys, NothingIsReadWhileTheWindowIsInactive) {
    StartFrames();
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 0);
    ASSERT_TRUE(Standin_WaitHotkeyPasses(1));
    const uint64_t reads = Standin_KeyReads();
    ASSERT_TRUE(Standin_PressKeys({VK_SHIFT, VK_CONTROL, VK_F1}, 2));
    EXPECT_EQ(Standin_KeyReads(), reads);
    Standin_SetResult("?IsActive@WinWindow@GAME@@", 1);
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 1);
}

TEST(Hotkeys, RemappedKey) {
    StartFrames();
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F1}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 1);  // F1 is no hotkey now
    ASSERT_TRUE(Standin_PressKeys({VK_CONTROL, VK_F6}));
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);
}

namespace {
void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}
void Pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    MSG msg;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(5);
    }
}
}  // namespace

// The real keyboard path, once: keys sent to the desktop reach the hotkey thread's GetAsyncKeyState.
TEST(RealKeys, ControlF1FromTheKeyboardHidesTheHud) {
    StartFrames();
    SetForegroundWindow(Ashvale().window);
    Pump(100);
    // Held until a frame shows the toggle: a fixed hold missed the thread's passes on a loaded machine. The thread
    // pauses 250 ms after a toggle, so keys let go within a few frames of it are not read twice. A press that Wine
    // dropped on a loaded machine (the keys never showed as down) is sent again each second.
    const DWORD until = GetTickCount() + 8000;
    DWORD resend = 0;
    do {
        if (static_cast<LONG>(GetTickCount() - resend) >= 0) {
            SetForegroundWindow(Ashvale().window);
            SendKey(VK_CONTROL, false);
            SendKey(VK_F1, false);
            resend = GetTickCount() + 1000;
        }
        Pump(10);
        Standin_RunFrame(16);
    } while (Standin_HudByte() != 0 && static_cast<LONG>(until - GetTickCount()) > 0);
    SendKey(VK_F1, true);
    SendKey(VK_CONTROL, true);
    Pump(400);
    Standin_RunFrame(16);
    EXPECT_EQ(Standin_HudByte(), 0);
}

extern "C" uint64_t Standin_HudUpdate(void*, uint64_t, uint64_t, uint64_t);

// Steady frames in the game take nothing from the game's heap; the figures compare a hooked frame with a call of
// the game's own code of the same shape that nothing hooks (both journal their call).
TEST(Frames, SteadyFramesCostAndAllocateNothing) {
    StartFrames();
    void* frame = Standin_HostObjects()->frame;
    constexpr int kFrames = 2000;
    const uint64_t live = Standin_HeapLiveBlocks();
    LARGE_INTEGER f, t0, t1, t2;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < kFrames; ++i) Standin_HudUpdate(frame, 0x5a, 0, 0);
    QueryPerformanceCounter(&t1);
    for (int i = 0; i < kFrames; ++i) Standin_GameFrame(frame, 0x5a, 0, 0);
    QueryPerformanceCounter(&t2);
    // The game calls one steady frame of the driver makes, made directly: what the stand-in charges for them.
    const auto elapsed = reinterpret_cast<int (*)(const void*)>(Export(L"engine.dll", "?GetElapsedTime@Timer@GAME@@QEBAHXZ"));
    const auto player = reinterpret_cast<void* (*)(const void*)>(Export(L"game.dll", "?GetMainPlayer@GameEngine@GAME@@QEBAPEAVPlayer@2@XZ"));
    const auto region = reinterpret_cast<void* (*)(const void*)>(Export(L"engine.dll", "?GetRegion@Entity@GAME@@QEBAPEAVRegion@2@XZ"));
    const auto state = reinterpret_cast<unsigned (*)(const void*)>(Export(L"game.dll", "?GetActionState@Character@GAME@@UEBA?AW4Character_ActionState@2@XZ"));
    LARGE_INTEGER t3;
    for (int i = 0; i < kFrames; ++i) {
        Standin_HudUpdate(frame, 0x5a, 0, 0);
        void* p = player(Standin_HostObjects()->gameEngine);
        region(p);
        elapsed(frame);
        state(p);
        elapsed(frame);
    }
    QueryPerformanceCounter(&t3);
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
    const double plain = 1e9 * static_cast<double>(t1.QuadPart - t0.QuadPart) / f.QuadPart / kFrames;
    const double hooked = 1e9 * static_cast<double>(t2.QuadPart - t1.QuadPart) / f.QuadPart / kFrames;
    const double calls = 1e9 * static_cast<double>(t3.QuadPart - t2.QuadPart) / f.QuadPart / kFrames;
    std::printf("the same game calls made directly: %.0f ns (the driver adds x%.2f to them)\n", calls, hooked / calls);
    std::printf("frame in the game: unhooked game call %.0f ns, hooked frame %.0f ns (x%.1f)\n", plain, hooked,
                hooked / plain);
}
