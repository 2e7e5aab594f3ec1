// Seconds from the performance counter, and the time of one call of a small function, for the benchmarks.
#pragma once

#include <windows.h>

#include <algorithm>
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

// Milliseconds per pass of `f`, over `passes` passes after one to warm up.
template <class F>
double MillisPerPass(F&& f, int passes) {
    f();
    const double start = Now();
    for (int i = 0; i < passes; ++i) f();
    return (Now() - start) * 1000.0 / passes;
}

// The best of a few rounds of each, taken in turn, so that a busy machine weighs on both alike.
template <class A, class B>
void BestOfEach(A&& a, B&& b, int passes, double& bestA, double& bestB) {
    bestA = bestB = 1e300;
    for (int round = 0; round < 5; ++round) {
        bestA = std::min(bestA, MillisPerPass(a, passes));
        bestB = std::min(bestB, MillisPerPass(b, passes));
    }
}
