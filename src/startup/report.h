// What Kelvane tells the player about a problem that it worked around at start-up: a settings file left as it was,
// a value replaced by its default, a start-up that stopped. The game console shows these lines once it exists;
// until then they go to the debug output.
#pragma once

// One line, "Kelvane: " and the formatted text; cut to fit, never allocates.
void ReportProblem(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
