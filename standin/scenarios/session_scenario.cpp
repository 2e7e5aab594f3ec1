// A game session's first frame in the game, through Kelvane's per-frame hook: what it asks of the game once, and
// only once, for the default settings and for settings that change the game (one game process each).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frames/game_frames.h"
#include "objects/host_objects.h"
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
