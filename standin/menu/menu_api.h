// Between the exported stubs (clang, MSVC target) and the behaviour of the main menu and camera groups in Game.dll
// (mingw). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// GameEngine's settings folders (menu/game_menu.cpp): "<root>\Settings\" for the game's, "<root>\docs\Settings\" for
// the user's. At most cap - 1 characters; returns the length.
unsigned long long Standin_SettingsFolder(bool user, char* out, unsigned long long cap);
// Engine::AddStatisticText (menu/engine_menu.cpp): journalled as a note "statistic" with the text.
void Standin_StatisticText(const char* text);
// GameCamera::UpdateTarget (camera/game_camera.cpp): the game sets the camera's lift afresh.
void Standin_CameraTargetUpdated(void* camera);
}
