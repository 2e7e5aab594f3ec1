// The pickup group of the stand-in game: a world with entities placed in it (items on the ground near the player),
// players and their controllers, their update, the effects on a character, and the floating texts the game is sent.
// Items themselves are the items group's (items/items.h: class, record, classification, description, owner).
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_PICKUP_GAME_API extern "C" __declspec(dllexport)
#else
#define STANDIN_PICKUP_GAME_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_PICKUP_ENGINE_API extern "C" __declspec(dllexport)
#else
#define STANDIN_PICKUP_ENGINE_API extern "C" __declspec(dllimport)
#endif

namespace standin::pickup {
constexpr size_t kEntityInWorld = 0x4f40;          // byte
constexpr size_t kCharacterControllerId = 0x4f44;  // u32; 0: the configured answer
constexpr size_t kDurationEffects = 0x30;          // the map of a duration-damage manager (game)
constexpr size_t kEffectNodeType = 0x1c;           // the effect's i32 in a node of that map (game)
// The list type the game's item pickup asks for: every entity placed in the world.
constexpr int kEveryEntity = 2;
}  // namespace standin::pickup

// ---- Engine.dll
// Places an entity (any object) in the world at a position in `region`: in the world and visible. A second place
// moves it.
STANDIN_PICKUP_ENGINE_API void Standin_PlaceEntity(void* entity, void* region, float x, float y, float z);
// Takes every placed entity out of the world's list.
STANDIN_PICKUP_ENGINE_API void Standin_ClearWorld();

// ---- Game.dll
STANDIN_PICKUP_GAME_API void Standin_SetControllerId(void* character, uint32_t controllerId);
// The game's update of its players: each through the exported (and maybe hooked) Player::UpdateSelf.
STANDIN_PICKUP_GAME_API void Standin_UpdatePlayers(void* const* players, size_t count, int timeStep);
// A duration-damage manager with these effects active (CombatAttributeType numbers, in any order).
STANDIN_PICKUP_GAME_API void* Standin_NewDurationDamage(const int32_t* types, size_t count);
