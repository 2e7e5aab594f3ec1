// The console's log lines and the reports kept for it, against a console of the game's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/console.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_globals.h"

namespace {

// A console that takes lines: its print slot records them.
struct FakeConsole {
    static inline std::vector<std::string> printed;
    static void Print(GAME::GameConsole*, const GameString& line) { printed.emplace_back(line.view()); }

    void* table[9] = {};
    alignas(GAME::GameConsole) unsigned char object[0x200] = {};
    alignas(GAME::AppObject) unsigned char app[sizeof(GAME::AppObject)] = {};

    FakeConsole() {
        table[GAME::GameConsole::kPrintLineSlot / sizeof(void*)] = reinterpret_cast<void*>(&Print);
        auto* console = reinterpret_cast<GAME::GameConsole*>(object);
        console->vtable = table;
        console->open = 1;
        reinterpret_cast<GAME::AppObject*>(app)->console = console;
        MainAppObject = reinterpret_cast<GAME::AppObject*>(app);
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        printed.clear();
    }
    ~FakeConsole() {
        MainAppObject = nullptr;
        hostapi::SetGameAllocator(nullptr, nullptr);
    }
    GAME::GameConsole* get() { return reinterpret_cast<GAME::GameConsole*>(object); }
};

}  // namespace

TEST(LogLines, SplitAtLineFeedsBehindTheColourWithTabsWidened) {
    FakeConsole console;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb", {"^ya", "^yb"}},
        {"a\n", {"^ya", "^y"}},
        {"", {"^y"}},
        {"\t|", {"^y        |"}},
        {"1234567\t|", {"^y1234567 |"}},
        {"12345678\t|", {"^y12345678        |"}},
        {"a\tb\nc\td", {"^ya       b", "^yc       d"}},
    };
    for (const Case& c : cases) {
        FakeConsole::printed.clear();
        PrintLogLines(console.get(), LogColourPrefix(2), c.text);
        EXPECT_EQ(FakeConsole::printed, c.lines) << c.text;
    }
    // The longest text there can be, all tabs: every column fits its line.
    FakeConsole::printed.clear();
    PrintLogLines(console.get(), "^r", std::string(511, '\t'));
    ASSERT_EQ(FakeConsole::printed.size(), 1u);
    EXPECT_EQ(FakeConsole::printed[0], "^r" + std::string(511 * 8, ' '));
}

TEST(LogLines, ColourOfEachSeverity) {
    const std::vector<std::string> expected = {"", "^r", "^y", "^b", "^r", "^c", "^g", "", ""};
    for (int severity = 0; severity <= 8; ++severity)
        EXPECT_EQ(LogColourPrefix(severity), expected[severity]) << severity;
    EXPECT_EQ(LogColourPrefix(-1), "");
}

TEST(ConsoleReports, KeptUntilTheConsoleIsUpThenPrintedAtOnce) {
    FakeConsole console;
    for (int i = 0; i < 20; ++i) ConsoleReport(1, "early " + std::to_string(i));
    EXPECT_TRUE(FakeConsole::printed.empty());
    PrintConsoleReports();
    ASSERT_EQ(FakeConsole::printed.size(), 16u);  // the first sixteen were kept
    EXPECT_EQ(FakeConsole::printed.front(), "^rearly 0");
    EXPECT_EQ(FakeConsole::printed.back(), "^rearly 15");
    FakeConsole::printed.clear();
    ConsoleReport(6, "later\nin two lines");
    EXPECT_EQ(FakeConsole::printed, (std::vector<std::string>{"^glater", "^gin two lines"}));
}
