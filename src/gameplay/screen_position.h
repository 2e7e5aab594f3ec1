// Where a character stands on the screen, for the texts and bars drawn over it, and three small transforms on the
// game's coordinate frames that place and turn objects.
//
// Settings read: HealthBarPlayer.OffsetX, HealthBarPlayer.OffsetY, HealthBarMonster.OffsetX, HealthBarMonster.OffsetY.
#pragma once

#include "hostapi/game_types.h"

// A rectangle on the screen; x at or below 0 is nowhere on it.
struct ScreenRect {
    float x;
    float y;
    float width;
    float height;
};
inline constexpr ScreenRect kOffScreen{-1.0f, -1.0f, -1.0f, -1.0f};

// The name rectangle over `entity`: from the first of the attach points "HeadFXUP", "Prey_Effect", "Light" that its
// mesh has (with the offsets of the player's or the monsters' health bars), else from the top of its mesh's bounding
// box; projected by the game camera into the frame's viewport. kOffScreen without a mesh, camera or frame object,
// and for a box point that does not fall on the screen. Game's main thread.
ScreenRect GetEntityScreenPosition(GAME::Actor* entity, bool isMainPlayer) noexcept;

// `out` := `source`'s region and origin (its first 24 bytes), with the basis of a turn by `angle` radians about
// `source`'s second basis row.
void RotateCoordsAroundAxis(const GAME::WorldCoords& source, GAME::WorldCoords& out, float angle) noexcept;
// `out` := the turn by `angle` radians about the unit vector `axis` (points are row vectors), no translation.
void AxisAngleToMatrix3(GAME::Coords& out, const GAME::Vec3& axis, float angle) noexcept;
// `out` := `b` followed by `a`: b's basis rows and translation turned by a's basis, then a's translation added.
// `out` may be `a` or `b`. Returns `out`.
GAME::Coords& MultiplyCoords(GAME::Coords& out, const GAME::Coords& a, const GAME::Coords& b) noexcept;
