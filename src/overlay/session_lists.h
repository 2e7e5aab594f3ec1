// The lists and labels that each session's first frame builds on the game's main thread and that the settings
// window (hotkey thread) shows: the affix choices, the monster classification names, the teleport labels, the
// game's folders; and the affix search terms that the settings window chooses and the drop notices compare.
//
// They are built aside and swapped in whole under a small reader/writer lock. Hold a reader only while copying
// or comparing, never across a message loop: the game's main thread waits for readers when a session starts.
#pragma once

#include <string>
#include <vector>

#include "hostapi/lock_hold.h"

// One entry of an affix choice list; the search term of a chosen affix has the same shape.
struct AffixChoice {
    std::wstring displayName;
    std::string tag;  // empty: the choice that switches the search off
};

struct SessionLists {
    // Sorted by display name, without repeats, the "off" choice first.
    std::vector<AffixChoice> prefixChoices;
    std::vector<AffixChoice> suffixChoices;
    // The chosen entries (`SearchPrefixIndex`, `SearchSuffixIndex`); an empty tag searches for nothing.
    AffixChoice searchPrefix;
    AffixChoice searchSuffix;
    // Common, Champion, Hero, Boss as the game's localisation names them.
    std::vector<std::wstring> monsterClassNames;
    std::wstring teleportLocationLabel;
    std::wstring quickTeleportListLabel;
    std::string baseFolder;     // GameEngine::GetBaseFolder
    std::string gameLogFolder;  // Engine::GetLogPath
};

// Shared access for as long as it lives.
class SessionListsReader : SharedHold {
public:
    SessionListsReader() noexcept;

    const SessionLists& operator*() const noexcept;
    const SessionLists* operator->() const noexcept;
};

// Exclusive access for as long as it lives (the settings window changing a search term).
class SessionListsWriter : ExclusiveHold {
public:
    SessionListsWriter() noexcept;

    SessionLists& operator*() const noexcept;
    SessionLists* operator->() const noexcept;
};

// Puts `built` in place of the current lists in one step; the old ones are freed after the lock is let go.
void PublishSessionLists(SessionLists&& built) noexcept;
