// The game's console as every feature talks to it: a line printed, a command line run as if typed.
#pragma once

#include <string_view>

#include "hostapi/game/game_console.h"

// The console object (MainAppObject + 0x80); null before start-up has found the application object and while
// the game has no console.
GAME::GameConsole* GameConsoleObject() noexcept;

// The console when it exists and takes lines (its open byte is not 0); else null.
GAME::GameConsole* OpenGameConsole() noexcept;

// Prints `line` on `console` (not null) through its print slot. Nothing is printed when the game's heap cannot
// hold a copy of a long line.
void PrintOnConsole(GAME::GameConsole* console, std::string_view line) noexcept;

// Prints `line` when the console exists and takes lines. True when it was printed.
bool ConsolePrint(std::string_view line) noexcept;

// Hands `line` to the console to run as if it had been typed. False when there is no console.
bool RunConsoleLine(std::string_view line) noexcept;
