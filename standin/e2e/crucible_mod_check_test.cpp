// The Crucible mod check against the game's own answer: the base data path comes back in a string the game
// assigned on its heap, and the DLL must give that block back to the game's allocator.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "runtime/standin_runtime.h"
#include "startup/settings.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(HWND window);

namespace {

namespace fs = std::filesystem;

// Only the decorated name's prefix up to the class part; the journal search matches it as a
// substring of each entry's name.
constexpr const char* kQueryName = "?GetBaseDataPathFromOptions@Engine@GAME@@";

// Binary mode keeps the "\r\n" line ends byte for byte, so the file compares exactly with the text
// the test wrote.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CrucibleModCheck : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_SetupGame(nullptr);
        ASSERT_TRUE(hostapi::ResolveGameAllocator());
    }
    // Saves the three settings globals that the check rewrites, and removes the mods folder and
    // the ini so each test starts with neither.
    void SetUp() override {
        savedActive_ = CrucibleMod.active;
        savedName_ = ModName;
        savedFound_ = CrucibleModFound;
        fs::remove_all("mods");
        fs::remove(kIni);
    }
    // Restores the globals, then cleans up through the error_code overloads so that cleanup cannot
    // throw out of TearDown.
    void TearDown() override {
        CrucibleMod.active = savedActive_;
        ModName = savedName_;
        CrucibleModFound = savedFound_;
        std::error_code ignored;
        fs::remove_all("mods", ignored);
        fs::remove(kIni, ignored);
    }

    // A relative path in the working directory, next to the "mods" folder that the test builds.
    static constexpr const char* kIni = "./kv-crucible-check.ini";
    bool savedActive_ = false;
    std::string savedName_;
    uint8_t savedFound_ = 0;
};

TEST_F(CrucibleModCheck, TheGamesPathIsABlockOfItsHeap) {
    const uint64_t live = Standin_HeapLiveBlocks();
    {
        GameString path;
        host::Engine::GetBaseDataPathFromOptions(GetEngine(), path, false);
        ASSERT_GE(path.size(), 16u) << "a short path would stay inside the string";
        EXPECT_EQ(Standin_HeapOwns(path.data()), 1);
        EXPECT_EQ(Standin_HeapLiveBlocks(), live + 1);
        // The game answers with the working directory plus a trailing backslash, so a directory of
        // "C:\run" comes back as "C:\run\".
        EXPECT_EQ(std::string(path.view()), fs::current_path().string() + "\\");
    }
    EXPECT_EQ(Standin_HeapLiveBlocks(), live);
}

TEST_F(CrucibleModCheck, KeepsAModWhoseDatabaseIsThereAndSwitchesOffOneThatIsNot) {
    const std::string name = "KvCheckMod";
    struct Case {
        bool databasePresent;
        bool activeAfter;
    };
    // With mods/<name>/database/<name>.arz present the mod stays on; without it the check switches
    // the mod off and rewrites the ini.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.databasePresent ? "database present" : "database missing");
        fs::remove_all("mods");
        if (c.databasePresent) {
            fs::create_directories(fs::path("mods") / name / "database");
            // Only the file's presence differs between the two cases; its three bytes are a
            // placeholder.
            std::ofstream(fs::path("mods") / name / "database" / (name + ".arz"), std::ios::binary) << "arz";
        }
        const std::string before = "[CrucibleMod]\r\nactive=True\r\nModName=" + name + "\r\n";
        std::ofstream(kIni, std::ios::binary) << before;
        // The globals match the ini, so the check starts from an active mod that has been found.
        CrucibleMod.active = true;
        ModName = name;
        CrucibleModFound = 1;
        Standin_JournalClear();
        // The counts are taken after setup, so only what the check itself allocates and frees is
        // measured.
        const uint64_t live = Standin_HeapLiveBlocks();
        const uint64_t foreign = Standin_HeapForeignFrees();

        CheckCrucibleMod(kIni);

        EXPECT_EQ(CrucibleMod.active, c.activeAfter);
        EXPECT_EQ(CrucibleModFound, c.activeAfter ? 1 : 0);
        EXPECT_EQ(ReadText(kIni), c.activeAfter ? before
                                                : "[CrucibleMod]\r\nactive=False\r\nModName=NotAvailable\r\n");
        // One question to the game, on its engine, with the flag off.
        ASSERT_EQ(Standin_JournalCount(kStandinGameCall, kQueryName), 1u);
        // The count above is already 1, so this scan stops on that one call and e holds its
        // record.
        StandinEntry e{};
        for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
            if (e.kind == kStandinGameCall && std::strstr(e.name, kQueryName)) break;
        EXPECT_EQ(e.self, static_cast<const void*>(GetEngine()));
        ASSERT_EQ(e.argc, 2);
        // The second recorded argument is the flag; 0 means the query ran with it off.
        EXPECT_EQ(e.args[1], 0u);
        // The path the game assigned went back to its heap through its own free.
        EXPECT_EQ(Standin_HeapLiveBlocks(), live);
        // An unchanged count of foreign frees means nothing was freed that this heap did not hand
        // out.
        EXPECT_EQ(Standin_HeapForeignFrees(), foreign);
    }
}

}  // namespace
