// The teleport group of the stand-in game: regions placed in the world by their offset, and the player's name as
// the game's information on the game gives it. Places are where a scenario puts the player (pickup/pickup.h's
// Standin_PlaceEntity); the teleports the game is asked for are journalled game calls.
#pragma once
#include <cstdint>

#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_TELEPORT_API extern "C" __declspec(dllexport)
#else
#define STANDIN_TELEPORT_API extern "C" __declspec(dllimport)
#endif

// A region whose origin lies at this offset from the world's.
STANDIN_TELEPORT_API void* Standin_NewRegion(int32_t x, int32_t y, int32_t z);
// GameInfo::GetPlayerName from now on.
STANDIN_TELEPORT_API void Standin_SetGameInfoPlayerName(const wchar_t* name);
