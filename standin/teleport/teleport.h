// The teleport group of the stand-in game: regions placed in the world by their offset. Places are where a scenario
// puts the player (pickup/pickup.h's Standin_PlaceEntity); the teleports the game is asked for are journalled game
// calls; the player's name of the game's information is the kills group's (kills/kills_standin.h).
#pragma once
#include <cstdint>

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_TELEPORT_API extern "C" __declspec(dllexport)
#else
#define STANDIN_TELEPORT_API extern "C" __declspec(dllimport)
#endif

// A region whose origin lies at this offset from the world's.
STANDIN_TELEPORT_API void* Standin_NewRegion(int32_t x, int32_t y, int32_t z);
