// What Ashvale.exe set up before its scenarios run.
#pragma once
#include <windows.h>

#include <string>

struct AshvaleProcess {
    HWND window = nullptr;           // class and title "Ashvale"
    void* mainAppObject = nullptr;   // the game's application object
    HMODULE kelvane = nullptr;       // Kelvane.dll, loaded from the game's folder
    std::wstring kelvanePath;
    double kelvaneLoadMs = 0;        // how long its loading (its whole start-up) held the loading thread
};

const AshvaleProcess& Ashvale();
