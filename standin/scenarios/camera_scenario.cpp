// Camera control with Kelvane.dll loaded: the outside camera component installs Kelvane's exported mouse hook on a
// thread of its own, and the hook turns and tilts the game camera while the camera key is held there, and not
// otherwise, passing every event on; each target update of the camera gets its lift after the game's own update.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "frames/game_frames.h"
#include "kills/kills_standin.h"
#include "overlay/session_standin.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"

namespace {

using namespace standin::camera;

constexpr double kDefaultSensitivity = 0.0034906587;  // 0.2 degrees a pixel
constexpr float kDefaultMaxPitch = 1.5533431f;        // 89 degrees
constexpr int kMiddleButton = VK_MBUTTON;             // the tool's default key

float CameraFloat(size_t offset) {
    float value;
    std::memcpy(&value, static_cast<const char*>(Standin_Camera()) + offset, sizeof value);
    return value;
}

void SetCamera(float yaw, float pitch) {
    std::memcpy(static_cast<char*>(Standin_Camera()) + kCameraYaw, &yaw, sizeof yaw);
    std::memcpy(static_cast<char*>(Standin_Camera()) + kCameraPitch, &pitch, sizeof pitch);
}

HMODULE Kelvane() { return GetModuleHandleW(L"Kelvane.dll"); }

// The hook installed once for the process, the camera at yaw 0.1 and pitch 0, the key up and the drag ended.
void FreshDrag() {
    static const bool installed = Standin_InstallMouseHook(Kelvane());
    ASSERT_TRUE(installed);
    Standin_SetHookKey(kMiddleButton, false);
    Standin_MoveMouse(0, 0, true);
    SetCamera(0.1f, 0.0f);
}

}  // namespace

TEST(CameraControl, TheTargetUpdateLiftsTheCameraAfterTheGamesUpdate) {
    Standin_UpdateCameraTarget();
    EXPECT_FLOAT_EQ(CameraFloat(kCameraLift), kStandinCameraLift + 1.0f);
    Standin_UpdateCameraTarget();
    EXPECT_FLOAT_EQ(CameraFloat(kCameraLift), kStandinCameraLift + 1.0f);
}

TEST(CameraControl, TheHookTurnsAndTiltsTheCameraOnlyWhileTheKeyIsHeld) {
    FreshDrag();
    // Key up: moves change nothing.
    Standin_MoveMouse(100, 100, true);
    Standin_MoveMouse(200, 150, true);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraYaw), 0.1f);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraPitch), 0.0f);

    // Key down: the first move only takes the cursor's place; the next ones turn (100 px right) and tilt (50 down).
    Standin_SetHookKey(kMiddleButton, true);
    Standin_MoveMouse(300, 300, true);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraYaw), 0.1f);
    Standin_MoveMouse(400, 300, true);
    EXPECT_NEAR(CameraFloat(kCameraYaw), 0.1 - 100 * kDefaultSensitivity + 2 * std::numbers::pi, 1e-5);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraPitch), 0.0f);
    Standin_MoveMouse(400, 350, true);
    EXPECT_NEAR(CameraFloat(kCameraPitch), 50 * kDefaultSensitivity, 1e-6);
    // Back left past the start: the yaw stays within one turn.
    Standin_MoveMouse(250, 350, true);
    EXPECT_NEAR(CameraFloat(kCameraYaw), 0.1 + 50 * kDefaultSensitivity, 1e-5);
    // Far down: the pitch stops at the tool's 89 degrees.
    Standin_MoveMouse(250, 2000, true);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraPitch), kDefaultMaxPitch);

    // Released, the drag ends; held again, the first move starts a new one.
    Standin_SetHookKey(kMiddleButton, false);
    const float yaw = CameraFloat(kCameraYaw);
    Standin_MoveMouse(600, 600, true);
    Standin_SetHookKey(kMiddleButton, true);
    Standin_MoveMouse(10, 10, true);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraYaw), yaw);
}

TEST(CameraControl, EventsThatAreNotActionsChangeNothing) {
    FreshDrag();
    Standin_SetHookKey(kMiddleButton, true);
    Standin_MoveMouse(300, 300, true);
    for (const int code : {-1, 1, 3}) {
        Standin_MoveMouse(500, 500, true, code);
        EXPECT_FLOAT_EQ(CameraFloat(kCameraYaw), 0.1f) << code;
    }
}

// The system's own input reaches the hook where the component installed it, and the hook passes it on.
TEST(CameraControl, RealMovesReachTheHookAndArePassedOn) {
    FreshDrag();
    Standin_SetHookKey(kMiddleButton, true);
    const uint64_t from = Standin_JournalSize();
    Standin_MoveMouse(300, 300, false);
    Standin_MoveMouse(340, 320, false);
    std::vector<std::string> passed;
    StandinEntry e{};
    for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinNote && std::strcmp(e.name, "mouse passed on") == 0) passed.push_back(e.text);
    ASSERT_EQ(passed.size(), 2u);
    int x0, y0, x1, y1;
    ASSERT_EQ(std::sscanf(passed[0].c_str(), "%d,%d", &x0, &y0), 2);
    ASSERT_EQ(std::sscanf(passed[1].c_str(), "%d,%d", &x1, &y1), 2);
    double yaw = 0.1 - (x1 - x0) * kDefaultSensitivity;
    if (yaw < 0) yaw += 2 * std::numbers::pi;
    EXPECT_NEAR(CameraFloat(kCameraYaw), yaw, 1e-5);
    EXPECT_NEAR(CameraFloat(kCameraPitch), (y1 - y0) * kDefaultSensitivity, 1e-5);
}

// The tool's settings file asks for sensitivities so large that a turn is beyond what steps of a whole turn bring
// back, or beyond a float: a wrap by whole turns would never end, and the mouse would freeze with the hook. The hook
// returns at once and the camera keeps finite angles.
void DragUnder(const char* settings) {
    std::ofstream("Hoverlook.ini") << "[Settings]\n" << settings;
    Standin_LeavePlay();
    Standin_SetupFrames();
    Standin_RunFrame(16);  // a session's first frame reads the file
    FreshDrag();
    Standin_SetHookKey(kMiddleButton, true);
    Standin_MoveMouse(300, 300, true);
    const DWORD start = GetTickCount();
    Standin_MoveMouse(400, 250, true);
    EXPECT_LT(GetTickCount() - start, 1000u);
}

TEST(CameraExtremes, HugeAndInfiniteSensitivitiesLeaveTheCameraFinite) {
    DragUnder("HSensitivity=1e30\nVSensitivity=3e38\n");
    const float yaw = CameraFloat(kCameraYaw);
    EXPECT_TRUE(yaw >= 0.0f && yaw <= 2 * std::numbers::pi_v<float>) << yaw;
    EXPECT_FLOAT_EQ(CameraFloat(kCameraPitch), -kDefaultMaxPitch);

    // A turn beyond a float is no turn at all.
    DragUnder("HSensitivity=3e38\nVSensitivity=1e30\n");
    EXPECT_FLOAT_EQ(CameraFloat(kCameraYaw), 0.1f);
    EXPECT_FLOAT_EQ(CameraFloat(kCameraPitch), -kDefaultMaxPitch);
}

TEST(CameraPowerOff, NeitherTheLiftNorAnyOtherHookOnTheCamera) {
    Standin_UpdateCameraTarget();
    EXPECT_FLOAT_EQ(CameraFloat(kCameraLift), kStandinCameraLift);
}
