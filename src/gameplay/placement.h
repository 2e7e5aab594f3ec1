// Objects of the game's database placed into the world, as the main menu's showcase, the ambient creatures and the
// seasonal decorations place them: coordinates of a point of a region, turned about their own up axis, and the two
// ways the game makes a placed object (an entity it creates there, or a decoration made from its record and added
// to the region). Game's main thread.
//
// Settings read: none.
#pragma once

#include "hostapi/game_types.h"

// The point (x, y, z) of `region` with the identity basis.
GAME::WorldCoords PlacementAt(GAME::Region* region, float x, float y, float z) noexcept;
// The same coordinates turned by `angle` radians about their up axis (their second basis row).
GAME::WorldCoords Turned(const GAME::WorldCoords& coords, float angle) noexcept;

// The game creates the entity of `record` at `coords` (GameEngine::CreateEntity); null when it makes none.
GAME::Entity* CreatePlacedEntity(const GAME::WorldCoords& coords, const char* record) noexcept;

// The object the game makes of `record` (ObjectManager::CreateObjectFromFile); null when it makes none.
GAME::Object* CreateObjectOfRecord(const char* record) noexcept;
// `object` as a decoration, when it is one; else null.
GAME::Actor* AsDecoration(GAME::Object* object) noexcept;
// The object of `record`, when the game makes one and it is a decoration; else null.
inline GAME::Actor* CreateDecoration(const char* record) noexcept { return AsDecoration(CreateObjectOfRecord(record)); }
// Adds `decoration` to `region` at `coords` (`last` is the game's second flag of the addition) and updates it
// once.
void AddDecoration(GAME::Region* region, GAME::Actor* decoration, const GAME::WorldCoords& coords, bool last) noexcept;
