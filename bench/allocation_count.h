// The heap allocations of a benchmark's measuring thread: every operator new, and every block of the game's heap that
// it takes through CountingMalloc (hostapi::SetGameAllocator). Each thread counts its own: what a frame hands to
// another thread (the teleport list's file, read aside from the frames) is no allocation of the frame's, and would
// otherwise be counted whenever that work happens to run during a measurement. Include in one file of the program
// only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline thread_local std::atomic<long long> AllocationCount{0};

void* operator new(std::size_t n) {
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

inline void* CountingMalloc(std::size_t n) {
    AllocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
