// Engine.dll's side of the overlay's world (world.h): interned names, meshes and their attach points, actors' mesh
// instances and icon heights, and the camera's projection (mingw).
#define STANDIN_ENGINE_BUILD
#include "overlay/world.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "impl_api.h"
#include "overlay/session_standin.h"
#include "standin_objects.h"

namespace {

using standin::Get;
using standin::Put;

// ---- names: ids from 1 in the order first created
constexpr size_t kMaxNames = 128;
// Names are copied with at most 47 characters, and the table is zero-initialised static storage,
// so each stored name stays null-terminated.
constexpr size_t kNameLength = 48;
char g_names[kMaxNames][kNameLength];
unsigned int g_nameCount;

// Linear search that answers index + 1, so 0 means the text has no id yet.
unsigned int FindName(const char* text) {
    for (unsigned int i = 0; i < g_nameCount; ++i)
        if (std::strncmp(g_names[i], text, kNameLength) == 0) return i + 1;
    return 0;
}

// ---- meshes and instances, for the life of the process
constexpr size_t kMaxAttachPoints = 4;
struct AttachPoint {
    unsigned int nameId;
    float offset[3];
};
// Only the first `count` attach points are valid; `box` keeps the six floats exactly as given to
// Standin_NewMesh.
struct Mesh {
    AttachPoint points[kMaxAttachPoints];
    size_t count;
    float box[6];
};
constexpr size_t kMaxMeshes = 256;
Mesh g_meshes[kMaxMeshes];
size_t g_meshCount;

// An actor stores a pointer to one of these slots, and the slot points on to its shared mesh.
struct Instance {
    const Mesh* mesh;
};
constexpr size_t kMaxInstances = 2048;
Instance g_instances[kMaxInstances];
size_t g_instanceCount;

// Null when the actor has no instance stored.
const Mesh* MeshOf(const void* actor) {
    const auto* instance = static_cast<const Instance*>(Standin_ActorMeshInstance(actor));
    return instance != nullptr ? instance->mesh : nullptr;
}

// ---- the camera: its placement where an entity keeps it (stand-in's choice, as WorldCamera::GetCoords reads it)
constexpr size_t kCameraDistance = 0x08;  // game
constexpr float kNearest = 0.01f;

struct Viewport {
    float x, y, width, height;
};

// Adds the region's integer offset to local coordinates, and a null region adds nothing: offset
// (10,0,-5) and xyz (1,2,3) give (11,2,-2).
void WorldPosition(const void* region, const float* xyz, float* out) {
    int offset[3] = {0, 0, 0};
    if (region != nullptr) Standin_RegionOffset(region, offset);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(offset[i]) + xyz[i];
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero vector is left as it is rather than divided by zero.
void Normalize(float* v) {
    const float length = std::sqrt(Dot(v, v));
    if (length > 0)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// ---- behind the exports

extern "C" unsigned int Standin_NameCreate(const char* text) {
    // A null text gets 0, a known text gets its existing id, so duplicates share one id, and a
    // full table gets 0.
    if (text == nullptr) return 0;
    if (const unsigned int id = FindName(text)) return id;
    if (g_nameCount == kMaxNames) return 0;
    std::strncpy(g_names[g_nameCount], text, kNameLength - 1);
    return ++g_nameCount;
}

extern "C" const void* Standin_ActorMeshInstance(const void* actor) {
    return Get<const void*>(actor, STANDIN_ACTOR_MESH_INSTANCE);
}

extern "C" const void* Standin_InstanceMesh(const void* instance) { return static_cast<const Instance*>(instance)->mesh; }

// Id 0 never matches, so a point whose name could not be created is never found.
extern "C" const void* Standin_MeshAttachPoint(const void* mesh, unsigned int nameId) {
    const auto* m = static_cast<const Mesh*>(mesh);
    for (size_t i = 0; i < m->count; ++i)
        if (nameId != 0 && m->points[i].nameId == nameId) return &m->points[i];
    return nullptr;
}

extern "C" const float* Standin_MeshBoundingBox(const void* mesh) { return static_cast<const Mesh*>(mesh)->box; }

// Writes 12 floats: the placed basis in 0..8, then in 9..11 the placed position moved by the
// attach point's offset along the basis axes. With an identity basis, position (0,0,-1) and offset
// (0,2,0), the result is (0,2,-1); without a mesh or point, it is the placed position.
extern "C" void Standin_AttachedCoords(const void* actor, unsigned int nameId, float* coords) {
    const StandinWorldCoords placed = Get<StandinWorldCoords>(actor, kEntityCoords);
    const Mesh* mesh = MeshOf(actor);
    const auto* point = static_cast<const AttachPoint*>(mesh != nullptr ? Standin_MeshAttachPoint(mesh, nameId) : nullptr);
    const float none[3] = {0, 0, 0};
    const float* o = point != nullptr ? point->offset : none;
    std::memcpy(coords, placed.basis, sizeof placed.basis);
    for (int j = 0; j < 3; ++j)
        coords[9 + j] = placed.xyz[j] + o[0] * placed.basis[j] + o[1] * placed.basis[3 + j] + o[2] * placed.basis[6 + j];
}

extern "C" int Standin_IconPosition(const void* actor) { return Get<int>(actor, STANDIN_ACTOR_ICON_POSITION); }

// The camera basis gives right, up and depth in 0..8; points closer than kNearest along depth, or
// behind the camera, come out as (-1,-1).
extern "C" void Standin_Project(const void* camera, const void* point, const void* viewport, float* xy) {
    const StandinWorldCoords eye = Get<StandinWorldCoords>(camera, kEntityCoords);
    const StandinWorldVec3 p = Get<StandinWorldVec3>(point, 0);
    const Viewport view = Get<Viewport>(viewport, 0);
    float from[3], to[3], d[3];
    WorldPosition(eye.region, eye.xyz, from);
    WorldPosition(p.region, p.xyz, to);
    for (int i = 0; i < 3; ++i) d[i] = to[i] - from[i];
    const float right = Dot(d, &eye.basis[0]);
    const float up = Dot(d, &eye.basis[3]);
    const float depth = Dot(d, &eye.basis[6]);
    if (depth < kNearest) {
        xy[0] = xy[1] = -1.0f;
        return;
    }
    // Focal length in pixels: height 720 and half field of view 0.5 rad give 360 / tan(0.5), about
    // 659, so a point 1 to the right at depth 10 lands near x = 640 + 66.
    const float focal = view.height * 0.5f / std::tan(Get<float>(camera, STANDIN_CAMERA_HALF_FOV));
    xy[0] = view.x + view.width * 0.5f + focal * right / depth;
    // Screen y grows downward, so up is subtracted.
    xy[1] = view.y + view.height * 0.5f - focal * up / depth;
}

// ---- for scenarios and tests

STANDIN_WORLD_ENGINE_API void* Standin_NewMesh(const StandinAttachPoint* points, size_t count, const float box[6]) {
    // Fails with null when the table is full or there are more than four points; meshes are never
    // released.
    if (g_meshCount == kMaxMeshes || count > kMaxAttachPoints) return nullptr;
    Mesh& mesh = g_meshes[g_meshCount++];
    mesh.count = count;
    for (size_t i = 0; i < count; ++i) {
        mesh.points[i].nameId = Standin_NameCreate(points[i].name);
        std::memcpy(mesh.points[i].offset, points[i].offset, sizeof mesh.points[i].offset);
    }
    std::memcpy(mesh.box, box, sizeof mesh.box);
    return &mesh;
}

STANDIN_WORLD_ENGINE_API void Standin_SetMeshInstance(void* actor, bool present, void* mesh) {
    Instance* instance = nullptr;
    // When absent, or when the instance table is full, null is stored, so MeshOf answers null for
    // this actor.
    if (present && g_instanceCount < kMaxInstances) {
        instance = &g_instances[g_instanceCount++];
        instance->mesh = static_cast<const Mesh*>(mesh);
    }
    Put(actor, STANDIN_ACTOR_MESH_INSTANCE, instance);
}

STANDIN_WORLD_ENGINE_API void Standin_SetIconPosition(void* actor, int height) {
    Put(actor, STANDIN_ACTOR_ICON_POSITION, height);
}

// The tag sits in a string layout whose text is inline while capacity is below 16: "tagEnemyGhoul"
// (13) stays inline with capacity 15, while "tagEnemyBloodWitch" (18) goes to the heap with
// capacity 18.
STANDIN_WORLD_ENGINE_API void Standin_SetDescriptionTag(void* character, const char* tag) {
    constexpr size_t kDescriptionTag = 0x408;
    struct GameString {
        union {
            char inlineText[16];
            char* heap;
        } text;
        uint64_t size;
        uint64_t capacity;  // inline while below 16
    };
    GameString s = Get<GameString>(character, kDescriptionTag);
    // An earlier heap text is freed only when capacity marks it as heap and size does not exceed
    // capacity.
    if (s.capacity >= 16 && s.size <= s.capacity) std::free(s.text.heap);
    const size_t n = std::strlen(tag);
    s.size = n;
    if (n < 16) {
        std::memcpy(s.text.inlineText, tag, n + 1);
        s.capacity = 15;
    } else {
        s.text.heap = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(s.text.heap, tag, n + 1);
        s.capacity = n;
    }
    Put(character, kDescriptionTag, s);
}

STANDIN_WORLD_ENGINE_API unsigned int Standin_NameId(const char* text) { return FindName(text); }

// Forward runs from eye to target; right = worldUp × forward and up = forward × right, so the
// basis is orthonormal unless forward is vertical, in which case right stays zero. The demo's eye
// (0,15,-12) and target (0,0,3) give a distance of about 21.2.
STANDIN_WORLD_ENGINE_API void Standin_PlaceCamera(void* camera, void* region, const float eye[3], const float target[3],
                                                  float halfFieldOfView) {
    StandinWorldCoords coords{region, {eye[0], eye[1], eye[2]}, 0, {}};
    float* right = &coords.basis[0];
    float* up = &coords.basis[3];
    float* forward = &coords.basis[6];
    for (int i = 0; i < 3; ++i) forward[i] = target[i] - eye[i];
    const float distance = std::sqrt(Dot(forward, forward));
    Normalize(forward);
    const float worldUp[3] = {0, 1, 0};
    Cross(worldUp, forward, right);
    Normalize(right);
    Cross(forward, right, up);
    Put(camera, kEntityCoords, coords);
    Put(camera, kCameraDistance, distance);
    Put(camera, STANDIN_CAMERA_HALF_FOV, halfFieldOfView);
}

STANDIN_WORLD_ENGINE_API void Standin_SetViewport(void* frame, float width, float height) {
    // The viewport always starts at the frame's origin.
    Put(frame, STANDIN_FRAME_VIEWPORT, Viewport{0, 0, width, height});
}

STANDIN_WORLD_ENGINE_API void Standin_ProjectPoint(void* camera, void* frame, void* region, const float xyz[3],
                                                   float* xy) {
    // Wraps bare coordinates as a world point in `region` and projects them through the viewport
    // that Standin_SetViewport stored in the frame.
    const StandinWorldVec3 point{region, {xyz[0], xyz[1], xyz[2]}, 0};
    Standin_Project(camera, &point, static_cast<const char*>(frame) + STANDIN_FRAME_VIEWPORT, xy);
}
