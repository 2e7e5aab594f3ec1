// The game's console: Kelvane's late set-up when the game sets its console up (the engine's log routed into the
// console in colours, the own content mounted, three commands of ours, the game's HUD command taken over), the
// commands themselves, and the debug lines over a character.
//
// Settings read: AutoPickupOnly, PowerOff, Lua.Logging, SaveGameLog, CombatLogConsole.
#pragma once

#include <cstdint>
#include <string_view>

#include "hostapi/console_command.h"
#include "hostapi/game/game_console.h"
#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// The game engine as the console's start-up found it; null before. Read by the script functions and the
// experience notice.
extern RelaxedAtomic<GAME::GameEngine*> CachedGameEngine;

// The game's console start-up, replaced; the game's own runs last.
void Hook_ConsoleInit() noexcept;

// The engine's log (slot 3 of its table of virtual functions, which Hook_ConsoleInit takes over): the formatted
// text, at most 511 characters, goes to the console line by line behind the severity's colour, and to the game's
// log file when SaveGameLog is on. Only while the console exists and its open byte is exactly 1. Any thread.
void EngineLogHook(GAME::Engine* engine, std::int32_t severity, const char* format, ...) noexcept;
// Slot 2: the combat log, one console line uncoloured, while CombatLogConsole is on.
void EngineLogHook2(GAME::Engine* engine, std::uint64_t a, std::uint64_t b, const char* format, ...) noexcept;

// The colour escape that starts a log line of `severity` (empty for none).
std::string_view LogColourPrefix(std::int32_t severity) noexcept;

// Prints `text` on `console`: one line per line feed (a line feed at the end gives a last line of the prefix
// alone), each behind `prefix`, tabs widened to the next multiple of 8 columns.
void PrintLogLines(GAME::GameConsole* console, std::string_view prefix, std::string_view text) noexcept;

// A report for the player from outside the game's threads' features (start-up, the settings file): printed like
// a log line of `severity` once the game has set its console up, kept until then (the first 16).
void ConsoleReport(std::int32_t severity, std::string_view text) noexcept;
// Prints the reports kept so far; from now on reports print at once. The console's start-up calls it.
void PrintConsoleReports() noexcept;

// Our console commands (owner = MainAppObject); each does nothing without the game object it needs.
void ConsoleCmd_DumpPlayStats(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record) noexcept;
void ConsoleCmd_HidePlayer(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record) noexcept;
void ConsoleCmd_ShowDebugCursor(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record) noexcept;
// The game's "game.ShowHud", taken over: the HUD byte and HudVisible follow `show`.
void ConsoleCmd_ShowHUD(void* owner, bool show) noexcept;

// The game's debug drawing of a character's controller, replaced: five lines about a living character first.
void Hook_ControllerBaseCharacter_DebugRender(GAME::ControllerBaseCharacter* controller) noexcept;
