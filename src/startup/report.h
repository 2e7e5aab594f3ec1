// What Kelvane tells the player about a problem that it worked around: a settings file left as it was, a value
// replaced by its default, a start-up that stopped, a file that could not be written. Each line goes to the debug
// output and to the game's console, which keeps the lines reported before it was set up and shows them then.
#pragma once

// One line, "Kelvane: " and the formatted text; cut to fit, never allocates. Start-up and the game's threads.
void ReportProblem(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

// The same line on the debug output alone: for the settings window's thread, which leaves the game's console to the
// game's main thread (it tells the player through its game requests).
void ReportToDebugOutput(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
