// A game session's first frame in the game, through Kelvane's per-frame hook: what it asks of the game once, and
// only once, for the default settings and for settings that change the game (one game process each).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "localization/localization.h"
#include "objects/host_objects.h"
#include "overlay/canvas.h"
#include "overlay/session_standin.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

constexpr const char* kSetTimeScale = "?SetTimeScale@GAME@@";
constexpr const char* kEnableFog = "?EnableFog@GraphicsEngine@GAME@@";
constexpr const char* kSetTime = "?SetTime@AmbianceManager@GAME@@";
constexpr const char* kSetTimeEnabled = "?SetTimeEnabled@AmbianceManager@GAME@@";
constexpr const char* kSetMovementExtents = "?SetMovementExtents@GameCamera@GAME@@";

float CameraField(size_t offset) {
    float value;
    std::memcpy(&value, static_cast<const char*>(Standin_Camera()) + offset, sizeof value);
    return value;
}

template <class T>
T& At(void* object, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(object) + offset);
}

// Objects the game may lack, taken away or given back.
void SetResult(const char* key, const void* object) { Standin_SetResult(key, reinterpret_cast<uint64_t>(object)); }
void LackUi(bool lacking) {
    At<void*>(Standin_HostObjects()->frame, standin::kFrameUi) = lacking ? nullptr : Standin_HostObjects()->ui;
}
void LackGraphicsEngine(bool lacking) {
    SetResult("?GetGraphicsEngine@Engine@GAME@@", lacking ? nullptr : Standin_HostObjects()->graphics);
}
void LackLocalizationManager(bool lacking) {
    SetResult("?Instance@LocalizationManager@GAME@@", lacking ? nullptr : Standin_LocalizationManager());
}
void LackAmbianceManager(bool lacking) {
    At<void*>(Standin_HostObjects()->engine, standin::kEngineAmbiance) =
        lacking ? nullptr : Standin_HostObjects()->ambiance;
}
void LackGameInfo(bool lacking) {
    SetResult("?GetGameInfo@Engine@GAME@@", lacking ? nullptr : Standin_HostObjects()->gameInfo);
}

void RunSessionFrames(int frames) {
    Standin_SetupFrames();
    for (int i = 0; i < frames; ++i) Standin_RunFrame(16);
}

}  // namespace

// Default settings: nothing of the game's time, fog, speed or camera changes; the player's name asks for the gifts.
TEST(Session, FirstFrameRunsTheSetupOnce) {
    Standin_SetPlayerName(L"AliceWenna");
    Standin_SetResult("?GetCurrentMoney@Character@GAME@@", 1234);
    const size_t scriptsLoaded = JournalCalls("?Load@LuaManager@GAME@@").size();
    RunSessionFrames(5);

    EXPECT_EQ(JournalNotes("console line"),
              (std::vector<std::string>{"game.spawn \"records/items/pelmark_relic.dbr\"",
                                        "game.spawn \"records/items/Halloween_Hat.dbr\""}));
    for (const char* once : {"RefreshFrameObject", "?GetBaseFolder@GameEngine@GAME@@", "?GetLogPath@Engine@GAME@@",
                             "?GetPlayerName@Player@GAME@@"})
        EXPECT_EQ(JournalCalls(once).size(), 1u) << once;
    // The money: once as the session's baseline, once more by the items line of the fifth frame's rebuild tick.
    EXPECT_EQ(JournalCalls("?GetCurrentMoney@Character@GAME@@").size(), 2u);
    EXPECT_EQ(JournalCalls("?Localize@LocalizationManager@GAME@@").size(), 215u + 233u);
    for (const char* never : {kSetTimeScale, kEnableFog, kSetTime, kSetTimeEnabled, kSetMovementExtents})
        EXPECT_TRUE(JournalCalls(never).empty()) << never;
    // The game set its Lua state up through Kelvane before the session: the greeting runs in it, and Kelvane's own
    // database being loaded, its main script (from the own resources) runs too.
    EXPECT_EQ(JournalNotes("lua print"), (std::vector<std::string>{"\"Hello\" from Lua! QZ", "Kelvane\t1.107.0"}));
    EXPECT_EQ(JournalCalls("?Load@LuaManager@GAME@@").size(), scriptsLoaded + 1);
    EXPECT_EQ(CameraField(STANDIN_CAMERA_FAR_CLIP), 0.0f);
    EXPECT_EQ(Standin_JournalCount(kStandinNote, "console unexpected"), 0u);
}

// TimeOfDay 24, GameSpeed 3.0 in single player, DisableFog and the camera library with its settings file.
TEST(Session, SettingsAppliedOnTheFirstFrame) {
    if (FILE* f = std::fopen("Hoverlook.ini", "w")) {
        std::fputs("[Settings]\nFOV=90\nFarClip=150\nMinPitch=-45\nMaxPitch=60\nMinDistance=5\nMaxDistance=50\n"
                   "DepthFogClamp=0.5\nKey=2\n", f);
        std::fclose(f);
    }
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    RunSessionFrames(3);

    ASSERT_EQ(JournalCalls(kSetTimeScale).size(), 1u);
    EXPECT_DOUBLE_EQ(JournalDouble(JournalCalls(kSetTimeScale)[0], 0), 3.0);
    ASSERT_EQ(JournalCalls(kEnableFog).size(), 1u);
    EXPECT_EQ(JournalCalls(kEnableFog)[0].args[0], 0u);
    ASSERT_EQ(JournalCalls(kSetTime).size(), 1u);
    EXPECT_DOUBLE_EQ(JournalDouble(JournalCalls(kSetTime)[0], 0), 24.0);
    ASSERT_EQ(JournalCalls(kSetTimeEnabled).size(), 1u);
    EXPECT_EQ(JournalCalls(kSetTimeEnabled)[0].args[0], 0u);

    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_HALF_FOV), 0.7853982f);  // 45 degrees
    EXPECT_FLOAT_EQ(CameraField(STANDIN_CAMERA_FAR_CLIP), 150.0f);
    const std::vector<StandinEntry> extents = JournalCalls(kSetMovementExtents);
    ASSERT_EQ(extents.size(), 1u);
    const double expected[] = {5.0, 50.0, -0.7853982, 1.0471976, 0.5};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(JournalDouble(extents[0], i), expected[i], 1e-6) << i;
    EXPECT_TRUE(JournalNotes("console line").empty());  // "Hero" gets no gifts
}


// Objects the game may not have at a session's first frame and in the frames after it: what needs one is skipped
// silently and the rest goes on. TimeOfDay 5, GameSpeed 2.0 in single player and DisableFog, so that the setup asks
// for the ambiance manager, the game's information and the graphics engine; 80 frames of 16 ms with the frame count
// rising give rebuild and roll ticks, HUD updates and render passes.
TEST(Session, WhatTheGameLacksIsSkipped) {
    struct Case {
        const char* what;
        void (*lack)(bool lacking);
        size_t fogs, hours, speeds;  // the setup's EnableFog, SetTime and SetTimeScale
    };
    const Case cases[] = {
        {"nothing", [](bool) {}, 1, 1, 1},
        {"the frame object's UI object", &LackUi, 1, 1, 1},
        {"the graphics engine", &LackGraphicsEngine, 0, 1, 1},
        {"the localization manager", &LackLocalizationManager, 1, 1, 1},
        {"the ambiance manager", &LackAmbianceManager, 1, 0, 1},
        {"the game's information", &LackGameInfo, 1, 1, 0},
    };
    Standin_SetCanvas(1280, 720);
    Standin_SetResult("?GetIsSinglePlayer@GameInfo@GAME@@", 1);
    uint32_t frameCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("lacking ") + c.what);
        Standin_LeavePlay();  // the next frame is a session's first
        const uint64_t from = Standin_JournalSize();
        c.lack(true);
        At<uint8_t>(Standin_HostObjects()->frame, standin::kFrameHud) = 0;  // each frame shows the HUD again
        Standin_SetupFrames();
        uint64_t lastFrame = from;
        for (int i = 0; i < 80; ++i) {
            lastFrame = Standin_JournalSize();
            Standin_SetResult("?GetFrameCount@Engine@GAME@@", ++frameCount);
            Standin_RunFrame(16);
        }
        c.lack(false);

        EXPECT_EQ(JournalCallsOnNull(from), std::vector<std::string>{});
        EXPECT_EQ(JournalCallCount("RefreshFrameObject", from), 1u);  // the session's setup ran
        EXPECT_EQ(Standin_HudByte(), 1);
        EXPECT_FALSE(Standin_CanvasCalls(lastFrame, "box").empty());  // the boxes' lines were built and drawn
        EXPECT_EQ(JournalCallCount(kEnableFog, from), c.fogs);
        EXPECT_EQ(JournalCallCount(kSetTime, from), c.hours);
        EXPECT_EQ(JournalCallCount(kSetTimeScale, from), c.speeds);
    }
}
