// What the player's game folder holds before the outside loader brings Kelvane in, for the start-up scenarios, and
// the knobs that set it up (after the pattern knobs, so after any --ini):
//   --settings-with-nul   ./Kelvane.ini is a whole settings file whose mod name holds a NUL byte ("Mi\0ssing"), with
//                         Crucible on and more sections after it
//   --ini-nines=S.K       [S] K set to a number of 10,000 nines (repeatable)
//   --settings-locked     ./Kelvane.ini is held open by another program that lets others read it, not write it
//   --settings-unreadable ./Kelvane.ini is held open by another program that lets nobody else open it
//   --hold-boxes          message boxes are recorded but stay open until the scenario releases them
//   --settings-bytes=B    ./Kelvane.ini holds exactly the bytes B, with "%XX" for the byte of hexadecimal value XX
//   --put=NAME=B          the file NAME of the game folder holds exactly the bytes B, "%XX" as above (repeatable)
//   --settings-padded=N   ./Kelvane.ini gets a comment of N MB before its sections
//   --settings-lock-held  another game holds the lock of ./Kelvane.ini's writers while this one runs
#pragma once
#include <string>
#include <string_view>
#include <vector>

// `text` with each "%XX" replaced by the byte of hexadecimal value XX: bytes that a command line would not carry
// as they are.
std::string Standin_PercentDecoded(std::string_view text);

// Call before Kelvane is loaded.
void Standin_PrepareStartup(int argc, char** argv);

// The bytes of ./Kelvane.ini as the game folder held them when Kelvane was loaded.
const std::string& Standin_SettingsFileBefore();

// The whole settings file as it is now.
std::string Standin_ReadSettingsFile();

// N of each line of start-up's "N hooks attached" in the journal: the rows this run's settings gate in.
std::vector<int> Standin_GatedHookCounts();
