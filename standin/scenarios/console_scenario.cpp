// Kelvane's console in the game: its commands among the game's, typed with and without words, the game's HUD
// command taken over, the engine's log in colours (from two threads at once) and the debug lines over a character.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "content/game_content.h"
#include "frames/game_frames.h"
#include "objects/host_objects.h"
#include "overlay/combat.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

namespace sc = standin::content;

using standin::Get;
using standin::Put;

// Counts the journal's game calls whose name matches; tests take a count before an action and
// compare it after to see whether that action reached the game.
uint64_t Calls(const char* name) { return Standin_JournalCount(kStandinGameCall, name); }

// The decorated name of the game's play statistics dump, which DumpPlayStats is expected to reach
// exactly once per accepted, effective run.
const char* const kDump = "?Dump@PlayStats@GAME@@";
// Zeroed, 16-byte aligned buffers that stand in for game objects; only their addresses matter when
// they are handed out as call results or compared.
alignas(16) unsigned char g_playStats[0x100];
alignas(16) unsigned char g_region[0x100];
alignas(16) unsigned char g_selected[0x100];

// The main player in a region, with play statistics.
void MainPlayer(void* player) {
    // With a null player, GetMainPlayer answers null, which the commands must treat as having no
    // main player at all.
    Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", reinterpret_cast<uint64_t>(player));
    Standin_SetResult("?GetPlayStats@Character@GAME@@", reinterpret_cast<uint64_t>(g_playStats));
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
}

// What typing `line` printed and answered.
struct Typed {
    // Lines printed to the console; "console answer" notes hold whether the line was "accepted" or
    // "refused".
    std::vector<std::string> printed;
    std::vector<std::string> answer;
};
// Marks the journal size first, so only the notes caused by this one line are read back.
Typed Type(const char* line) {
    const uint64_t from = Standin_JournalSize();
    Standin_ConsoleType(line);
    return {JournalNotes("console", from), JournalNotes("console answer", from)};
}

using Log = void (*)(void* engine, int severity, const char* format, ...);
using Log2 = void (*)(void* engine, uint64_t a, uint64_t b, const char* format, ...);
// Slot 3 of the engine's vtable is called as the variadic log taking a severity; slot 2, in
// EngineLog2, takes two extra integers and carries the combat log.
Log EngineLog() { return reinterpret_cast<Log>(Standin_EngineVTable()[3]); }
Log2 EngineLog2() { return reinterpret_cast<Log2>(Standin_EngineVTable()[2]); }
void* Engine() { return Standin_HostObjects()->engine; }

}  // namespace

// Kelvane's commands start at index 101, after the game's; the loop ends when the name lookup
// returns 0, and index 0 is still the game's first command.
TEST(Console, OurCommandsFollowTheGamesAndTakeNoWords) {
    char name[64];
    std::vector<std::string> ours;
    for (size_t i = 101; Standin_ConsoleCommandName(i, name, sizeof name) != 0; ++i) ours.emplace_back(name);
    EXPECT_EQ(ours, (std::vector<std::string>{"DumpPlayStats", "HidePlayer", "ShowDebugCursor"}));
    ASSERT_NE(Standin_ConsoleCommandName(0, name, sizeof name), 0u);
    EXPECT_STREQ(name, "game.ShowHud");

    MainPlayer(Standin_HostObjects()->player);
    const uint64_t dumps = Calls(kDump);
    // Any word after the command gets it refused, with nothing printed and no dump made.
    const Typed refused = Type("DumpPlayStats now");
    EXPECT_EQ(refused.answer, std::vector<std::string>{"refused"});
    EXPECT_EQ(refused.printed, std::vector<std::string>{});
    EXPECT_EQ(Calls(kDump), dumps);
    EXPECT_EQ(Type("HidePlayer please").answer, std::vector<std::string>{"refused"});

    const Typed dumped = Type("DumpPlayStats");
    EXPECT_EQ(dumped.answer, std::vector<std::string>{"accepted"});
    EXPECT_EQ(dumped.printed, std::vector<std::string>{"Dumping the play stats ..."});
    EXPECT_EQ(Calls(kDump), dumps + 1);

    // The game grows its list again later: what we grew it with goes back to its heap by its own rule.
    for (int i = 0; i < 60; ++i) Standin_ConsoleAddCommand("game.later");
    // Sixty more commands force the game to grow its list; a nonzero count here would mean a block
    // was freed on a heap other than the one it came from.
    EXPECT_EQ(Standin_HeapForeignFrees(), 0u);
}

// Each command is still accepted without a main player, but prints nothing and leaves the dump
// count, visibility and debug cursor flag as they were.
TEST(Console, WithoutAMainPlayerTheCommandsDoNothing) {
    MainPlayer(nullptr);
    void* player = Standin_HostObjects()->player;
    const int32_t visibility = Get<int32_t>(player, sc::kEntityVisibility);
    const uint8_t cursor = Get<uint8_t>(Standin_HostObjects()->frame, sc::kFrameDebugCursor);
    const uint64_t dumps = Calls(kDump);
    for (const char* command : {"DumpPlayStats", "HidePlayer", "ShowDebugCursor"}) {
        SCOPED_TRACE(command);
        const Typed typed = Type(command);
        EXPECT_EQ(typed.answer, std::vector<std::string>{"accepted"});
        EXPECT_EQ(typed.printed, std::vector<std::string>{});
    }
    EXPECT_EQ(Calls(kDump), dumps);
    EXPECT_EQ(Get<int32_t>(player, sc::kEntityVisibility), visibility);
    EXPECT_EQ(Get<uint8_t>(Standin_HostObjects()->frame, sc::kFrameDebugCursor), cursor);
}

TEST(Console, HidePlayerTwiceGivesThePlayerBack) {
    void* player = Standin_HostObjects()->player;
    MainPlayer(player);
    // Visibility 3 is the starting value; the first HidePlayer sets 0 and the second restores 3,
    // so the toggle needs no separate saved state beyond this.
    ASSERT_EQ(Get<int32_t>(player, sc::kEntityVisibility), 3);
    EXPECT_EQ(Type("HidePlayer").printed, std::vector<std::string>{"Hiding player."});
    EXPECT_EQ(Get<int32_t>(player, sc::kEntityVisibility), 0);
    EXPECT_EQ(Type("HidePlayer").printed, std::vector<std::string>{"Showing player."});
    EXPECT_EQ(Get<int32_t>(player, sc::kEntityVisibility), 3);
}

// With no selected region in the game state, the player's region from GetRegion is used and the
// cursor turns on; with g_selected set, that region is used and the flag toggles back to 0.
TEST(Console, ShowDebugCursorTogglesOnTheSelectionOrThePlayersRegion) {
    MainPlayer(Standin_HostObjects()->player);
    void* frame = Standin_HostObjects()->frame;
    void* state = Standin_HostObjects()->gameState;
    Put<void*>(state, sc::kStateDebugCursorRegion, nullptr);
    Type("ShowDebugCursor");
    EXPECT_EQ(Get<void*>(frame, sc::kFrameDebugCursorRegion), static_cast<void*>(g_region));
    EXPECT_EQ(Get<uint8_t>(frame, sc::kFrameDebugCursor), 1);
    Put<void*>(state, sc::kStateDebugCursorRegion, g_selected);
    Type("ShowDebugCursor");
    EXPECT_EQ(Get<void*>(frame, sc::kFrameDebugCursorRegion), static_cast<void*>(g_selected));
    EXPECT_EQ(Get<uint8_t>(frame, sc::kFrameDebugCursor), 0);
    // Cleared again so later tests start without a selected region.
    Put<void*>(state, sc::kStateDebugCursorRegion, nullptr);
}

// After the first frame the HUD byte is 1; each typed value must stick through five more frames,
// so the frames do not override the console's choice.
TEST(Console, TheGamesHudCommandIsOursAndTheFramesKeepItsChoice) {
    Standin_SetupFrames();
    Standin_RunFrame(16);
    ASSERT_EQ(Standin_HudByte(), 1);
    for (const auto& [line, shown] : {std::pair{"game.ShowHud 0", 0}, std::pair{"game.ShowHud 1", 1}}) {
        SCOPED_TRACE(line);
        const uint64_t from = Standin_JournalSize();
        const Typed typed = Type(line);
        EXPECT_EQ(typed.printed, std::vector<std::string>{"executed: game.ShowHud -> ConsoleCmd_ShowHUD()"});
        // The game's own handler did not run.
        EXPECT_EQ(JournalNotes("console command", from), std::vector<std::string>{});
        EXPECT_EQ(Standin_HudByte(), shown);
        for (int i = 0; i < 5; ++i) Standin_RunFrame(16);
        EXPECT_EQ(Standin_HudByte(), shown);
    }
}

// Severity picks the colour prefix: 1 and 4 give ^r, 2 ^y, 3 ^b, 5 ^c, 6 ^g, and 7 none; each line
// of a message becomes its own console note.
TEST(Log, LinesInTheirSeveritysColour) {
    const Log log = EngineLog();
    ASSERT_NE(reinterpret_cast<void*>(log), nullptr);
    const std::string x700(700, 'x');
    struct Case {
        const char* what;
        void (*call)(Log log, void* engine, const char* long_);
        std::vector<std::string> lines;
    };
    // Tab example: "col" fills columns 0 to 2, so five spaces reach column 8; "umn" ends at 11, so
    // five more reach 16.
    const Case cases[] = {
        {"two words, warning", [](Log l, void* e, const char*) { l(e, 2, "a\nb"); }, {"^ya", "^yb"}},
        {"no colour of its own", [](Log l, void* e, const char*) { l(e, 7, "a\nb"); }, {"a", "b"}},
        {"a line feed at the end", [](Log l, void* e, const char*) { l(e, 1, "a\n"); }, {"^ra", "^r"}},
        {"formatted in the C locale", [](Log l, void* e, const char*) { l(e, 6, "%s|%d|%.2f", "x", 5, 1.5); },
         {"^gx|5|1.50"}},
        {"tabs to the next eighth column", [](Log l, void* e, const char*) { l(e, 3, "col\tumn\t!"); },
         {"^bcol     umn     !"}},
        {"severity 4 and 5", [](Log l, void* e, const char*) { l(e, 4, "r"); l(e, 5, "c"); }, {"^rr", "^cc"}},
        {"cut at 511 characters", [](Log l, void* e, const char* t) { l(e, 7, "%s", t); },
         {std::string(511, 'x')}},
        {"cut, behind its colour", [](Log l, void* e, const char* t) { l(e, 2, "%s", t); },
         {"^y" + std::string(398, 'x') + " ...(513 characters)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t from = Standin_JournalSize();
        // The 700-character text is passed to every case, but only the two cut cases use it.
        c.call(log, Engine(), x700.c_str());
        EXPECT_EQ(JournalNotes("console", from), c.lines);
    }
    // The game's log file only with SaveGameLog on; the combat log only with CombatLogConsole on.
    EXPECT_EQ(Calls("?InternalLog@Engine@GAME@@"), 0u);
    const uint64_t from = Standin_JournalSize();
    EngineLog2()(Engine(), 1, 2, "combat %d", 7);
    EXPECT_EQ(JournalNotes("console", from), std::vector<std::string>{});
}

TEST(Log, NothingWhileTheConsoleIsClosedOrBusy) {
    void* console = Standin_HostObjects()->console;
    // Writing 0 or 2 into the console's byte at 0x10 must silence the log; 1 is put back
    // afterwards so later tests see lines.
    for (const uint8_t open : {0, 2}) {
        Put<uint8_t>(console, 0x10, open);
        const uint64_t from = Standin_JournalSize();
        EngineLog()(Engine(), 2, "quiet");
        EXPECT_EQ(JournalNotes("console", from), std::vector<std::string>{}) << int(open);
    }
    Put<uint8_t>(console, 0x10, 1);
}

// Each thread logs its 400-character text 2000 times with severity 7, below the cut and with no
// colour, so every intact note equals a or b exactly and anything else counts as mixed.
TEST(Log, TwoThreadsNeverMixTheirLines) {
    const std::string a(400, 'A');
    const std::string b(400, 'B');
    const uint64_t from = Standin_JournalSize();
    auto logMany = [](const std::string* text) {
        for (int i = 0; i < 2000; ++i) EngineLog()(Engine(), 7, "%s", text->c_str());
    };
    std::thread first(logMany, &a);
    std::thread second(logMany, &b);
    first.join();
    second.join();
    // 4000 notes means no line was lost or split while the two threads ran at once.
    const std::vector<std::string> lines = JournalNotes("console", from);
    EXPECT_EQ(lines.size(), 4000u);
    size_t mixed = 0;
    for (const std::string& line : lines)
        if (line != a && line != b) ++mixed;
    EXPECT_EQ(mixed, 0u);
}

TEST(Log, TheGamesLogFileAndTheCombatLogWhenAskedFor) {
    const uint64_t from = Standin_JournalSize();
    EngineLog()(Engine(), 2, "a\nb %d", 3);
    EXPECT_EQ(JournalNotes("console", from), (std::vector<std::string>{"^ya", "^yb 3"}));
    // The game's log file gets the whole formatted text with its line feed, after severity 2,
    // while the console splits it into coloured lines.
    EXPECT_EQ(JournalNotes("internal log", from), std::vector<std::string>{"2|5|a\nb 3"});
    const uint64_t combat = Standin_JournalSize();
    // The combat path prints the formatted text uncoloured and unsplit, as one note.
    EngineLog2()(Engine(), 1, 2, "x\ny %d", 5);
    EXPECT_EQ(JournalNotes("console", combat), std::vector<std::string>{"x\ny 5"});
}

// ---- debug lines over a character

namespace {

// Calls the game's DebugRender through its export by decorated name, so the call goes through
// whatever Kelvane placed on that entry.
void DebugRender(void* controller) {
    const auto render = reinterpret_cast<void (*)(void*)>(
        GetProcAddress(GetModuleHandleW(L"game.dll"), "?DebugRender@ControllerBaseCharacter@GAME@@UEAAXXZ"));
    render(controller);
}

}  // namespace

TEST(DebugRender, FiveLinesOverALivingCharacterThenTheGamesOwn) {
    void* character = Standin_ObjectOfClass("Character");
    const uint32_t id = Standin_ObjectIdOfClass("Character");
    alignas(16) unsigned char controller[0x100] = {};
    // The controller names its character by the object id stored at offset 0x30.
    Put<uint32_t>(controller, 0x30, id);

    const StandinWorldCoords where{g_region, {100.25f, 2.0f, -1.25f}, 0, {}};
    // With the region's world offset {1, 0, -2}, the position 100.25, 2.0, -1.25 is expected as
    // "Pos: 101.25, 2.00, -3.25".
    Put(character, kEntityCoords, where);
    const int offset[3] = {1, 0, -2};
    std::memcpy(g_region + kRegionWorldOffset, offset, sizeof offset);
    Standin_SetResult("?GetRegion@Entity@GAME@@", reinterpret_cast<uint64_t>(g_region));
    Standin_SetResult("?GetActionState@Character@GAME@@", 5);
    Standin_SetResult("?GetCharLevel@Character@GAME@@", 12);
    Standin_SetResult("?GetCurrentLifeInt@Character@GAME@@", 345);
    // Mana is returned as a double's bits because results are set as 64-bit integers; 67.4 appears
    // as "Energy: 67".
    double mana = 67.4;
    uint64_t bits;
    std::memcpy(&bits, &mana, sizeof bits);
    Standin_SetResult("?GetCurrentMana@Character@GAME@@", bits);

    struct Case {
        const char* what;
        uint32_t id;
        uint32_t lifeState;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> five = {"Energy: 67", "Health: 345", "Level: 12", "Pos: 101.25, 2.00, -3.25",
                                           "[" + std::to_string(id) + "] Action State: Move"};
    // Only a living object of the Character class gives the five lines; a dead one, an unknown id
    // or a weapon gives none, yet the game's own DebugRender still runs once in every case.
    const Case cases[] = {
        {"alive", id, standin::kAlive, five},
        {"dead", id, standin::kDead, {}},
        {"no such object", 0xdead, standin::kAlive, {}},
        {"not a character", Standin_ObjectIdOfClass("Weapon"), standin::kAlive, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put<uint32_t>(controller, 0x30, c.id);
        Standin_SetLife(character, 10.0, c.lifeState);
        const uint64_t from = Standin_JournalSize();
        const uint64_t calls = Calls("?DebugRender@ControllerBaseCharacter@GAME@@");
        DebugRender(controller);
        EXPECT_EQ(JournalNotes("debug text", from), c.lines);
        EXPECT_EQ(Calls("?DebugRender@ControllerBaseCharacter@GAME@@"), calls + 1);
        // The game's own drawing comes last.
        StandinEntry e{};
        // The last index of each kind is kept; with no text, lastText stays 0 and the game call
        // still has to come after it.
        uint64_t lastText = 0, render = 0;
        for (uint64_t i = from; Standin_JournalEntry(i, &e); ++i) {
            if (e.kind == kStandinNote && std::strcmp(e.name, "debug text") == 0) lastText = i;
            if (e.kind == kStandinGameCall && std::strstr(e.name, "?DebugRender@ControllerBaseCharacter@GAME@@"))
                render = i;
        }
        EXPECT_GT(render, lastText);
    }
}
