// The game's options as the stand-in keeps them (Engine.dll): float options by name, set and read by the exported
// Options::GetFloat and SetFloat; bool options by name (false until set), read by Options::GetBool; Options::Save journals an "options saved" note with its path. The option that
// the settings window holds at 1.0 while it is open (FloatName 10) starts at kStandinHeldOptionStart.
#pragma once

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_OPTIONS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_OPTIONS_API extern "C" __declspec(dllimport)
#endif

inline constexpr int kStandinHeldOption = 10;
inline constexpr float kStandinHeldOptionStart = 0.75f;

STANDIN_OPTIONS_API float Standin_OptionFloat(int name);
STANDIN_OPTIONS_API void Standin_SetOptionFloat(int name, float value);
STANDIN_OPTIONS_API bool Standin_OptionBool(int name);
STANDIN_OPTIONS_API void Standin_SetOptionBool(int name, bool value);
