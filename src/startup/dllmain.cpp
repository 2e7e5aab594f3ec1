// Entry point of Kelvane.dll. The outside loader brings the library into the game process.
#include <windows.h>

#include "startup/binding_report.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) startup::ReportHostBindings();
    return TRUE;
}
