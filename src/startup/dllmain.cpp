// Entry point of Kelvane.dll. The outside loader brings the library into the game process.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
