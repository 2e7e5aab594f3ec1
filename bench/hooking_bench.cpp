// Cost of our inline hooks: a hooked call against a direct call, a pass-through entry (every argument register and
// stack argument kept) against a C++ replacement that calls on through the trampoline, and committing 100 hooks in
// one transaction against the bare entry writes that any commit must do.
//   bench_hooking_bench [--quick]
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hooking/detours.h"
#include "hooking/pass_through.h"
#include "bench_clock.h"

namespace {

using Fn = int64_t (*)(int64_t);

// The same small function as the game compiles it: frame, work, unwind.
const uint8_t kBody[] = {0x48, 0x83, 0xEC, 0x28, 0x48, 0x8D, 0x41, 0x05, 0x48, 0x83, 0xC4, 0x28, 0xC3};


// Executable memory, preferably at `hint` so the targets lie in regions more than 2 GB apart as the game's modules do.
uint8_t* CodeAt(uintptr_t hint, size_t size) {
    void* p = VirtualAlloc(reinterpret_cast<void*>(hint), size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
    if (p == nullptr) p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
    return static_cast<uint8_t*>(p);
}

Fn volatile g_trampoline;
int64_t Replacing(int64_t x) { return x + 5; }
int64_t PassingThrough(int64_t x) { return g_trampoline(x); }

// The pass-through entries' game function, rewritten to its trampoline by the attach; steps that do nothing, as
// the cheapest work before and after.
Fn g_passThroughGame;
Fn g_passThroughGameWithSteps;
void NoWork(const PassThroughCall&) noexcept {}

}  // namespace

KV_PASS_THROUGH_HOOK(Bench_PassThrough, g_passThroughGame, nullptr, nullptr);
KV_PASS_THROUGH_HOOK(Bench_PassThroughWithSteps, g_passThroughGameWithSteps, &NoWork, &NoWork);

namespace {

// Calls through a pointer read each time, as the game calls through its own pointers and call sites.
double NanosecondsPerCall(Fn volatile& fn, long calls) {
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        int64_t sum = 0;
        const double t0 = Now();
        for (long i = 0; i < calls; ++i) sum += fn(i);
        const double t = Now() - t0;
        if (sum == 42) std::puts("");  // keeps the loop
        best = std::min(best, t);
    }
    return best * 1e9 / static_cast<double>(calls);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long calls = quick ? 2'000'000 : 50'000'000;

    // --- call overhead
    uint8_t* arena = CodeAt(0, 0x1000);
    uint8_t* direct = arena;
    uint8_t* replaced = arena + 0x40;
    uint8_t* passed = arena + 0x80;
    uint8_t* thunked = arena + 0xC0;
    uint8_t* thunkedWithSteps = arena + 0x100;
    for (uint8_t* at : {direct, replaced, passed, thunked, thunkedWithSteps}) std::memcpy(at, kBody, sizeof kBody);
    void* pReplaced = replaced;
    void* pPassed = passed;
    g_passThroughGame = reinterpret_cast<Fn>(thunked);
    g_passThroughGameWithSteps = reinterpret_cast<Fn>(thunkedWithSteps);
    if (DetourTransactionBegin() != NO_ERROR ||
        DetourAttach(&pReplaced, reinterpret_cast<void*>(&Replacing)) != NO_ERROR ||
        DetourAttach(&pPassed, reinterpret_cast<void*>(&PassingThrough)) != NO_ERROR ||
        DetourAttach(reinterpret_cast<void**>(&g_passThroughGame), reinterpret_cast<void*>(&Bench_PassThrough)) !=
            NO_ERROR ||
        DetourAttach(reinterpret_cast<void**>(&g_passThroughGameWithSteps),
                     reinterpret_cast<void*>(&Bench_PassThroughWithSteps)) != NO_ERROR ||
        DetourTransactionCommit() != NO_ERROR) {
        std::puts("hooking failed");
        return 1;
    }
    g_trampoline = reinterpret_cast<Fn>(pPassed);

    Fn volatile fDirect = reinterpret_cast<Fn>(direct);
    Fn volatile fReplaced = reinterpret_cast<Fn>(replaced);
    Fn volatile fPassed = reinterpret_cast<Fn>(passed);
    Fn volatile fThunked = reinterpret_cast<Fn>(thunked);
    Fn volatile fThunkedWithSteps = reinterpret_cast<Fn>(thunkedWithSteps);
    if (fReplaced(1) != 6 || fPassed(1) != 6 || fDirect(1) != 6 || fThunked(1) != 6 || fThunkedWithSteps(1) != 6) {
        std::puts("wrong results");
        return 1;
    }
    const double nsDirect = NanosecondsPerCall(fDirect, calls);
    const double nsReplaced = NanosecondsPerCall(fReplaced, calls);
    const double nsPassed = NanosecondsPerCall(fPassed, calls);
    std::printf("call, direct                      %6.2f ns  1.00x\n", nsDirect);
    std::printf("call, hooked, replacing           %6.2f ns  %.2fx  (+%.2f ns)\n", nsReplaced, nsReplaced / nsDirect,
                nsReplaced - nsDirect);
    std::printf("call, hooked, through trampoline  %6.2f ns  %.2fx  (+%.2f ns)\n", nsPassed, nsPassed / nsDirect,
                nsPassed - nsDirect);
    const double nsThunked = NanosecondsPerCall(fThunked, calls);
    const double nsThunkedWithSteps = NanosecondsPerCall(fThunkedWithSteps, calls);
    std::printf("call, hooked, pass-through entry  %6.2f ns  %.2fx  (+%.2f ns); %.2fx the C++ replacement through "
                "the trampoline\n",
                nsThunked, nsThunked / nsDirect, nsThunked - nsDirect, nsThunked / nsPassed);
    std::printf("  with two empty steps            %6.2f ns  %.2fx  (+%.2f ns); %.2fx the C++ replacement through "
                "the trampoline\n",
                nsThunkedWithSteps, nsThunkedWithSteps / nsDirect, nsThunkedWithSteps - nsDirect,
                nsThunkedWithSteps / nsPassed);

    // --- committing 100 hooks, targets spread over three regions more than 2 GB apart
    constexpr int kHooks = 100;
    const int rounds = quick ? 3 : 9;
    std::vector<double> commits, bare;
    for (int round = 0; round < rounds; ++round) {
        uint8_t* regions[3];
        for (int r = 0; r < 3; ++r)
            regions[r] = CodeAt(0x200000000ull + static_cast<uintptr_t>(r) * 0x100000000ull * 3 +
                                    static_cast<uintptr_t>(round) * 0x1000000ull,
                                0x10000);
        std::vector<void*> pointers(kHooks);
        for (int i = 0; i < kHooks; ++i) {
            uint8_t* at = regions[i % 3] + (i / 3) * 0x40;
            std::memcpy(at, kBody, sizeof kBody);
            pointers[i] = at;
        }
        const double t0 = Now();
        DetourTransactionBegin();
        DetourUpdateThread(GetCurrentThread());
        for (void*& p : pointers) DetourAttach(&p, reinterpret_cast<void*>(&Replacing));
        const LONG error = DetourTransactionCommit();
        commits.push_back(Now() - t0);
        if (error != NO_ERROR) {
            std::printf("commit failed: %ld\n", error);
            return 1;
        }

        // Baseline: only the entry writes any commit makes (unlock, write 5 bytes, relock, flush), on copies.
        uint8_t* copies = CodeAt(0, 0x2000);
        const double t1 = Now();
        for (int i = 0; i < kHooks; ++i) {
            uint8_t* at = copies + i * 0x40;
            DWORD old;
            VirtualProtect(at, 5, PAGE_EXECUTE_READWRITE, &old);
            std::memset(at, 0xE9, 5);
            VirtualProtect(at, 5, old, &old);
            FlushInstructionCache(GetCurrentProcess(), at, 5);
        }
        bare.push_back(Now() - t1);
        VirtualFree(copies, 0, MEM_RELEASE);
    }
    const double msCommit = Median(commits) * 1e3, msBare = Median(bare) * 1e3;
    std::printf("commit of %d hooks                %6.3f ms  %.2fx the bare entry writes (%.3f ms), %.3f of 20 ms\n",
                kHooks, msCommit, msCommit / msBare, msBare, msCommit / 20.0);
    return 0;
}
