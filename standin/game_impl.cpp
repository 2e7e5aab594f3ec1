// Game.dll's behaviour behind the exported stubs (mingw).
#define STANDIN_GAME_BUILD
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "impl_api.h"
#include "objects/host_objects.h"
#include "overlay/session_standin.h"
#include "standin_objects.h"

extern "C" void** Standin_GameEngineGlobal();  // &GAME::gGameEngine (stubs_game.cpp)
extern "C" __declspec(dllimport) void* Standin_CreateEngine();

// The stand-in keeps its data and its players' files under one folder, the game root.
extern "C" unsigned long long Standin_BaseFolder(char* out, unsigned long long cap) {
    return Standin_BaseDataPath(out, cap);
}

// The folder a player's files go in; like snprintf, writes at most cap units and returns the full length.
extern "C" unsigned long long Standin_PlayerFolder(const char* name, unsigned long long n, bool user, bool cloud,
                                                   char* out, unsigned long long cap) {
    char base[MAX_PATH + 2];
    Standin_BaseFolder(base, sizeof base);
    const int len = snprintf(out, cap, "%ssave\\%s\\_%.*s%s\\", base, user ? "user" : "main", static_cast<int>(n), name,
                             cloud ? "\\cloud" : "");
    return len < 0 ? 0 : static_cast<unsigned long long>(len);
}

extern "C" __declspec(dllexport) void* Standin_SetupGame(HWND window) {
    void* engine = Standin_CreateEngine();
    void* gameEngine = VirtualAlloc(nullptr, kGameEngineSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    *Standin_GameEngineGlobal() = gameEngine;
    Standin_SetIllusions(nullptr, 0);  // the game engine starts with an empty collection of looks
    auto* app = static_cast<char*>(VirtualAlloc(nullptr, kMainAppSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    *reinterpret_cast<HWND*>(app + kMainAppWindowHandle) = window;
    Standin_SetupHostObjects(engine, gameEngine, app, window);
    return app;
}
