// The transforms on the game's coordinate frames, as plain arithmetic. Where a character stands on the screen is
// checked against the stand-in's meshes and camera (standin/e2e/screen_position_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "gameplay/screen_position.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// p x basis + translation.
GAME::Vec3 Apply(const GAME::Coords& c, GAME::Vec3 p) {
    const auto& m = c.basis;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + c.translation.x,
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + c.translation.y,
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + c.translation.z};
}

void ExpectNear(GAME::Vec3 actual, GAME::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

GAME::Coords Turn(GAME::Vec3 axis, float angle, GAME::Vec3 translation = {}) {
    GAME::Coords c;
    AxisAngleToMatrix3(c, axis, angle);
    c.translation = translation;
    return c;
}

TEST(Transforms, AxisAngleTurnsRowVectorsAboutTheAxis) {
    GAME::Coords c;
    std::memset(&c, 0x7f, sizeof c);
    AxisAngleToMatrix3(c, {0, 0, 1}, kPi / 2);
    ExpectNear(c.translation, {0, 0, 0});
    ExpectNear(Apply(c, {1, 0, 0}), {0, 1, 0});
    ExpectNear(Apply(c, {0, 1, 0}), {-1, 0, 0});
    ExpectNear(Apply(c, {0, 0, 5}), {0, 0, 5});  // the axis stays
    // About x by a quarter turn, y goes to z; about an oblique axis a third turn cycles the coordinates.
    ExpectNear(Apply(Turn({1, 0, 0}, kPi / 2), {0, 1, 0}), {0, 0, 1});
    const float r = 1.0f / std::sqrt(3.0f);
    ExpectNear(Apply(Turn({r, r, r}, 2 * kPi / 3), {1, 0, 0}), {0, 1, 0});
}

TEST(Transforms, MultiplyAppliesTheSecondThenTheFirst) {
    const GAME::Coords a = Turn({0, 0, 1}, kPi / 2, {10, 20, 30});
    const GAME::Coords b = Turn({1, 0, 0}, 0.7f, {1, 2, 3});
    GAME::Coords ab;
    MultiplyCoords(ab, a, b);
    for (GAME::Vec3 p : {GAME::Vec3{1, 0, 0}, GAME::Vec3{0.5f, -2, 4}, GAME::Vec3{0, 0, 0}})
        ExpectNear(Apply(ab, p), Apply(a, Apply(b, p)));

    // The identity with no translation gives b back.
    GAME::Coords identity = Turn({0, 1, 0}, 0);
    GAME::Coords same;
    EXPECT_EQ(&MultiplyCoords(same, identity, b), &same);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(same.basis[k][j], b.basis[k][j]);
    ExpectNear(same.translation, b.translation);

    // The result may be one of the operands.
    GAME::Coords inPlace = b;
    MultiplyCoords(inPlace, a, inPlace);
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(inPlace.basis[k][j], ab.basis[k][j]);
}

TEST(Transforms, RotateAboutTheSecondBasisRowKeepsRegionAndOrigin) {
    GAME::WorldCoords source{};
    source.region = reinterpret_cast<GAME::Region*>(0x1234);
    source.origin = {7, 8, 9};
    source.padding = 0xabcd;  // the first 24 bytes go over as they are
    const float tilt[3][3] = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};  // second row: the x axis
    std::memcpy(source.basis, tilt, sizeof tilt);

    GAME::WorldCoords out;
    std::memset(&out, 0, sizeof out);
    RotateCoordsAroundAxis(source, out, kPi / 2);
    EXPECT_EQ(std::memcmp(&out, &source, 24), 0);
    GAME::Coords turned;
    std::memcpy(turned.basis, out.basis, sizeof out.basis);
    turned.translation = {};
    ExpectNear(Apply(turned, {0, 1, 0}), {0, 0, 1});  // a quarter turn about x
    ExpectNear(Apply(turned, {1, 0, 0}), {1, 0, 0});

    RotateCoordsAroundAxis(source, source, kPi / 2);  // in place: the axis is read before it is overwritten
    EXPECT_EQ(std::memcmp(source.basis, out.basis, sizeof out.basis), 0);
}

}  // namespace
