// What the player's game folder holds before the outside loader brings Kelvane in, for the start-up scenarios, and
// the knobs that set it up (after the pattern knobs, so after any --ini):
//   --settings-with-nul   ./Kelvane.ini is a whole settings file whose mod name holds a NUL byte ("Mi\0ssing"), with
//                         Crucible on and more sections after it
//   --ini-nines=S.K       [S] K set to a number of 10,000 nines (repeatable)
//   --settings-locked     ./Kelvane.ini is held open by another program that lets others read it, not write it
//   --hold-boxes          message boxes are recorded but stay open until the scenario releases them
#pragma once
#include <string>
#include <vector>

// Call before Kelvane is loaded.
void Standin_PrepareStartup(int argc, char** argv);

// The bytes of ./Kelvane.ini as the game folder held them when Kelvane was loaded.
const std::string& Standin_SettingsFileBefore();

// The whole settings file as it is now.
std::string Standin_ReadSettingsFile();

// N of each line of start-up's "N hooks attached" in the journal: the rows this run's settings gate in.
std::vector<int> Standin_GatedHookCounts();
