/*
 * Reaches the game's console through the application object and calls its slots with a line copied
 * into a GameString. Printing needs the console open; running a line needs only that it exists.
 */
#include "hostapi/console_output.h"

#include "hostapi/host_globals.h"

namespace {

using LineSlot = void (*)(GAME::GameConsole* console, const GameString& line);

}  // namespace

GAME::GameConsole* GameConsoleObject() noexcept {
    // Checked first so a call before the application object is known gives null instead of reading
    // through null.
    return MainAppObject == nullptr ? nullptr : MainAppObject->console;
}

GAME::GameConsole* OpenGameConsole() noexcept {
    GAME::GameConsole* console = GameConsoleObject();
    return console != nullptr && console->open != 0 ? console : nullptr;
}

void PrintOnConsole(GAME::GameConsole* console, std::string_view line) noexcept {
    GameString text;
    // A failed copy prints nothing and reports nothing.
    if (!text.assign(line)) return;
    GAME::VirtualAt<LineSlot>(console, GAME::GameConsole::kPrintLineSlot)(console, text);
}

bool ConsolePrint(std::string_view line) noexcept {
    GAME::GameConsole* console = OpenGameConsole();
    if (console == nullptr) return false;
    PrintOnConsole(console, line);
    return true;
}

bool RunConsoleLine(std::string_view line) noexcept {
    GAME::GameConsole* console = GameConsoleObject();
    if (console == nullptr) return false;
    GameString text;
    // Unlike ConsolePrint, a closed console still runs the line.
    if (!text.assign(line)) return false;
    GAME::VirtualAt<LineSlot>(console, GAME::GameConsole::kRunLineSlot)(console, text);
    return true;
}
