// Two content steps of the per-frame driver: on 31 October the seasonal boss that comes for a player who wears the
// seasonal hat at night, and the ambient creatures of Kelvane's own database in four levels of the first act, placed
// once a visit. Both on the game's main thread.
//
// Settings read: DroppedLegendarySfxVolume (the seasonal warning's volume).
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"

// Only while IsHalloween: with the seasonal hat in equipment slot 7 at night, a warning sound about a minute into
// the night and then a seasonal boss with a quest proxy, again and again, at most 20 times; daylight starts over.
// `elapsedMs` is the frame's time.
void SeasonalNightSpawnStep(GAME::Player* player, std::int32_t elapsedMs) noexcept;
// With the own database loaded, in a single-player game: in each of the four levels, once a visit, the level's
// creature when it is not there (by chance). A visit ends when the player is in none of the four.
void AmbientCreatureStep(GAME::Player* player) noexcept;

// A new session or the end of play: each of the four levels gets its try again.
void RearmAmbientCreatures() noexcept;
// The end of play: the seasonal warning and the count of seasonal spawns start afresh.
void ResetSeasonalSpawns() noexcept;

// Game's main thread only.
extern std::int32_t SeasonalSpawnTimerMs;   // night time gathered with the hat on
extern std::int32_t SeasonalSpawnCount;     // seasonal spawns so far; at most 20
extern std::uint8_t SeasonalWarningPlayed;  // the warning of the coming spawn has sounded
