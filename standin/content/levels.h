// The game's regions with their levels and the entities placed in them (Engine.dll: content/engine_levels.cpp), as
// the main menu's scene, the ambient creatures and the seasonal decorations use them: objects made from a record
// (ObjectManager::CreateObjectFromFile, a decoration for the records of creatures, seasons and level art), entities
// the game creates at a place (GameEngine::CreateEntity, Game.dll), added to and taken from a region's level and
// listed by it (Level::GetEntities).
//
// Each placement is journalled as a note: "placed" for Region::AddEntity ("record|x,y,z|turn t|scale s|flags ab"),
// "created" for GameEngine::CreateEntity ("record|x,y,z|turn t"), "removed" for Region::RemoveEntity ("record").
// The turn is the angle about the up axis of the coordinates' basis, in (-pi, pi].
//
// Offsets marked "game" are the game's; the others are the stand-in's choice.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(STANDIN_CONTENT_ENGINE)
#define STANDIN_LEVELS_API extern "C" __declspec(dllexport)
#else
#define STANDIN_LEVELS_API extern "C" __declspec(dllimport)
#endif

namespace standin::levels {
// A region (game: the level's file name, a game string, and the level).
constexpr size_t kRegionLevelFile = 0x48;
constexpr size_t kRegionLevel = 0x68;
constexpr size_t kRegionId = 0x10;           // u32
constexpr size_t kRegionLevelLoaded = 0x14;  // byte
constexpr size_t kRegionSize = 0x100;
// An entity's scale (Actor::SetScale), 1 until set.
constexpr size_t kEntityScale = 0x4fc0;  // float
}  // namespace standin::levels

// Behind the exported stubs: content/content_impl.h.

// ---- for scenarios
// A region of the world with a level of this file name, loaded; it lasts the process.
STANDIN_LEVELS_API void* Standin_NewLevelRegion(const char* levelFile, uint32_t id);
STANDIN_LEVELS_API void Standin_SetLevelLoaded(void* region, bool loaded);
// An entity of `className` with `record` that the region's level holds from the start, at (x, y, z).
STANDIN_LEVELS_API void* Standin_PlaceInLevel(void* region, const char* className, const char* record, float x,
                                              float y, float z);
// The region's entities in the level's order; null past the end.
STANDIN_LEVELS_API void* Standin_LevelEntity(const void* region, size_t i);
// The class of the object that CreateObjectFromFile makes of `record` ("" makes none); by its folder unless set.
STANDIN_LEVELS_API void Standin_SetRecordClass(const char* record, const char* className);
// The game creates an entity of `record` at `coords` (a WorldCoords) and adds it to their region's level.
STANDIN_LEVELS_API void* Standin_CreateEntityAt(const void* coords, const char* record);
