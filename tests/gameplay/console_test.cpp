// The console's log lines and the reports kept for it, against a console of the game's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../startup/debug_output.h"
#include "gameplay/console.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_globals.h"
#include "startup/report.h"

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
    // The first sixteen reports were kept: the problems that the tests before this one reported, then these.
    const std::vector<std::string>& printed = FakeConsole::printed;
    ASSERT_EQ(printed.size(), 16u);
    const auto first = std::find(printed.begin(), printed.end(), "^rearly 0");
    ASSERT_NE(first, printed.end()) << "the tests before reported sixteen problems already";
    for (auto it = first; it != printed.end(); ++it) EXPECT_EQ(*it, "^rearly " + std::to_string(it - first));
    FakeConsole::printed.clear();
    ConsoleReport(6, "later\nin two lines");
    EXPECT_EQ(FakeConsole::printed, (std::vector<std::string>{"^glater", "^gin two lines"}));
}

// Kelvane's problems: on the debug output always, on the console in the colour of errors (kept until it is up, as
// above); the settings window's thread reports on the debug output alone. A long text is cut, never overrun.
TEST(ConsoleReports, ProblemsGoToTheDebugOutputAndTheConsole) {
    FakeConsole console;
    PrintConsoleReports();
    FakeConsole::printed.clear();
    DebugOutput debug;
    ReportProblem("%s could not be written whole (error %lu)", "teleports.txt", 5ul);
    ReportToDebugOutput("%s is not written", "[Settings] ShowKills");
    ReportProblem("%s", std::string(600, 'x').c_str());
    const std::string cut = "Kelvane: " + std::string(501, 'x');
    EXPECT_EQ(debug.Lines(), (std::vector<std::string>{"Kelvane: teleports.txt could not be written whole (error 5)\n",
                                                       "Kelvane: [Settings] ShowKills is not written\n", cut + "\n"}));
    EXPECT_EQ(FakeConsole::printed,
              (std::vector<std::string>{"^rKelvane: teleports.txt could not be written whole (error 5)", "^r" + cut}));
}
