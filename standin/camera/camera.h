// The game camera and the outside camera component of the stand-in game. Game.dll: the camera's target update
// (GameCamera::UpdateTarget sets the camera's lift, + 0x12c, to kStandinCameraLift each time) and the game calling it
// through its entry (camera/game_camera.cpp). Ashvale.exe: the outside component that installs Kelvane's exported
// mouse hook with the Windows hook mechanism on a thread of its own, whose key state it sets as the keyboard would
// (camera/exe_camera.cpp).
//
// The camera object is the session's (overlay/session_standin.h: Standin_Camera); its yaw lies at + 0x0c and its
// pitch at + 0x10 (game).
#pragma once
#include <windows.h>

#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_CAMERA_API extern "C" __declspec(dllexport)
#else
#define STANDIN_CAMERA_API extern "C" __declspec(dllimport)
#endif

namespace standin::camera {
constexpr size_t kCameraYaw = 0x0c;     // float
constexpr size_t kCameraPitch = 0x10;   // float
constexpr size_t kCameraLift = 0x12c;   // float
}  // namespace standin::camera
inline constexpr float kStandinCameraLift = 0.5f;

// The game updates its camera's target (GameCamera::UpdateTarget through its entry).
STANDIN_CAMERA_API void Standin_UpdateCameraTarget();

// ---- the outside component (Ashvale.exe)
// Installs Kelvane's "Hoverlook_MouseHook" as a low-level mouse hook on a thread of its own. False when Kelvane
// exports no such procedure or the hook cannot be installed.
bool Standin_InstallMouseHook(HMODULE kelvane);
// On the hook's thread: `key` down or up, as GetKeyState sees it there.
void Standin_SetHookKey(int key, bool down);
// The mouse moves to (x, y) on the screen; returns once the hook's thread has handled the event. With `direct`, the
// component hands the event to the procedure itself, with `code` (HC_ACTION is 0), as a hook chain does; otherwise
// the system delivers real input. Returns the procedure's answer when direct.
LRESULT Standin_MoveMouse(int x, int y, bool direct, int code = HC_ACTION);
