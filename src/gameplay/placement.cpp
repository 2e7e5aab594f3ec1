// Settings read: none.
#include "gameplay/placement.h"

#include "gameplay/screen_position.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"

GAME::WorldCoords PlacementAt(GAME::Region* region, float x, float y, float z) noexcept {
    GAME::WorldCoords coords{};
    coords.region = region;
    coords.origin = GAME::Vec3{x, y, z};
    // Value-initialization leaves every other basis entry zero, so setting the three diagonal
    // entries gives the identity.
    coords.basis[0][0] = coords.basis[1][1] = coords.basis[2][2] = 1.0f;
    return coords;
}

GAME::WorldCoords Turned(const GAME::WorldCoords& coords, float angle) noexcept {
    GAME::WorldCoords turned{};
    // The rotation writes its result into a zero-initialized copy and leaves `coords` as it was.
    RotateCoordsAroundAxis(coords, turned, angle);
    return turned;
}

GAME::Entity* CreatePlacedEntity(const GAME::WorldCoords& coords, const char* record) noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    // Without the game engine the game is never called and the result is null.
    return gameEngine == nullptr ? nullptr : host::GameEngine::CreateEntity(gameEngine, coords, record);
}

GAME::Object* CreateObjectOfRecord(const char* record) noexcept {
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    // Without the object manager singleton no object is made, and null is returned.
    return objects == nullptr ? nullptr : host::ObjectManager::CreateObjectFromFile(objects, record, 0, true);
}

GAME::Actor* AsDecoration(GAME::Object* object) noexcept {
    // The object's class info is tested against the game's Decoration class info, and only a match
    // is reinterpreted as an Actor.
    if (!IsKindOf(GetClassInfo(object), &host::Decoration::GetRTTIClassInfo(nullptr))) return nullptr;
    return reinterpret_cast<GAME::Actor*>(object);
}

void AddDecoration(GAME::Region* region, GAME::Actor* decoration, const GAME::WorldCoords& coords, bool last) noexcept {
    auto* entity = reinterpret_cast<GAME::Entity*>(decoration);
    host::Region::AddEntity(region, entity, coords, false, last);
    // The one update, with zero elapsed time, runs after the addition, so it sees the decoration
    // already in the region.
    host::Entity::Update(entity, 0);
}
