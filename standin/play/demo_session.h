// The demo's play session (Ashvale.exe --demo).
#pragma once
#include <windows.h>

// Plays the session and prints what happened; saves the overlay's and the settings window's pictures. 0 when every
// step went as it should.
int Standin_DemoSession(HMODULE kelvane, const wchar_t* overlayPicture, const wchar_t* settingsPicture);
