// The paths of the Crucible mod's files: only a plain folder name of "mods" becomes part of one. The list of hero
// records: every argument of the game's call passes on, and the vector it returns gets our records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "argument_probe.h"
#include "gameplay/content.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "startup/settings.h"

TEST(ModPaths, OnlyAPlainFolderNameBecomesAPath) {
    const std::string saved = ModName;
    struct Case {
        const char* name;
        const char* archive;  // null: the mod's files are "not there"
        const char* resources;
    } cases[] = {
        {"Dravenmoor", "C:\\Game\\mods/Dravenmoor/database/Dravenmoor.arz", "C:\\Game\\mods\\Dravenmoor\\resources"},
        {"My Mod-2", "C:\\Game\\mods/My Mod-2/database/My Mod-2.arz", "C:\\Game\\mods\\My Mod-2\\resources"},
        {"..", nullptr, nullptr},
        {".", nullptr, nullptr},
        {"..\\..\\Windows", nullptr, nullptr},
        {"a/b", nullptr, nullptr},
        {"C:x", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"tab\there", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModName = c.name;
        std::string archive = "untouched";
        std::string resources = "untouched";
        EXPECT_EQ(ModArchivePath("C:\\Game\\", archive), c.archive != nullptr);
        EXPECT_EQ(ModResourcesPath("C:\\Game\\", resources), c.resources != nullptr);
        if (c.archive != nullptr) {
            EXPECT_EQ(archive, c.archive);
            EXPECT_EQ(resources, c.resources);
        }
    }
    ModName = saved;
}

// Whatever the game's declaration: four integer and four vector registers, stack arguments of each kind.
TEST(HeroRecordList, EveryArgumentPassesOnAndTheGamesVectorGetsOurRecords) {
    hostapi::SetGameAllocator(&std::malloc, &std::free);
    mem::vector<GameString> records;
    for (const char* game : {"records/creatures/enemies/game_hero_a.dbr", "records/creatures/enemies/game_hero_b.dbr"})
        ASSERT_TRUE(records.push_back(GameString(game)));
    host::HeroRecordList = reinterpret_cast<decltype(host::HeroRecordList)>(&ArgumentProbe_Fake);
    const ProbeArguments in = DistinctArguments(3);
    ArgumentProbe_Returns = DistinctResult(3);
    ArgumentProbe_Returns.rax = reinterpret_cast<std::uint64_t>(&records);
    const std::uint64_t calls = ArgumentProbe_Calls;
    ProbeResult out{};

    ArgumentProbe_Call(reinterpret_cast<const void*>(&Hook_HeroRecordList), &in, &out);
    EXPECT_EQ(ArgumentProbe_Calls, calls + 1);
    EXPECT_EQ(ArgumentProbe_Seen, in);
    EXPECT_EQ(ArgumentProbe_SeenStackRemainder, 8u);
    EXPECT_EQ(out, ArgumentProbe_Returns);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].view(), HeroRecords[0]);
    EXPECT_EQ(records[1].view(), HeroRecords[1]);

    // No list: nothing to rewrite, and the null comes back.
    ArgumentProbe_Returns.rax = 0;
    ArgumentProbe_Call(reinterpret_cast<const void*>(&Hook_HeroRecordList), &in, &out);
    EXPECT_EQ(out, ArgumentProbe_Returns);
}
