// GetEngine (the variable's address kept by the binding table, its value read at each call) against the lookup
// of the variable at every call (GetModuleHandleW + GetProcAddress, then the read), in the same run.
// Needs the stand-in's Engine.dll: bench_host_globals_bench.exe <folder holding Engine.dll and ashcrt.dll>
// Prints nanoseconds per call and the ratio to the baseline (below 1: ours is faster).
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"

namespace {

constexpr const char* kEngineVariable = "?gEngine@GAME@@3PEAVEngine@1@EA";
void* volatile g_sink;

__attribute__((noinline)) GAME::Engine* LookupEveryCall() {
    return *reinterpret_cast<GAME::Engine**>(GetProcAddress(GetModuleHandleW(L"engine.dll"), kEngineVariable));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder with the stand-in's Engine.dll>\n", argv[0]);
        return 2;
    }
    SetDllDirectoryA(argv[1]);
    if (LoadLibraryA("Engine.dll") == nullptr) {
        std::fprintf(stderr, "cannot load Engine.dll from %s\n", argv[1]);
        return 2;
    }
    // Engine.dll came after the binders ran: bind the variable as they would have.
    host::gEngine = reinterpret_cast<GAME::Engine**>(GetProcAddress(GetModuleHandleW(L"engine.dll"), kEngineVariable));
    if (host::gEngine == nullptr || GetEngine() != LookupEveryCall()) return 1;

    const int n = 2000000;
    const double baseline = NanosecondsPerCall([] { g_sink = LookupEveryCall(); }, n);
    const double ours = NanosecondsPerCall([] { g_sink = GetEngine(); }, n);
    std::printf("GetEngine: lookup every call %.2f ns, kept address %.2f ns, ratio %.4f\n", baseline, ours,
                ours / baseline);
    return 0;
}
