// The arithmetic behind the mouse hook's turn and tilt, and the showcase's draw of a creature. Both run end to end in
// the stand-in game (standin/scenarios/camera_scenario.cpp, menu_scenario.cpp); here the values no scenario can
// make: sensitivities that are not numbers, and every draw.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "gameplay/camera.h"
#include "gameplay/main_menu.h"

namespace {

constexpr float kSensitivity = 0.0034906587f;  // 0.2 degrees a pixel
constexpr float kMaxPitch = 1.5533431f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kTurn = 2 * std::numbers::pi;

TEST(CameraTurn, TheYawStaysWithinOneTurn) {
    struct Case {
        float yaw;
        int dx;
        float sensitivity;
        double expected;
    } const cases[] = {
        {0.1f, 100, kSensitivity, 0.1 - 100 * 0.0034906587 + kTurn},  // about 6.034
        {0.1f, -100, kSensitivity, 0.1 + 100 * 0.0034906587},
        {6.2f, -100, kSensitivity, 6.2 + 100 * 0.0034906587 - kTurn},
        {1.0f, 0, kSensitivity, 1.0},
        // Beyond a number, or no number at all: no turn.
        {1.0f, 100, kInf, 1.0},
        {1.0f, 100, kNaN, 1.0},
        {1.0f, 100, 3e38f, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.dx << " " << c.sensitivity);
        EXPECT_NEAR(TurnedYaw(c.yaw, c.dx, c.sensitivity), c.expected, 1e-5);
    }
    // Huge turns that are still numbers come back within one turn at once.
    for (const float sensitivity : {1e10f, 1e30f, -1e30f}) {
        const float yaw = TurnedYaw(0.1f, 2000000000, sensitivity);
        EXPECT_TRUE(yaw >= 0.0f && yaw <= static_cast<float>(kTurn)) << sensitivity << " gives " << yaw;
    }
}

TEST(CameraTurn, ThePitchStaysWithinItsBounds) {
    EXPECT_FLOAT_EQ(TiltedPitch(1.5f, 100, kSensitivity, -kMaxPitch, kMaxPitch), kMaxPitch);
    EXPECT_FLOAT_EQ(TiltedPitch(-1.5f, -100, kSensitivity, -kMaxPitch, kMaxPitch), -kMaxPitch);
    EXPECT_NEAR(TiltedPitch(0.0f, 50, kSensitivity, -kMaxPitch, kMaxPitch), 50 * 0.0034906587, 1e-6);
    EXPECT_FLOAT_EQ(TiltedPitch(0.25f, 50, kNaN, -kMaxPitch, kMaxPitch), 0.25f);
    EXPECT_FLOAT_EQ(TiltedPitch(0.25f, 50, kInf, -kMaxPitch, kMaxPitch), kMaxPitch);
}

// Every draw of rand() % 500 gives a creature of the table; where it says "draw again", the second draw picks the
// axe beak once in thirty, else the parrot.
TEST(ShowcaseDraw, EachDrawGivesItsCreature) {
    struct Case {
        int r, redraw, number;
    } const cases[] = {
        {0, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 2}, {6, 0, 7}, {7, 0, 3}, {7, 29, 6}, {8, 0, 6},
        {9, 0, 3}, {17, 28, 3}, {18, 0, 17}, {19, 29, 6}, {499, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " then " << c.redraw);
        const ShowcaseCreature creature = ChooseShowcaseCreature(c.r, c.redraw);
        EXPECT_EQ(creature.number, c.number);
        EXPECT_FALSE(ShowcaseCreatureRecord(creature.number).empty());
    }
    EXPECT_EQ(ShowcaseCreatureRecord(1), "records/creatures/ambient/Cat.dbr");
    EXPECT_EQ(ShowcaseCreatureRecord(12), "records/creatures/ambient/npc_bleakest.dbr");
    for (const int none : {0, 13, 18, -1}) EXPECT_TRUE(ShowcaseCreatureRecord(none).empty()) << none;
}

}  // namespace
