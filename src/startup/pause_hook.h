// The game's pause test, replaced: the hotkey thread is suspended while the engine idles and resumed after.
#pragma once

#include <atomic>

// We suspended the hotkey thread and have not resumed it yet.
extern std::atomic<bool> HotkeyThreadSuspended;

bool Hook_IsGameTimePaused() noexcept;
