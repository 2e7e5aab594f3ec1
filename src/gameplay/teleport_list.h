// The player's list of named places for the quick teleport, kept in "./Kelvane_TeleportList.txt": the loader,
// the built-in places written when the file is missing, the append of the current position ("Save Pos."), and
// the character information file "./KelvaneLocations_Char.txt" written when a game is entered.
//
// Threads: the file is read and written off the game's frame, by one piece of work at a time on a thread of the
// system's pool, so that a large file never holds the game up. The per-frame driver hands each request over at its
// next frame, with what only the game's main thread may ask the game (the player's position, the built-in places of
// a missing file); the work then swaps the new list in. Whoever reads `TeleportList` holds a `TeleportListGuard`,
// and so does the work while it swaps.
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

// Requests that the per-frame driver serves at its next frame (bits). The first frame loads the list, so it stands
// before the settings window first opens.
enum TeleportListRequest : std::uint32_t {
    kLoadTeleportList = 1,
    kSaveCurrentPosition = 2,  // "Save Pos.": append, reload and select the new place
};
// The bits of the requests not handed over yet (low 32 bits) and the number of requests made (high 32 bits), in one
// word, so that the frame takes every request counted with the count. Set directly only before the first frame.
extern std::atomic<std::uint64_t> TeleportListRequests;
// Each returns the request's number, for TeleportListLoaded.
std::uint32_t RequestTeleportListLoad() noexcept;
std::uint32_t RequestSaveCurrentPosition() noexcept;
// Whether the list has been read anew (and, after "Save Pos.", the place saved) since request `ticket`.
bool TeleportListLoaded(std::uint32_t ticket) noexcept;

// "Teleport to": asks the per-frame driver to go to place `index` (the first place for an index outside the
// list). Nothing happens, and false is returned, while the list is empty.
bool RequestTeleportTo(std::int32_t index) noexcept;

// ---- the game's main thread

// The per-frame driver's step: hands the requests above to the file's work, once the work before is done. Costs
// the frame a load of two flags while there is nothing to do.
//
// The work (re)reads the file into the list. A missing file is first written with the built-in places; a file that
// exists but cannot be read is left alone, and so is the list. Malformed records and damaged lines are skipped, and
// the player told once for each state of the file; what lies beyond the most a list holds is not read. "Save Pos."
// first appends the main player's position under the current area's name, in the file's own encoding, after the
// file's last text (over a tail of NUL bytes); nothing when there is no player, region or permission to teleport, or
// when the file cannot be read, holds the most a list may, or cannot be written.
void ServeTeleportListRequests() noexcept;

// A copy of place `index`; false for an index outside the list, or when there is no memory for the copy.
bool TeleportPlaceAt(std::int32_t index, TeleportLocation& place) noexcept;

// Writes the built-in places into a new file; a file that exists already is never touched. False when nothing
// was written.
bool WriteDefaultTeleportList() noexcept;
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
// The most bytes read of a file, and of one line of its text: no line that Kelvane writes is as long (a name is
// cut at kMaxTeleportNameUnits). A longer line is skipped without being kept.
inline constexpr std::uint64_t kMaxTeleportListBytes = std::uint64_t{16} << 20;
inline constexpr std::size_t kMaxTeleportLineBytes = 4096;
inline constexpr std::size_t kMaxTeleportNameUnits = 1024;

// How the file's text is stored: UTF-8 (a byte-order mark or none; a name that is not UTF-8 reads byte for byte),
// or UTF-16 of either byte order, told by its byte-order mark.
enum class TeleportListEncoding : std::uint8_t { Utf8, Utf16Le, Utf16Be };

// A file read: its places in order, what was skipped, and what an append needs to know.
struct TeleportListFile {
    std::list<TeleportLocation> places;
    std::size_t malformed = 0;  // records dropped: a coordinate that is no number, or a record cut by a skipped line
    std::size_t nulLines = 0;   // lines skipped for the NUL characters inside them
    std::size_t longLines = 0;  // lines skipped for being longer than kMaxTeleportLineBytes
    TeleportListEncoding encoding = TeleportListEncoding::Utf8;
    bool truncated = false;     // places beyond kMaxTeleportPlaces, or bytes beyond kMaxTeleportListBytes, unread
    std::uint64_t size = 0;     // bytes read
    std::uint64_t textEnd = 0;  // where the text ends; after it only NUL characters (a crash's zero-filled tail) or
                                // half a UTF-16 unit
    bool endsWithLineEnd = true;  // the text ends with a line end, or there is none
};

// Reads a file's bytes as they come, in pieces of any size. Fields are separated by ',' and line ends, blank fields
// skipped, and taken four at a time: name, x, y, z. A coordinate that is not a plain number within the range the
// teleport takes makes its record malformed: the record is dropped and reading goes on at the next line, or with
// the bad field as a new name when it begins its line. A line with a NUL character inside it, or longer than a
// place can be, is skipped; NUL characters at the end of the file are no text. An unfinished last record is dropped.
class TeleportListReader {
public:
    // False once no more bytes are wanted: the list or its bytes are at their most.
    bool feed(std::string_view bytes);
    // The end of the file: the last line, even without its line end.
    TeleportListFile& finish();

private:
    enum class Skip : std::uint8_t { None, Nul, Long };
    bool wanted() const { return !file_.truncated; }
    void start();
    void takeUtf16();
    void take(std::string_view text);
    void add(std::string_view piece);
    void endLine(bool lastOfFile);
    void fields(std::string_view line);
    void dropRecord();

    TeleportListFile file_;
    bool started_ = false;
    std::uint64_t textBytes_ = 0;  // 1 + the offset of the last byte that is not zero; 0 for none
    std::string carry_;            // bytes of a UTF-16 unit or pair not complete yet
    std::string line_;             // the text of the line being read, but for its last NUL characters
    std::size_t lineNuls_ = 0;     // NUL characters after line_ so far
    Skip skip_ = Skip::None;
    char last_ = '\n';             // the last character read that is not NUL
    TeleportLocation place_;
    int taken_ = 0;                // fields of the current record
};

// One line of the file, UTF-8, with its line end: the name with ',' as '_' and line breaks left out (a blank name
// becomes `fallbackName`), cut to kMaxTeleportNameUnits, then the coordinates with two decimals.
std::string FormatTeleportLine(std::wstring_view name, std::wstring_view fallbackName, float x, float y, float z);
