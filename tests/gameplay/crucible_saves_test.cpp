// Where the Crucible's saves go, on paths the stand-in game cannot make: folders named "save" above the game's, and
// folders whose names only end in "save". The hooks themselves run in the game (standin/scenarios/crucible_scenario.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gameplay/crucible_saves.h"
#include "hostapi/game_allocator.h"

namespace {

// Each test builds GameString paths, so SetUp first gives the game allocator the C library's
// malloc and free.
class CruciblePaths : public testing::Test {
protected:
    void SetUp() override { hostapi::SetGameAllocator(&std::malloc, &std::free); }
};

// One path and what it must read afterwards. A null expected means the call must return false and
// leave the path as it was.
struct Case {
    const char* path;
    const char* expected;  // null: unchanged
};

}  // namespace

// The mod's folder goes after the last component that is exactly "save". "Autosave", "saved" and
// "Save" do not match. Either separator may come before it, and an empty path stays unchanged.
TEST_F(CruciblePaths, TheModsFolderGoesAfterTheLastFolderNamedSave) {
    const Case cases[] = {
        {"C:\\Games\\Ashvale\\save\\transfer.gst", "C:\\Games\\Ashvale\\save\\Dravenmoor\\transfer.gst"},
        {"save\\transfer.gst", "save\\Dravenmoor\\transfer.gst"},
        {"C:\\save\\Ashvale\\save\\formulas.gst", "C:\\save\\Ashvale\\save\\Dravenmoor\\formulas.gst"},
        {"C:\\Autosave\\transmutes.gst", nullptr},
        {"C:\\Gamesave\\save\\x.gst", "C:\\Gamesave\\save\\Dravenmoor\\x.gst"},
        {"D:/docs/save\\x.gst", "D:/docs/save\\Dravenmoor\\x.gst"},
        {"C:\\Games\\Save\\x.gst", nullptr},
        {"C:\\Games\\saved\\x.gst", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameString path{std::string_view(c.path)};
        // The return value alone tells whether the path changed, and the path is compared in both
        // outcomes.
        EXPECT_EQ(InsertModFolderAfterSave(path, "Dravenmoor"), c.expected != nullptr);
        EXPECT_EQ(std::string(path.view()), c.expected != nullptr ? c.expected : c.path);
    }
}

// A lower-case "main" right after the last "save" folder becomes "user". A "main" under
// "Autosave", an upper-case "MAIN", or a folder already named "user" stays as it is.
TEST_F(CruciblePaths, TheMainCharacterFolderReadsAsTheUsersOne) {
    const Case cases[] = {
        {"C:\\Docs\\save\\main\\_Bob\\", "C:\\Docs\\save\\user\\_Bob\\"},
        {"C:\\Docs\\save\\Main/_Bob\\", "C:\\Docs\\save\\user/_Bob\\"},
        {"C:\\save\\main\\Docs\\save\\main\\_Bob\\", "C:\\save\\main\\Docs\\save\\user\\_Bob\\"},
        {"C:\\Docs\\save\\MAIN\\_Bob\\", nullptr},
        {"C:\\Docs\\save\\Main\\_Bob\\", nullptr},
        {"C:\\Autosave\\main\\_Bob\\", nullptr},
        {"C:\\Docs\\save\\user\\_Bob\\", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameString path{std::string_view(c.path)};
        EXPECT_EQ(MainToUserFolder(path), c.expected != nullptr);
        EXPECT_EQ(std::string(path.view()), c.expected != nullptr ? c.expected : c.path);
    }
}
