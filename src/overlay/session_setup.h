// The first frame of each game session: everything that needs a loaded game and its localisation. The settings
// window's lists and labels (overlay/session_lists.h), the name caches (overlay/name_tables.h), colour texts,
// money and experience baselines, camera values, the mod flags, and a few one-off game commands.
//
// Settings read: UseHoverlookDll, DisableFog, TimeOfDay, GameSpeed, CrucibleMod.active, ModName. Corrected in
// memory only: InfoBoxPosX, InfoBoxPosY, InfoBox2PosX, InfoBox2PosY, SearchPrefixIndex, SearchSuffixIndex.
// Reads "./Hoverlook.ini" [Settings] for the camera.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// Runs on the game's main thread, on the first frame with a player and a region while SessionFirstFrameFlag is
// set; clears the flag and sets PlayingModeFlag once the settings window's lists stand.
void FirstFrameSetup(void* frameObject, GAME::Player* player) noexcept;

// The game's text of an affix tag in its masculine singular form (the texts the affix choices are named by);
// valid until the next call into the game's localisation. `tag` is zero-terminated.
std::wstring_view GenderedAffixText(GAME::LocalizationManager* localization, const char* tag) noexcept;
// `text` without one leading colour escape ("{^y}") and then without one bare colour code ("^y").
std::wstring_view WithoutLeadingColour(std::wstring_view text) noexcept;

// Filled here, read on the game's main thread.
extern std::int32_t CanvasWidth;
extern std::int32_t CanvasHeight;
inline constexpr std::size_t kClassificationCount = 5;
extern std::array<std::wstring, kClassificationCount> ItemColorTexts;     // by item classification
extern std::array<std::wstring, kClassificationCount> MonsterColorTexts;  // by monster classification
extern std::int32_t MoneyBaseline;
extern float ExperienceBaseline;

// The camera values of "./Hoverlook.ini" (pitches and sensitivities in radians), read by the camera control.
extern RelaxedAtomic<float> CameraMinPitch;
extern RelaxedAtomic<float> CameraMaxPitch;
extern RelaxedAtomic<float> CameraFarClip;
extern RelaxedAtomic<float> CameraHSensitivity;
extern RelaxedAtomic<float> CameraVSensitivity;
extern RelaxedAtomic<std::int32_t> CameraKey;
extern RelaxedAtomic<float> CameraMinDistance;
extern RelaxedAtomic<float> CameraMaxDistance;
extern RelaxedAtomic<float> CameraDepthFogClamp;

// The greeting that each session's first frame runs in the game's Lua; it is also the chunk's name.
inline constexpr std::string_view kLuaGreeting = "print('\"Hello\" from Lua! QZ')";

// Which recognised mod a session runs: by the game's own mod name in game mode 2, by the settings' Crucible mod
// in game mode 1; none otherwise.
struct ModFlags {
    bool reignOfTerror = false;
    bool dravenmoor = false;
    bool dom = false;
    bool pathOfAshvale = false;
};
ModFlags DecideModFlags(std::uint32_t gameMode, std::string_view gameModName, bool crucibleModActive,
                        std::string_view settingsModName) noexcept;
