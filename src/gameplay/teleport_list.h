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
// but cannot be read, or whose text is not understood, is left alone, and so is the list. Malformed records are
// skipped (the player is told once); places beyond the most a list holds are not read.
void LoadTeleportList() noexcept;
// Writes the built-in places into a new file; a file that exists already is never touched. False when nothing
// was written.
bool WriteDefaultTeleportList() noexcept;
// Appends the main player's position under the current area's name, in the file's own encoding. False when there
// is no player, region or permission to teleport, or when the file cannot be read whole, its text is not
// understood, it holds the most places a list may, or it cannot be written.
bool AppendCurrentLocationToTeleportList() noexcept;
// The game lets the main player teleport now.
bool IsPersonalTeleportAllowed();
// Writes "./KelvaneLocations_Char.txt": player name, difficulty and game mode, one line each.
void WriteCharacterInfoFile() noexcept;

// ---- the file format, without the game

inline constexpr char kTeleportListPath[] = "./Kelvane_TeleportList.txt";
inline constexpr char kCharacterInfoPath[] = "./KelvaneLocations_Char.txt";

// The most places a list holds: a player's list of places is a drop-down list, not a database. The places after
// them in the file are not read, and "Save Pos." adds none to a full list.
inline constexpr std::size_t kMaxTeleportPlaces = 10000;

// How the file's text is stored: UTF-8 (a byte-order mark or none; a name that is not UTF-8 reads byte for byte),
// or UTF-16 of either byte order, told by its byte-order mark.
enum class TeleportListEncoding : std::uint8_t { Utf8, Utf16Le, Utf16Be };

// A file read: its places in order, and what an append needs to know.
struct TeleportListFile {
    std::list<TeleportLocation> places;
    std::size_t malformed = 0;  // records dropped
    TeleportListEncoding encoding = TeleportListEncoding::Utf8;
    bool understood = true;     // false: not text in an encoding that is read (NUL characters, half a UTF-16
                                // unit); then nothing of it is taken
    bool truncated = false;     // places beyond kMaxTeleportPlaces were left unread
    bool endsWithLineEnd = true;
};

// Reads a file's bytes as they come, in pieces of any size. Fields are separated by ',' and line ends, blank fields
// skipped, and taken four at a time: name, x, y, z. A coordinate that is not a plain number within the range the
// teleport takes makes its record malformed: the record is dropped and reading goes on at the next line, or with
// the bad field as a new name when it begins its line. An unfinished last record is dropped.
class TeleportListReader {
public:
    // False once no more bytes are wanted: the list is full, or the text is not understood.
    bool feed(std::string_view bytes);
    // The end of the file: the last line, even without its line end.
    TeleportListFile& finish();

private:
    bool wanted() const { return file_.understood && !file_.truncated; }
    void start();
    void takeUtf16();
    void take(std::string_view text);
    void line(std::string_view text);

    TeleportListFile file_;
    bool started_ = false;
    std::string carry_;    // bytes of a UTF-16 unit or pair not complete yet
    std::string pending_;  // the unfinished last line
    TeleportLocation place_;
    int taken_ = 0;        // fields of the current record
};

// A whole file's bytes, read.
TeleportListFile ParseTeleportList(std::string_view bytes);

// One line of the file, UTF-8, with its line end: the name with ',' as '_' and line breaks left out (a blank name
// becomes `fallbackName`), then the coordinates with two decimals.
std::string FormatTeleportLine(std::wstring_view name, std::wstring_view fallbackName, float x, float y, float z);
