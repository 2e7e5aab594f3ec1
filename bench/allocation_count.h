// The heap allocations of a benchmark program: every operator new of the process, and every block of the game's heap
// that it takes through CountingMalloc (hostapi::SetGameAllocator). Include in one file of the program only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> AllocationCount{0};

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
