// The paths of the Crucible mod's files: only a plain folder name of "mods" becomes part of one.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/content.h"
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
