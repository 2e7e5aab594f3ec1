// The player's list of named places for the quick teleport, kept in "./Kelvane_TeleportList.txt": the loader,
// the built-in places written when the file is missing, the append of the current position ("Save Pos."), and
// the character information file "./KelvaneLocations_Char.txt" written when a game is entered.
//
// Threads: the list is changed only on the game's main thread (the load, and the requests below, which the
// per-frame driver serves); the settings window reads it on the hotkey thread. Whoever reads `TeleportList` off
// the main thread holds a `TeleportListGuard`, and so does the main thread while it changes it.
//
// Settings read: none (the quick teleport's TPAutoAdvance is the per-frame driver's).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "hostapi/lock_hold.h"

struct TeleportLocation {
    std::wstring displayName;
    std::string name;
    std::string reserved;  // always empty
    float x = 0;
    float y = 0;
    float z = 0;
};

// In file order.
extern std::list<TeleportLocation> TeleportList;

// Holds the list's lock for its lifetime.
class TeleportListGuard : ExclusiveHold {
public:
    TeleportListGuard() noexcept;
};

// ---- the settings window (hotkey thread)

// Requests that the per-frame driver serves on the game's main thread at its next frame (bits). The first frame
// loads the list, so it stands before the settings window first opens.
enum TeleportListRequest : std::uint32_t {
    kLoadTeleportList = 1,
    kSaveCurrentPosition = 2,  // "Save Pos.": append, reload and select the new place
};
extern std::atomic<std::uint32_t> TeleportListRequests;
void RequestSaveCurrentPosition() noexcept;

// "Teleport to": asks the per-frame driver to go to place `index` (the first place for an index outside the
// list). Nothing happens, and false is returned, while the list is empty.
bool RequestTeleportTo(std::int32_t index) noexcept;

// ---- the game's main thread

// The per-frame driver's step: serves the requests above.
void ServeTeleportListRequests() noexcept;

// A copy of place `index`; false for an index outside the list, or when there is no memory for the copy.
bool TeleportPlaceAt(std::int32_t index, TeleportLocation& place) noexcept;

// (Re)reads the file into the list. A missing file is first written with the built-in places; a file that exists
// but cannot be read is left alone, and so is the list. Malformed records are skipped (the player is told once).
void LoadTeleportList() noexcept;
// Writes the built-in places into a new file; a file that exists already is never touched. False when nothing
// was written.
bool WriteDefaultTeleportList() noexcept;
// Appends the main player's position under the current area's name. False when there is no player, region or
// permission to teleport, or the file cannot be written.
bool AppendCurrentLocationToTeleportList() noexcept;
// The game lets the main player teleport now.
bool IsPersonalTeleportAllowed();
// Writes "./KelvaneLocations_Char.txt": player name, difficulty and game mode, one line each.
void WriteCharacterInfoFile() noexcept;

// ---- the file format, without the game

inline constexpr char kTeleportListPath[] = "./Kelvane_TeleportList.txt";
inline constexpr char kCharacterInfoPath[] = "./KelvaneLocations_Char.txt";

// The places of a file's text, in order. Fields are separated by ',' and line ends, blank fields skipped, and
// taken four at a time: name, x, y, z. A coordinate that is not a plain number within the range the teleport
// takes makes its record malformed: the record is dropped (counted in `malformed`) and reading goes on at the
// next line, or with the bad field as a new name when it begins its line. An unfinished last record is dropped.
std::list<TeleportLocation> ParseTeleportList(std::string_view text, std::size_t& malformed);

// One line of the file, UTF-8, with its line end: the name with ',' as '_' and line breaks left out (a blank name
// becomes `fallbackName`), then the coordinates with two decimals.
std::string FormatTeleportLine(std::wstring_view name, std::wstring_view fallbackName, float x, float y, float z);
