// The player's list of named places for the quick teleport. The settings window selects one (TeleportIndex) and
// asks for the jump (TeleportRequestFlag); the per-frame driver carries it out.
#pragma once

#include <list>
#include <string>

struct TeleportLocation {
    std::wstring displayName;
    std::string name;
    std::string reserved;  // always empty
    float x = 0;
    float y = 0;
    float z = 0;
};

// In file order. Changed only while the settings window is open.
extern std::list<TeleportLocation> TeleportList;

// The game lets the main player teleport now.
bool IsPersonalTeleportAllowed();
