// The library's start-up inside the game process: the checks that this is the game, the settings, the
// pattern searches and code patches, and what they leave behind for the rest of the run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>

// Written once by start-up on the loading thread, read by the rest of the system afterwards.
extern HMODULE OwnModuleHandle;
extern HMODULE EngineModule;  // reference on the game's "Engine.dll"; null when it was not loaded
extern HMODULE GameModule;    // reference on the game's "Game.dll"; null when it was not loaded
extern uint32_t HostProcessId;    // this process, once it is known to be the game
extern HANDLE HostProcessHandle;  // this process's own handle
extern HWND HostWindow;           // the game's main window (class and title "Ashvale")
extern bool IsYear2021;   // true until start-up finds another year
extern bool IsHalloween;  // 31 October: set by start-up, decided again on the first frame of every session

// The game's process is this one: its id when the image of this process is "Ashvale.exe", else 0.
uint32_t FindHostProcessId();

// Runs the whole start-up once, from the entry point at process attach. Reports failure only through
// message boxes; a process that is not the game gets none.
void InitializeOnAttach() noexcept;

// The part of start-up that runs once the process is known to be the game: settings, hotkey thread, searches,
// patches, hooks. Nothing leaves it; running out of memory ends it like any other failure.
void StartInTheGame() noexcept;

// Pins this library in the process: once code of ours runs in the game (a thread of ours, a hook, a box), no
// unload may take the image away under it.
void KeepImageLoaded() noexcept;

// The date flags for the given local time: cleared year flag outside 2021, Halloween on 31 October.
void SetDateFlags(const std::tm& local);

// True when every game function of the binding table is bound and safe to replace where Kelvane replaces it;
// otherwise shows the first that is not, with their count.
bool CheckHostFunctionsBound();

// An error box with no owner, the error icon (or `style`) and an OK button, shown from a thread of its own that
// nobody waits on, so that the caller returns at once (the entry point, or a game thread that must not stop for
// the player). False when no thread could show it.
bool ShowErrorBoxAside(const wchar_t* caption, const wchar_t* text, UINT style = MB_ICONERROR | MB_OK) noexcept;

// The error box of start-up: caption "ERROR!", shown aside.
void ShowStartupError(const wchar_t* text) noexcept;

// One keyboard event for `key` (down, or up), with its scan code, as the keyboard would send it.
void SendKeyEvent(WORD key, bool up) noexcept;

// Looks the game window up anew by its class and title (the game may have made it again) and brings it to the
// front. Returns it, or null when there is none.
HWND BringGameWindowToFront() noexcept;
