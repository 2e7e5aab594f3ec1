// Our one thread: it waits for the game window, then polls the hotkeys while that window is active.
//   Shift + VK_F1   shows or hides the info boxes (InfoBoxVisible)
//   Ctrl + VK_F1    shows or hides the game's HUD (HudVisible)
//   Ctrl + VK_F5    opens the settings window, whose loop then runs on this thread until it closes
// VK_F1 and VK_F5 are the settings ConfiguratorVK_F1 and ConfiguratorVK_F5.
#pragma once

#include <windows.h>

// Null until the thread is started; never closed.
extern HANDLE HotkeyThreadHandle;

// Starts the thread, away from processor 0 when the machine has more than two hardware threads. `parameter` is
// handed to the thread, which ignores it.
void StartHotkeyThread(void* parameter);

DWORD WINAPI HotkeyThreadProc(LPVOID parameter);

// Polls forever.
[[noreturn]] void PollHotkeys();

// One pass of PollHotkeys, its pauses included.
void PollHotkeysOnce();

// The game's main window is active. False while the application object or its window is not known yet (start-up
// may have stopped before finding them and left the thread running).
bool IsMainWindowActive() noexcept;
