// The game's per-frame function, replaced: our main loop on the game's main thread. It keeps the session clock,
// serves the requests of the hotkey thread and the settings window, shows the notices, and keeps the info-box
// rebuild clock, on whose ticks the damage statistics are reset and rolled. While a death is held back for its kill
// shot every frame is such a tick; the death proceeds at the first one that is also a roll tick (game time running,
// a second of frames gone), whatever the info boxes show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

void Hook_GameFrame(void* frame, std::uint64_t value) noexcept;

// Milliseconds between two rebuilds of the info-box lines.
inline constexpr std::int32_t kRebuildEveryMs = 75;

// Written and read on the game's main thread only.
extern std::int32_t LineRebuildCountdown;   // ms until the next info-box rebuild
extern std::uint32_t InfoBoxRebuilds;       // rebuild ticks so far
extern std::int32_t SecondAccumulatorMs;    // ms gathered towards the next second tick
extern float SessionSeconds;
extern float SessionMinutes;
extern std::uint8_t WindowActiveFlag;       // the window was active at the last second tick
extern std::uint8_t WindowWasInactiveFlag;  // found inactive at a second tick, not refreshed since
extern std::uint8_t InfoBoxVisibleMirror;   // the InfoBoxVisible last announced
extern std::int32_t LastActionState;        // 18 while the current death has been announced
extern std::uint8_t UiFlagMemory;           // the UI object's alert byte, every frame
extern std::int32_t NewIllusionAlertTimer;
extern std::int32_t NullificationAlertTimer;

// The death notice's text for a player with `deaths` deaths: `label` with its one "%d" filled in, when the label
// holds exactly one "%d" and no other conversion ("%%" is a plain percent sign); otherwise the built-in English
// text. At most `DeathTextCapacity` - 1 characters, always terminated. Returns the length.
inline constexpr std::size_t DeathTextCapacity = 101;
std::size_t FormatDeathCountText(std::wstring_view label, std::uint32_t deaths, wchar_t (&out)[DeathTextCapacity]) noexcept;
