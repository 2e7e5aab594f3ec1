/*
 * Connects the game's console to the mod's logging and commands. Hook_ConsoleInit runs when the
 * game sets up its console. It caches the game engine and, unless AutoPickupOnly or PowerOff is
 * set, points slots 2 and 3 of the engine's vtable at EngineLogHook2 and EngineLogHook. It then
 * adds the three commands of kCommands, takes over game.ShowHud, runs the game's own init and
 * prints the reports ConsoleReport kept. Both log hooks format with the "C" locale into a 512-byte
 * buffer and print only while the console takes the log. ConsoleReport keeps up to 16 reports
 * under a lock until PrintConsoleReports marks the console set up, and prints each one at once
 * after that.
 */
#include "gameplay/console.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "gameplay/content.h"
#include "hostapi/console_output.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/controller.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/game_state.h"
#include "hostapi/game/player.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/pattern_scanner.h"
#include "overlay/name_tables.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Set by Hook_ConsoleInit from GetGameEngine. It is a relaxed atomic, so other threads can read it
// without the lock.
RelaxedAtomic<GAME::GameEngine*> CachedGameEngine{nullptr};

namespace {

// A buffer of this size holds a formatted text of up to 511 characters.
constexpr std::size_t kLogCapacity = 512;  // the formatted text, terminator included
constexpr std::size_t kTabWidth = 8;
// A line: the longest prefix, then every character of the text widened by its tabs.
constexpr std::size_t kLineCapacity = 2 + (kLogCapacity - 1) * kTabWidth + 1;
// The console's open byte must equal this for log text to reach it. For any other value, nothing
// is printed.
constexpr std::uint8_t kConsoleTakesLog = 1;
// Reports that come before the console is set up and go past this count are dropped.
constexpr std::uint32_t kReportsKept = 16;
constexpr std::uint32_t kAlive = 2;
constexpr std::uint32_t kGameLogChannel = 5;

// The "C" locale, made once: the game's formats expect '.' as the decimal point whatever the process's locale.
_locale_t CLocale() noexcept {
    // Created once, on the first call. The static's initialisation is thread-safe, which matters
    // because the log hooks call this from more than one thread.
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

// At most `capacity` - 1 characters, always terminated (the runtime leaves a cut text unterminated). The format
// is the game's, in its runtime's dialect.
std::size_t FormatCv(char* out, std::size_t capacity, const char* format, va_list args) noexcept {
    // The buffer is zeroed and the runtime is given one byte less, so the last byte stays zero
    // when the text is cut. A 600-character text keeps its first 511.
    std::memset(out, 0, capacity);
    // A null format gives an empty text.
    if (format == nullptr) return 0;
    _vsnprintf_l(out, capacity - 1, format, CLocale(), args);
    return std::strlen(out);
}

std::size_t FormatC(char* out, std::size_t capacity, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    const std::size_t n = FormatCv(out, capacity, format, args);
    va_end(args);
    return n;
}

// The console when it exists and takes the log (its open byte is exactly 1).
GAME::GameConsole* LogConsole() noexcept {
    GAME::GameConsole* console = GameConsoleObject();
    return console != nullptr && console->open == kConsoleTakesLog ? console : nullptr;
}

GAME::Player* MainPlayer() noexcept {
    GAME::GameEngine* gameEngine = GetGameEngine();
    return gameEngine == nullptr ? nullptr : host::GameEngine::GetMainPlayer(gameEngine);
}

GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }
GAME::Entity* AsEntity(void* object) noexcept { return static_cast<GAME::Entity*>(object); }

// ---- our commands

struct OurCommand {
    const char* name;
    const char* description;
    ConsoleCommandHandler handler;
};
constexpr std::array<OurCommand, 3> kCommands = {{
    {"DumpPlayStats", "Dumps the play stats to the console window.", &ConsoleCmd_DumpPlayStats},
    {"HidePlayer", "(Toggle) Hide/Unhide the player model.", &ConsoleCmd_HidePlayer},
    {"ShowDebugCursor", "(Toggle) Shows detailed info of selected object", &ConsoleCmd_ShowDebugCursor},
}};

// Built on first use and never destroyed: the game's console keeps pointing at them until the process ends.
ConsoleCommand* OurRecords() noexcept {
    // Raw storage filled by placement new, so no destructor runs on these records at process end.
    alignas(ConsoleCommand) static unsigned char storage[kCommands.size()][sizeof(ConsoleCommand)];
    static ConsoleCommand* const records = [] {
        ConsoleCommand* first = reinterpret_cast<ConsoleCommand*>(storage);
        for (std::size_t i = 0; i < kCommands.size(); ++i) {
            ConsoleCommand* record = new (storage[i]) ConsoleCommand();
            // Each record gets its handler and description here. The command's name goes into the
            // console entry in AddOurCommands.
            InitConsoleCommand(record, kCommands[i].handler, kCommands[i].description);
        }
        return first;
    }();
    return records;
}

// One string for every debug line, kept from frame to frame: the drawing takes nothing from the heap once it has
// held the longest line. Never destroyed; the game's thread is the only one that draws.
GameString& DebugLine() noexcept {
    alignas(GameString) static unsigned char storage[sizeof(GameString)];
    static GameString* const line = new (storage) GameString();
    return *line;
}

// Appends one entry per command, holding the name and the record's address. The records are
// static, so those addresses stay valid.
void AddOurCommands(GAME::GameConsole* console) noexcept {
    ConsoleCommand* records = OurRecords();
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        GAME::ConsoleCommandEntry entry{GameString(std::string_view(kCommands[i].name)), &records[i]};
        console->commands.push_back(std::move(entry));
    }
}

// Points the handler of the game's own game.ShowHud record at ConsoleCmd_ShowHUD. The cast is
// needed because its parameters differ from ConsoleCommandHandler. If there is no such entry,
// nothing changes.
void TakeOverShowHud(GAME::GameConsole* console) noexcept {
    for (GAME::ConsoleCommandEntry& entry : console->commands)
        if (entry.name.view() == "game.ShowHud" && entry.record != nullptr)
            entry.record->handler = reinterpret_cast<ConsoleCommandHandler>(&ConsoleCmd_ShowHUD);
}

// ---- reports kept for the console

SRWLOCK g_reportLock = SRWLOCK_INIT;
bool g_consoleSetUp = false;  // under the lock
// A report is copied whole: the text is cut to 511 characters and stays zero-terminated.
struct Report {
    std::int32_t severity;
    char text[kLogCapacity];
};
Report g_reports[kReportsKept];
std::uint32_t g_reportCount = 0;

// Drops the report when no console takes the log at that moment.
void PrintReport(const Report& report) noexcept {
    if (GAME::GameConsole* console = LogConsole())
        PrintLogLines(console, LogColourPrefix(report.severity), report.text);
}

}  // namespace

// Gives the colour prefix for a severity. Severities 1 and 4 share one, and any severity outside 1
// to 6 gets none.
std::string_view LogColourPrefix(std::int32_t severity) noexcept {
    switch (severity) {
        case 1: return "^r";
        case 2: return "^y";
        case 3: return "^b";
        case 4: return "^r";
        case 5: return "^c";
        case 6: return "^g";
        default: return {};
    }
}

// Prints the text as one console line per '\n', each starting with the prefix. Tabs widen to the
// next multiple of 8, counted from the start of the text, so "ab\tc" becomes "ab", six spaces,
// then "c". An empty text prints the prefix alone, and a trailing '\n' adds a line holding only
// the prefix.
void PrintLogLines(GAME::GameConsole* console, std::string_view prefix, std::string_view text) noexcept {
    char line[kLineCapacity];
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t n = std::min(prefix.size(), sizeof line);
        std::memcpy(line, prefix.data(), n);
        std::size_t column = 0;
        for (std::size_t i = start; i < end && n < sizeof line; ++i) {
            if (text[i] != '\t') {
                line[n++] = text[i];
                ++column;
                continue;
            }
            // A tab always adds at least one space: at column 3 it runs to 8, and at column 8 it
            // runs to 16.
            const std::size_t next = (column / kTabWidth + 1) * kTabWidth;
            for (; column < next && n < sizeof line; ++column) line[n++] = ' ';
        }
        PrintOnConsole(console, std::string_view(line, n));
        if (end == text.size()) return;
        start = end + 1;
    }
}

// Formats the entry and prints it in its severity's colour. When SaveGameLog is set, it also
// passes the text to the engine's own log. With no console taking the log, it neither prints nor
// passes the text on.
void EngineLogHook(GAME::Engine* engine, std::int32_t severity, const char* format, ...) noexcept {
    // A buffer per call: the game logs from more than one thread.
    char text[kLogCapacity];
    va_list args;
    va_start(args, format);
    const std::size_t n = FormatCv(text, sizeof text, format, args);
    va_end(args);
    GAME::GameConsole* console = LogConsole();
    if (console == nullptr) return;
    PrintLogLines(console, LogColourPrefix(severity), std::string_view(text, n));
    if (SaveGameLog && engine != nullptr)
        host::Engine::InternalLog(engine, static_cast<GAME::LogPriority>(severity), kGameLogChannel, text);
}

// The second engine log slot. It prints only with CombatLogConsole set and adds no colour prefix.
// Its two number parameters are unused.
void EngineLogHook2(GAME::Engine*, std::uint64_t, std::uint64_t, const char* format, ...) noexcept {
    if (!CombatLogConsole) return;
    char text[kLogCapacity];
    va_list args;
    va_start(args, format);
    const std::size_t n = FormatCv(text, sizeof text, format, args);
    va_end(args);
    if (GAME::GameConsole* console = LogConsole()) PrintOnConsole(console, std::string_view(text, n));
}

// Once PrintConsoleReports has run, a report is printed at once. Before that, reports are kept in
// arrival order, up to kReportsKept.
void ConsoleReport(std::int32_t severity, std::string_view text) noexcept {
    Report report{severity, {}};
    const std::size_t n = std::min(text.size(), sizeof report.text - 1);
    std::memcpy(report.text, text.data(), n);
    AcquireSRWLockExclusive(&g_reportLock);
    if (g_consoleSetUp)
        PrintReport(report);
    else if (g_reportCount < kReportsKept)
        g_reports[g_reportCount++] = report;
    ReleaseSRWLockExclusive(&g_reportLock);
}

void PrintConsoleReports() noexcept {
    AcquireSRWLockExclusive(&g_reportLock);
    // The flag is set and the backlog printed under one lock. A report that arrives meanwhile
    // waits, then prints after the kept ones.
    g_consoleSetUp = true;
    for (std::uint32_t i = 0; i < g_reportCount; ++i) PrintReport(g_reports[i]);
    g_reportCount = 0;
    ReleaseSRWLockExclusive(&g_reportLock);
}

void Hook_ConsoleInit() noexcept {
    ModDatabaseDeferred = false;
    CachedGameEngine = GetGameEngine();
    host::Singleton_DebugRenderManager::Get();
    // The log hooks and Lua logging are set only when neither AutoPickupOnly nor PowerOff is set.
    // Resources, commands and reports are handled either way.
    if (!AutoPickupOnly && !PowerOff) {
        if (GAME::Engine* engine = GetEngine()) {
            host::Engine::SetLuaGlueLogging(engine, Lua.Logging);
            HookVTableSlot(engine, reinterpret_cast<void*>(&EngineLogHook2), 2);
            HookVTableSlot(engine, reinterpret_cast<void*>(&EngineLogHook), 3);
        }
        if (GAME::GameEngine* gameEngine = CachedGameEngine)
            host::GameEngine::SetLuaGlueLogging(gameEngine, Lua.Logging);
    }
    MountOwnResources();
    if (GAME::GameConsole* console = GameConsoleObject()) {
        AddOurCommands(console);
        TakeOverShowHud(console);
    }
    host::ConsoleInit();
    // Runs last, after the game's own console init.
    PrintConsoleReports();
}

void ConsoleCmd_DumpPlayStats(void*, const mem::vector<GameString>*, ConsoleCommand*) noexcept {
    GAME::Player* player = MainPlayer();
    if (player == nullptr) return;
    ConsolePrint("Dumping the play stats ...");
    if (GAME::PlayStats* stats = host::Character::GetPlayStats(AsCharacter(player))) host::PlayStats::Dump(stats);
}

// The message names the state about to be set. Visibility becomes 0 when the player is visible and
// 3 when not.
void ConsoleCmd_HidePlayer(void*, const mem::vector<GameString>*, ConsoleCommand*) noexcept {
    GAME::Player* player = MainPlayer();
    if (player == nullptr) return;
    ConsolePrint(host::Entity::IsVisible(AsEntity(player)) ? "Hiding player." : "Showing player.");
    player->visibility = host::Entity::IsVisible(AsEntity(player)) ? 0 : 3;
}

// Toggles the debug cursor between 0 and 1. It aims at the game state's debug cursor region or,
// without one, at the main player's region. With neither, nothing changes.
void ConsoleCmd_ShowDebugCursor(void*, const mem::vector<GameString>*, ConsoleCommand*) noexcept {
    GAME::AppObject* app = MainAppObject;
    if (app == nullptr || app->frame == nullptr) return;
    GAME::Region* target = app->gameState != nullptr ? app->gameState->debugCursorRegion : nullptr;
    if (target == nullptr) {
        GAME::Player* player = MainPlayer();
        if (player != nullptr) target = host::Entity::GetRegion(AsEntity(player));
    }
    if (target == nullptr) return;
    app->frame->debugCursorRegion = target;
    app->frame->debugCursor = app->frame->debugCursor == 0 ? 1 : 0;
}

// Sets the frame's HUD byte, prints a line and stores the choice in HudVisible.
void ConsoleCmd_ShowHUD(void*, bool show) noexcept {
    if (MainAppObject != nullptr && MainAppObject->frame != nullptr) MainAppObject->frame->hudVisible = show ? 1 : 0;
    ConsolePrint("executed: game.ShowHud -> ConsoleCmd_ShowHUD()");
    SetRelaxed(HudVisible, show);
}

// Adds five lines above a character whose life state equals kAlive. The game's own debug render
// runs afterwards in every case, even for a null controller.
void Hook_ControllerBaseCharacter_DebugRender(GAME::ControllerBaseCharacter* controller) noexcept {
    const std::uint32_t id = controller != nullptr ? controller->characterId : 0;
    GAME::Character* character =
        controller != nullptr ? GetCharacterById(host::Singleton_ObjectManager::Get(), id) : nullptr;
    if (character != nullptr && host::Character::GetLifeState(character) == kAlive) {
        GAME::Entity* entity = AsEntity(character);
        GAME::WorldCoords coords{};
        host::Entity::GetCoords(entity, &coords);
        const GAME::Vec3& position = host::WorldVec3::GetRegionPosition(reinterpret_cast<GAME::WorldVec3*>(&coords));
        GAME::IntVec3 offset{0, 0, 0};
        if (GAME::Region* region = host::Entity::GetRegion(entity)) host::Region::GetOffsetFromWorld(region, &offset);

        char lines[5][kLogCapacity];
        const double mana = host::Character::GetCurrentMana(character);
        // World position, built as the position within the region plus the region's offset from
        // the world.
        const double x = position.x + static_cast<float>(offset.x);
        const double y = position.y + static_cast<float>(offset.y);
        const double z = position.z + static_cast<float>(offset.z);
        FormatC(lines[0], kLogCapacity, "Energy: %.0f", mana);
        FormatC(lines[1], kLogCapacity, "Health: %d", host::Character::GetCurrentLifeInt(character));
        FormatC(lines[2], kLogCapacity, "Level: %d", static_cast<int>(host::Character::GetCharLevel(character)));
        FormatC(lines[3], kLogCapacity, "Pos: %.2f, %.2f, %.2f", x, y, z);
        FormatC(lines[4], kLogCapacity, "[%d] Action State: %s", static_cast<int>(id),
                ActionStateName(host::Character::GetActionState(character)).data());
        // One reused string serves every line. A line is pushed only when assign reports success.
        GameString& text = DebugLine();
        for (const char* line : lines)
            if (text.assign(line)) host::ControllerBaseCharacter::PushDebugRenderText(controller, text);
    }
    host::ControllerBaseCharacter::DebugRender(controller);
}
