// Settings read: none (the camera values of "./Hoverlook.ini").
#include "gameplay/camera.h"

#include <cmath>
#include <numbers>

#include "hostapi/game/game_camera.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "overlay/session_setup.h"

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

// The drag: the hook's thread alone reads and writes it.
bool g_dragActive = false;
POINT g_lastCursor{};

}  // namespace

float TurnedYaw(float yaw, std::int32_t dx, float sensitivity) noexcept {
    const float turned = yaw - static_cast<float>(dx) * sensitivity;
    // A remainder, not repeated steps of a full turn: a huge or infinite value would never come into range, and
    // the hook would hold the mouse for good.
    double wrapped = std::fmod(static_cast<double>(turned), kFullTurn);
    if (wrapped < 0.0) wrapped += kFullTurn;
    const auto result = static_cast<float>(wrapped);
    return std::isfinite(turned) && std::isfinite(result) ? result : yaw;
}

float TiltedPitch(float pitch, std::int32_t dy, float sensitivity, float minPitch, float maxPitch) noexcept {
    float tilted = pitch + static_cast<float>(dy) * sensitivity;
    if (tilted < minPitch) tilted = minPitch;
    if (tilted > maxPitch) tilted = maxPitch;
    return std::isfinite(tilted) ? tilted : pitch;
}

extern "C" LRESULT CALLBACK Hoverlook_MouseHook(int code, WPARAM message, LPARAM data) {
    GAME::GameEngine* gameEngine = GetGameEngine();
    if (code == 0 && gameEngine != nullptr && data != 0) {
        GAME::GameCamera* camera = host::GameEngine::GetCamera(gameEngine);
        if (GetKeyState(CameraKey) < 0) {
            const POINT cursor = reinterpret_cast<const MSLLHOOKSTRUCT*>(data)->pt;
            if (g_dragActive && camera != nullptr) {
                const auto dx = static_cast<std::int32_t>(cursor.x - g_lastCursor.x);
                const auto dy = static_cast<std::int32_t>(cursor.y - g_lastCursor.y);
                if (dx != 0) camera->yaw = TurnedYaw(camera->yaw, dx, CameraHSensitivity);
                if (dy != 0)
                    camera->pitch = TiltedPitch(camera->pitch, dy, CameraVSensitivity, CameraMinPitch, CameraMaxPitch);
            }
            g_lastCursor = cursor;
            g_dragActive = true;
        } else {
            g_dragActive = false;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

void Hook_GameCamera_UpdateTarget(GAME::GameCamera* camera) noexcept {
    host::GameCamera::UpdateTarget(camera);
    if (camera != nullptr) camera->targetLift += 1.0f;
}
