// The world the overlay draws over, as Engine.dll models it: interned names, meshes with attach points and a bounding
// box, actors that carry a mesh instance and an icon height, and the game camera that projects world points into the
// frame's viewport (a pinhole looking from its eye along its third basis row).
//
// Offsets marked "game" are the game's; the others are the stand-in's choice. Plain C types only: the exported stubs
// (clang, MSVC target) call the first block; scenarios and tests build the world through the second.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- behind the exported stubs (Engine.dll)
unsigned int Standin_NameCreate(const char* text);
const void* Standin_ActorMeshInstance(const void* actor);
const void* Standin_InstanceMesh(const void* instance);
// The attach point of `mesh` that `nameId` names; null when it has none.
const void* Standin_MeshAttachPoint(const void* mesh, unsigned int nameId);
const float* Standin_MeshBoundingBox(const void* mesh);
// The coordinates (a 3x4 transform: basis rows, then the translation) of `actor`'s attach point `nameId`, in its
// region: its placement with the point's offset turned by it; the placement's origin when its mesh lacks the point.
void Standin_AttachedCoords(const void* actor, unsigned int nameId, float* coords);
int Standin_IconPosition(const void* actor);
// `point` (a WorldVec3) on the screen through `camera` into `viewport`; (-1, -1) at or behind the eye.
void Standin_Project(const void* camera, const void* point, const void* viewport, float* xy);

// ---- for scenarios and tests
#if defined(STANDIN_ENGINE_BUILD) || defined(STANDIN_MODULE_ENGINE)
#define STANDIN_WORLD_ENGINE_API __declspec(dllexport)
#else
#define STANDIN_WORLD_ENGINE_API __declspec(dllimport)
#endif

struct StandinAttachPoint {
    const char* name;
    float offset[3];  // from the actor's origin, in its own axes
};
// A mesh with these attach points (names interned as the game's Name::Create does) and bounding box; it lasts
// the process. Null once 256 were made.
STANDIN_WORLD_ENGINE_API void* Standin_NewMesh(const struct StandinAttachPoint* points, size_t count,
                                               const float box[6]);
// Gives `actor` a mesh instance holding `mesh` (which may be null: an instance without a mesh), or, with `present`
// false, no instance at all.
STANDIN_WORLD_ENGINE_API void Standin_SetMeshInstance(void* actor, bool present, void* mesh);
STANDIN_WORLD_ENGINE_API void Standin_SetIconPosition(void* actor, int height);
// Gives a character its description tag (game: the game's string at + 0x408), on the game's heap when long.
STANDIN_WORLD_ENGINE_API void Standin_SetDescriptionTag(void* character, const char* tag);
// The id Name::Create gave `text`; 0 while it was never created.
STANDIN_WORLD_ENGINE_API unsigned int Standin_NameId(const char* text);

// Places the game camera (GameEngine::GetCamera's object) at `eye` in `region`, looking at `target`, with a vertical
// half field of view in radians; its distance (game: + 0x08) is the one from eye to target. Its virtual function in
// slot 3 then answers with the eye's world position.
STANDIN_WORLD_ENGINE_API void Standin_PlaceCamera(void* camera, void* region, const float eye[3],
                                                  const float target[3], float halfFieldOfView);
// The frame object's viewport (game: + 0x60): its origin and size on the screen.
STANDIN_WORLD_ENGINE_API void Standin_SetViewport(void* frame, float width, float height);
// What the camera makes of a point of `region` (the same projection as GAME::WorldCamera::Project).
STANDIN_WORLD_ENGINE_API void Standin_ProjectPoint(void* camera, void* frame, void* region, const float xyz[3],
                                                   float* xy);

#ifdef __cplusplus
}
#endif

// Actors (stand-in's choice).
#define STANDIN_ACTOR_MESH_INSTANCE 0x4e00  // the mesh instance; null: none
#define STANDIN_ACTOR_ICON_POSITION 0x4e08  // i32
// The frame object's viewport (game) and, in it, x, y, width, height as floats (stand-in's choice).
#define STANDIN_FRAME_VIEWPORT 0x60
