// The game camera turned and tilted with the mouse while a key is held: a mouse hook procedure that Kelvane exports
// and an outside camera component installs (Kelvane never installs it), and a lift that each update of the camera's
// target gets.
//
// Settings read: none of Kelvane.ini; the camera values that a session's first frame reads from "./Hoverlook.ini"
// (overlay/session_setup.h): CameraKey, CameraHSensitivity, CameraVSensitivity, CameraMinPitch, CameraMaxPitch.
#pragma once

#include <windows.h>

#include <cstdint>

#include "hostapi/game_types.h"

// A low-level mouse hook procedure: while CameraKey is down, each cursor move after the first turns the camera by
// the horizontal distance and tilts it by the vertical one. Runs on the thread that installed it. Always returns the
// next hook's answer.
extern "C" __declspec(dllexport) LRESULT CALLBACK Hoverlook_MouseHook(int code, WPARAM message, LPARAM data);

// Replaces GameCamera::UpdateTarget (hook row 28): the game's update, then the camera's lift raised by 1.0.
void Hook_GameCamera_UpdateTarget(GAME::GameCamera* camera) noexcept;

// The yaw after `dx` pixels at `sensitivity` radians a pixel, brought into [0, 2 pi]; the yaw as it was when the
// result is not a finite number.
float TurnedYaw(float yaw, std::int32_t dx, float sensitivity) noexcept;
// The pitch after `dy` pixels, held within [minPitch, maxPitch]; the pitch as it was when the result is not finite.
float TiltedPitch(float pitch, std::int32_t dy, float sensitivity, float minPitch, float maxPitch) noexcept;
