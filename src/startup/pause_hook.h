// The game's pause test, replaced: the hotkey thread is suspended while the engine idles and resumed after.
#pragma once

#include <atomic>
#include <cstdint>

// Where the hotkey thread stands for the pause test. Each change is decided by one compare-exchange, so that game
// threads calling the pause test at once never suspend it twice nor resume it halfway through a suspension.
enum class HotkeyPause : std::uint8_t {
    Starting,    // its first pass has not ended yet: it is not suspended
    Running,
    Suspending,  // a game thread is suspending it
    Suspended,   // we suspended it and have not resumed it
    Resuming,    // a game thread is resuming it
    Held,        // it holds off suspension while the settings window is open on it
};
extern std::atomic<HotkeyPause> HotkeyThreadPause;

// Called by the hotkey thread when its first pass has ended: from then on the pause test may suspend it.
void AllowHotkeyThreadPause() noexcept;

// The hotkey thread holds off suspension for its lifetime (the settings window is open on it). A suspension that a
// game thread has already begun ends first: the thread waits until it is resumed. Setting ConfiguratorOpenFlag alone
// would leave a game thread that read the flag just before free to suspend the thread as it builds the window.
class HotkeyPauseHold {
public:
    HotkeyPauseHold() noexcept;
    ~HotkeyPauseHold();
    HotkeyPauseHold(const HotkeyPauseHold&) = delete;
    HotkeyPauseHold& operator=(const HotkeyPauseHold&) = delete;

private:
    bool held_ = false;  // false during the first pass, when nothing may suspend the thread anyway
};

bool Hook_IsGameTimePaused() noexcept;
