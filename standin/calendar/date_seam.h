// The date the game process runs on, for scenarios of seasonal content. With --date=YYYY-MM-DD the C runtime's
// _localtime64 (through which Kelvane reads the local date) answers that day, at 21:00, in this whole process.
// Call before Kelvane.dll is loaded; without the option the real date stands.
#pragma once

void Standin_PrepareDate(int argc, char** argv);
