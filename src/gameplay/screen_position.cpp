/*
 * Finds the rectangle to draw a name or bar over an actor. The first of three attach points that
 * its mesh has is projected through the game camera and shifted by the player's or the monsters'
 * health-bar offsets. Failing that, the top of the mesh's bounding box is projected and raised by
 * the actor's icon height, plus the scene's extra height for monsters and decorations. The attach
 * names are created once, on first use. One rotation builder serves both RotateCoordsAroundAxis
 * and AxisAngleToMatrix3, and MultiplyCoords composes two frames with the same row-vector
 * Transform.
 */
#include "gameplay/screen_position.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "hostapi/game/app_object.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/frame_scene.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "startup/settings.h"

namespace {

// The attach points above a character's head, in the order they are looked for; the last two are created with them
// and only kept.
enum AttachName { kHeadFxUp, kPreyEffect, kLight, kTargetControl, kMoveAxis, kAttachNameCount };
// Indexed by AttachName; the order of the first three is the order in which
// GetEntityScreenPosition tries them.
constexpr const char* kAttachNameTexts[kAttachNameCount] = {"HeadFXUP", "Prey_Effect", "Light", "Target_CTRL",
                                                            "MoveAXIS"};
// Only HeadFXUP, Prey_Effect and Light are looked up; Target_CTRL and MoveAXIS are created but
// never searched for.
constexpr int kLookedUpNames = kLight + 1;

struct AttachNames {
    GAME::Name names[kAttachNameCount]{};
    AttachNames() noexcept {
        for (int i = 0; i < kAttachNameCount; ++i) host::Name::Create(&names[i], kAttachNameTexts[i]);
    }
};

const AttachNames& Names() noexcept {
    // A function-local static: the names are created on the first call and reused after that.
    static const AttachNames names;
    return names;
}

// Vultures fly: their head is where the text goes, without the usual lift.
constexpr std::string_view kVultureTags[] = {"tagEnemyVulture", "tagHeroVultureH"};
// Subtracted from the projected y of an attach point for every actor but vultures; the
// bounding-box path does not use it.
constexpr float kLift = -40.0f;

GAME::Entity* AsEntity(GAME::Actor* actor) noexcept { return reinterpret_cast<GAME::Entity*>(actor); }

bool IsVulture(const GAME::Actor* entity) noexcept {
    const std::string_view tag = host::Actor::GetDescriptionTag(entity).view();
    for (std::string_view vulture : kVultureTags)
        if (tag.starts_with(vulture)) return true;
    return false;
}

// p x basis + translation.
GAME::Vec3 Transform(const GAME::Coords& frame, const GAME::Vec3& p) noexcept {
    const auto& m = frame.basis;
    return GAME::Vec3{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + frame.translation.x,
                      p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + frame.translation.y,
                      p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + frame.translation.z};
}

GAME::Vec2 Project(GAME::GameCamera* camera, GAME::FrameObject& frame, GAME::Region* region,
                   const GAME::Vec3& position) noexcept {
    GAME::WorldVec3 point;
    // The local position is placed in the actor's region before the camera projects it.
    host::WorldVec3::WorldVec3(&point, region, position);
    GAME::Vec2 screen{};
    host::WorldCamera::Project(reinterpret_cast<GAME::WorldCamera*>(camera), &screen, point, *frame.viewport());
    return screen;
}

// Example: a point projected at (500, 300), player offsets 0 and 0, not a vulture, gives (484,
// 260, 30, 10).
ScreenRect FromAttachPoint(GAME::Actor* entity, const GAME::Name& name, bool isMainPlayer) noexcept {
    GAME::WorldCoords coords;
    host::Entity::GetCoords(AsEntity(entity), &coords);
    GAME::Coords attached;
    host::Actor::GetAttachedCoords(entity, &attached, name);
    GAME::FrameObject* frame = MainAppObject != nullptr ? MainAppObject->frame : nullptr;
    GAME::GameCamera* camera = frame != nullptr ? host::GameEngine::GetCamera(GetGameEngine()) : nullptr;
    // Without a frame object the camera is never asked for, and a missing frame or camera yields
    // kOffScreen.
    if (camera == nullptr) return kOffScreen;

    const float lift = IsVulture(entity) ? 0.0f : kLift;
    const GAME::Vec2 screen = Project(camera, *frame, coords.region, attached.translation);
    const HealthBarStyle& offsets = isMainPlayer ? HealthBarPlayer : HealthBarMonster;
    return ScreenRect{screen.x - 16.0f + static_cast<float>(offsets.OffsetX),
                      screen.y + lift + static_cast<float>(offsets.OffsetY), 30.0f, 10.0f};
}

// Monsters and decorations stand as high again as the scene says.
float ExtraHeight(GAME::Actor* entity, const GAME::FrameObject& frame) noexcept {
    if (frame.scene == nullptr) return 0.0f;
    const GAME::RTTI_ClassInfo* kind = GetClassInfo(entity);
    // Any other actor kind gets no extra height.
    if (!IsKindOf(kind, &host::Monster::GetRTTIClassInfo(nullptr)) &&
        !IsKindOf(kind, &host::Decoration::GetRTTIClassInfo(nullptr)))
        return 0.0f;
    return frame.scene->heightA * frame.scene->heightB;
}

ScreenRect FromBoundingBox(GAME::Actor* entity, const GAME::GraphicsMesh* mesh) noexcept {
    GAME::WorldCoords coords;
    host::Entity::GetCoords(AsEntity(entity), &coords);
    GAME::Coords regionFrame;
    host::WorldCoords::GetRegionCoords(&coords, &regionFrame);
    const GAME::BoundingBox& box = host::GraphicsMesh::GetBoundingBox(mesh);
    // The point made of box entries 0, 4 and 2, carried into the actor's region frame.
    const GAME::Vec3 top = Transform(regionFrame, GAME::Vec3{box.b[0], box.b[4], box.b[2]});

    GAME::FrameObject* frame = MainAppObject != nullptr ? MainAppObject->frame : nullptr;
    GAME::GameCamera* camera = frame != nullptr ? host::GameEngine::GetCamera(GetGameEngine()) : nullptr;
    if (camera == nullptr) return kOffScreen;
    const GAME::Vec2 screen = Project(camera, *frame, coords.region, top);
    // Only non-positive coordinates count as off screen; a point past the right or bottom edge is
    // still returned.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return kOffScreen;

    const float height = static_cast<float>(host::Actor::GetIconPosition(entity)) + ExtraHeight(entity, *frame);
    // The rectangle sits 1.4 times the height above the projected point and 20 to its left.
    // Example: icon position 50, no extra height, point (400, 300) gives (380, 230, 30, 10).
    return ScreenRect{screen.x - 20.0f, screen.y - height * 1.4f, 30.0f, 10.0f};
}

// The turn by `angle` about the unit vector (x, y, z), rows for row vectors.
void RotationRows(float (&m)[3][3], const GAME::Vec3& axis, float angle) noexcept {
    // Rodrigues' formula with k = 1 - c, written transposed from the column-vector form, so that
    // Transform applies it to row vectors.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m[0][0] = x * x * k + c;
    m[0][1] = y * x * k + s * z;
    m[0][2] = z * x * k - s * y;
    m[1][0] = x * y * k - s * z;
    m[1][1] = y * y * k + c;
    m[1][2] = z * y * k + s * x;
    m[2][0] = x * z * k + s * y;
    m[2][1] = y * z * k - s * x;
    m[2][2] = z * z * k + c;
}

}  // namespace

ScreenRect GetEntityScreenPosition(GAME::Actor* entity, bool isMainPlayer) noexcept {
    if (entity == nullptr) return kOffScreen;
    const GAME::GraphicsMeshInstance* instance = host::Actor::GetMeshInstance(entity);
    const GAME::GraphicsMesh* mesh = instance != nullptr ? host::GraphicsMeshInstance::GetMesh(instance) : nullptr;
    if (mesh == nullptr) return kOffScreen;

    const AttachNames& names = Names();
    // The attach points are tried in order and the first one found wins; if none is found, the
    // bounding box is used.
    for (int i = 0; i < kLookedUpNames; ++i)
        if (host::GraphicsMesh::GetAttachPoint(mesh, names.names[i]) != nullptr)
            return FromAttachPoint(entity, names.names[i], isMainPlayer);
    return FromBoundingBox(entity, mesh);
}

void RotateCoordsAroundAxis(const GAME::WorldCoords& source, GAME::WorldCoords& out, float angle) noexcept {
    // The axis is used as given; RotationRows gives a pure turn only about a unit vector.
    const GAME::Vec3 axis{source.basis[1][0], source.basis[1][1], source.basis[1][2]};
    // Only the bytes before the basis are copied, because the basis is then replaced entirely.
    std::memcpy(&out, &source, offsetof(GAME::WorldCoords, basis));
    RotationRows(out.basis, axis, angle);
}

void AxisAngleToMatrix3(GAME::Coords& out, const GAME::Vec3& axis, float angle) noexcept {
    RotationRows(out.basis, axis, angle);
    out.translation = GAME::Vec3{0.0f, 0.0f, 0.0f};
}

GAME::Coords& MultiplyCoords(GAME::Coords& out, const GAME::Coords& a, const GAME::Coords& b) noexcept {
    // Working copies let out be a or b: both are read fully before out is assigned.
    GAME::Coords turnA = a;
    // With a's translation zeroed, Transform only turns b's basis rows; b's translation then gets
    // a's full transform, both the turn and the shift.
    turnA.translation = GAME::Vec3{0.0f, 0.0f, 0.0f};
    GAME::Coords result;
    for (int k = 0; k < 3; ++k) {
        const GAME::Vec3 row = Transform(turnA, GAME::Vec3{b.basis[k][0], b.basis[k][1], b.basis[k][2]});
        result.basis[k][0] = row.x;
        result.basis[k][1] = row.y;
        result.basis[k][2] = row.z;
    }
    result.translation = Transform(a, b.translation);
    out = result;
    return out;
}
