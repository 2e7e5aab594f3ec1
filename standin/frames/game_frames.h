// The game's frames and keyboard as the stand-in drives them for Kelvane.
//
// Keys: unless the run has --real-keys, Kelvane's import of GetAsyncKeyState answers from a script, and its
// Sleep(50) on its own thread (the end of one hotkey pass) is the script's clock. Kelvane's SendInput,
// SwitchToThisWindow and SetForegroundWindow are journalled instead of reaching the desktop.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Call before Kelvane.dll is loaded: --hoverlook-dll puts a camera library beside the game;
// --unhookable-pause-test gives the game's pause test an entry that no hook can be laid on.
void Standin_PrepareKelvane(int argc, char** argv);
// Call on the main thread right after Kelvane.dll is loaded.
void Standin_ScriptKelvane(HMODULE kelvane, int argc, char** argv);

// Hotkey passes ended so far, and key reads answered by the script.
uint64_t Standin_HotkeyPasses();
uint64_t Standin_KeyReads();
// Holds `keys` for the next `passes` whole hotkey passes, then waits until they are over. False on time-out.
bool Standin_PressKeys(std::initializer_list<int> keys, int passes = 1);
// Holds `keys` for the next `passes` whole hotkey passes and returns at once (a pass that opens the settings window
// lasts until the window is closed); returns the number of passes after which they are let go.
uint64_t Standin_HoldKeys(std::initializer_list<int> keys, int passes = 1);
// The keys the game's own thread reads (the main thread's reads of Kelvane's GetAsyncKeyState), apart from the
// hotkey passes: `keys` held from now on (none: all let go), and `key` pressed since its last read (its low bit,
// which that read takes).
void Standin_HoldGameKeys(std::initializer_list<int> keys);
void Standin_PressGameKey(int key);
// Waits until `count` more passes have ended. False on time-out.
bool Standin_WaitHotkeyPasses(uint64_t count);

// The game's world for frames: a main player in a region, the window active.
void Standin_SetupFrames();
// One frame of `elapsedMs` through the game's own per-frame function, its HUD update, then its UI render pass.
void Standin_RunFrame(int elapsedMs);
// How often the game's own per-frame code ran.
uint64_t Standin_GameFrames();
// The frame object's HUD byte.
uint8_t Standin_HudByte();

