// Seconds from the performance counter, and the time of one call of a small function, for the benchmarks.
#pragma once

#include <windows.h>

#include <chrono>

inline double Now() {
    static const double perSecond = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / perSecond;
}

// Nanoseconds per call of `f`, over `calls` calls in a row after a tenth as many to warm caches and branches.
template <class F>
double NanosecondsPerCall(F&& f, int calls) {
    for (int i = 0; i < calls / 10; ++i) f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}
