// Entry point of Kelvane.dll. The outside loader brings the library into the game process, where the
// game's modules are already loaded; start-up runs here, on the loading thread.
#include <windows.h>

#include "startup/startup.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            OwnModuleHandle = module;
            // A reference only on modules the game has loaded: a bare name must never load a DLL
            // from the search path.
            if (!GetModuleHandleExW(0, L"Engine.dll", &EngineModule)) EngineModule = nullptr;
            if (!GetModuleHandleExW(0, L"Game.dll", &GameModule)) GameModule = nullptr;
            InitializeOnAttach();
            return TRUE;
        case DLL_PROCESS_DETACH:
            // At process exit the other threads are already gone, possibly holding locks that unloading
            // would wait on; the modules go with the process anyway.
            if (reserved != nullptr) return TRUE;
            if (EngineModule) FreeLibrary(EngineModule);
            if (GameModule) FreeLibrary(GameModule);
            return TRUE;
        default:
            return TRUE;
    }
}
