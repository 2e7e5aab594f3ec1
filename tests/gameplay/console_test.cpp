// The console's log lines and the reports kept for it, against a console of the game's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// In a process of its own, where no other test has reported a problem before: the first sixteen reports are kept
// until the console is up, then printed at once; later ones go straight to it.
void ReportEarlyThenLate() {
    FakeConsole console;
    for (int i = 0; i < 20; ++i) ConsoleReport(1, "early " + std::to_string(i));
    const bool keptBack = FakeConsole::printed.empty();
    PrintConsoleReports();
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) expected.push_back("^rearly " + std::to_string(i));
    const bool keptFirst = FakeConsole::printed == expected;
    FakeConsole::printed.clear();
    ConsoleReport(6, "later\nin two lines");
    const bool printedLater = FakeConsole::printed == std::vector<std::string>{"^glater", "^gin two lines"};
    std::fprintf(stderr, "kept back %d, the first sixteen kept %d, later printed %d\n", keptBack, keptFirst,
                 printedLater);
    std::exit(keptBack && keptFirst && printedLater ? 0 : 1);
}

TEST(ConsoleReports, KeptUntilTheConsoleIsUpThenPrintedAtOnce) {
    EXPECT_EXIT(ReportEarlyThenLate(), testing::ExitedWithCode(0),
                "kept back 1, the first sixteen kept 1, later printed 1");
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
