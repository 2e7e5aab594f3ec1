// Game.dll's own code calling an exported function of its module at its entry, as the game's code calls it, so
// that whatever hook lies there runs.
#pragma once
#include <windows.h>

#include <atomic>

// The entry of `decoratedName`, looked up once into `cache`. No function-local static: its guard would take memory
// from a runtime that frees it elsewhere.
template <class Fn>
Fn GameEntry(std::atomic<FARPROC>& cache, const char* decoratedName) {
    FARPROC entry = cache.load(std::memory_order_relaxed);
    if (entry == nullptr) {
        entry = GetProcAddress(GetModuleHandleW(L"game.dll"), decoratedName);
        cache.store(entry, std::memory_order_relaxed);
    }
    return reinterpret_cast<Fn>(entry);
}
