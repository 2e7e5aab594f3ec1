// Writing one value into "./Kelvane.ini" so that the player's file is never cut and never replaced by a copy of
// another game's: two games in one folder may write it at once, a game may end in the middle of a write, and the
// file may be a link to a profile kept elsewhere.
//
// Files beside the settings file (beside the file a symbolic link names):
//   "<name>.lock"                     taken by one writer at a time, across processes; it stays, empty
//   "<name>.<pid>.<count>.tmp"        one write's copy, which then takes the file's place; a killed game's copy is
//                                     removed by the next write or start, never read as settings
//   "<name>.<pid>.<count>.<crc>.new"  a file with more than one name (a hard link) is rewritten in place: its whole
//                                     new text waits here, named with its checksum, until it is; the next write or
//                                     start finishes a write cut short, while the file still has several names
// No other file beside it is ever read or removed: a "<name>.new" or "<name>.tmp" is an installer's or an editor's.
// A folder that takes no new files gets the profile writer's own write in place, with nothing kept aside.
#pragma once

#include <cstdint>
#include <span>

// How long a write from the settings window waits for another game's write to end before it gives up.
inline constexpr uint32_t kSettingsLockWaitMs = 2000;

struct ProfileValue {
    const char* key;
    const char* value;
};

// Writes [section] key=value with the profile writer, all the values under one hold of the lock. False when nothing
// was written: GetLastError says why (ERROR_TIMEOUT when another writer kept the file past `waitMs`, which is also
// said on the debug output unless `waitMs` is 0). Any thread; inside the entry point (the loader lock held), wait 0.
bool WriteProfileValues(const char* path, const char* section, std::span<const ProfileValue> values,
                        uint32_t waitMs = kSettingsLockWaitMs) noexcept;
bool WriteProfileValue(const char* path, const char* section, const char* key, const char* value) noexcept;

// Start-up, before the file is read: finishes or removes what a game that ended while writing left beside it. Takes
// the lock only when there is something to do and only when it is free at once (start-up holds the loader lock);
// otherwise the next write does it. What could not be done is said. Start-up's steps let std::bad_alloc through to
// end it.
void TidySettingsFile(const char* path);

// Start-up: says on the debug output and the console why every setting has its default, when the file is missing,
// cannot be read, or holds no section that the profile reader could make out of text it does not take whole.
void ReportUnusableSettingsFile(const char* path);
