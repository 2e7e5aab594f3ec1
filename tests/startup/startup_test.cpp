// Start-up outside the game: the date flags, and a process that is not the game.
#include "startup/startup.h"

#include <gtest/gtest.h>

TEST(DateFlags, YearAndHalloween) {
    struct Case {
        int year, month, day;  // as the C library counts: years since 1900, months from 0
        bool year2021, halloween;
    };
    const Case cases[] = {
        {121, 9, 31, true, true},   {124, 9, 31, false, true},  {121, 9, 30, true, false},
        {121, 10, 1, true, false},  {121, 11, 31, true, false}, {120, 9, 31, false, true},
        {122, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        IsYear2021 = true;
        IsHalloween = false;
        std::tm t{};
        t.tm_year = c.year;
        t.tm_mon = c.month;
        t.tm_mday = c.day;
        SetDateFlags(t);
        EXPECT_EQ(IsYear2021, c.year2021) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(IsHalloween, c.halloween) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The test program is not the game, whatever else runs on the machine.
TEST(FindHostProcessId, IsZeroInAProcessThatIsNotTheGame) {
    EXPECT_EQ(FindHostProcessId(), 0u);
}
