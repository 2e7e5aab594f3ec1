// The pickup's two rules that need no game: which classes a pass may take, and when a constitution potion is
// wanted. The pickup itself runs in the stand-in game (standin/pickup/pickup_e2e.cpp and
// standin/scenarios/pickup_scenario.cpp).
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/auto_pickup.h"

namespace {

TEST(AutoPickupRules, ClassesAPassMayTake) {
    for (int itemClass = -1; itemClass <= 15; ++itemClass) {
        const bool ordinary = itemClass >= 6 && itemClass <= 13 && itemClass != 10;
        EXPECT_EQ(IsPickupClass(itemClass, false, false), ordinary) << itemClass;
        EXPECT_EQ(IsPickupClass(itemClass, false, true), ordinary || itemClass == 2) << itemClass;
        EXPECT_TRUE(IsPickupClass(itemClass, true, false)) << itemClass;  // enchantments, whatever their class
    }
}

TEST(AutoPickupRules, ConstitutionAtOrBelowTheMinimum) {
    struct Case {
        float current, limit, minimum;
        bool wanted;
    };
    const Case cases[] = {{75, 100, 75, true},       {75.01f, 100, 75, false}, {0, 100, 0, true},
                          {1, 100, 0, false},        {200, 200, 100, true},    {10, 0, 75, false},
                          {0, 0, 100, false},        {10, -5, 75, false},      {10, NAN, 75, false},
                          {NAN, 100, 75, false}};
    for (const Case& c : cases)
        EXPECT_EQ(NeedsConstitution(c.current, c.limit, c.minimum), c.wanted) << c.current << "/" << c.limit;
}

}  // namespace
