// Between Engine.dll's exported option functions (clang, MSVC target) and the stand-in's options (mingw,
// configurator/game_options.cpp). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// The game's float option `name` (Options::FloatName).
float Standin_OptionFloat(int name);
void Standin_SetOptionFloat(int name, float value);
// The game's bool option `name` (Options::BoolName); false until set.
bool Standin_OptionBool(int name);
void Standin_SetOptionBool(int name, bool value);
// Options::Save: journalled as an "options saved" note with the path. Always succeeds.
bool Standin_OptionsSaved(const char* path, unsigned long long size);
// Engine::GetNormalSettingsPath: the game folder's "Settings\options.txt"; at most cap - 1 characters.
unsigned long long Standin_NormalSettingsPath(char* out, unsigned long long cap);
}
