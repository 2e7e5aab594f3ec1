// Between the exported stubs (clang, MSVC target) and the pickup group's behaviour in Engine.dll and Game.dll
// (mingw). Plain C types only: both compilers see this header.
#pragma once

extern "C" {
// ---- Engine.dll (pickup/engine_pickup.cpp)
// Whether an entity placed in the world is still there; `fallback` for one that was never placed.
bool Standin_EntityInWorld(const void* entity, bool fallback);
void Standin_SetEntityVisible(void* entity, bool visible);
// The distance between two positions (WorldVec3) of one region.
float Standin_WorldDistance(const void* a, const void* b);
// The placed entities of a list type within a sphere (the game's Sphere), appended to `out` (mem::vector<Entity*>).
void Standin_EntitiesInSphere(void* out, const void* sphere, int listType);
// Journals a floating text the game was sent (event number 27) as a note "floating text".
void Standin_NoteEvent(const void* event, int number);
// ---- Engine.dll, built for the MSVC target (pickup/entity_list.cpp): appends to a mem::vector<Entity*> as the
// game library's push_back does.
void Standin_PushEntity(void* vector, void* entity);

// ---- Game.dll (pickup/game_pickup.cpp)
// A character's controller id, where the stand-in keeps it; `fallback` when it has none there.
unsigned int Standin_ControllerIdOf(const void* character, unsigned int fallback);
// A controller picks an item up: journalled as a note "pickup", and the item leaves the world.
void Standin_PickupItem(const void* controller, unsigned int itemId);
}
