// Load-time binding of the whole table against the stand-in game's modules, as the DLL does it (the module
// handle fetched again for every name), against the exact lookups alone, as they were before names missing from
// the game were looked for by the game's own declaration, and against the same lookups with each module's handle
// fetched once. In the stand-in, eleven names bind by the game's declaration; with every name exact, only a pass
// over the table that finds nothing missing is added to the exact lookups.
// Usage: bench_binding_bench [folder holding Engine.dll and Game.dll]   (default: the build tree's standin\x64)
#include "hostapi/host_functions.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

volatile std::uintptr_t g_sink;

template <class F>
double MicrosPerRun(F&& f, int runs) {
    for (int i = 0; i < runs / 10 + 1; ++i) f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / runs;
}

void* g_scratch[512];

// The exact lookups as the load-time binding made them before: every name with the handle fetched again, each
// result stored.
void BindExactNamesAsBefore() {
    std::size_t i = 0;
    for (auto table : {host::HostFunctionTable(), host::HostGlobalTable()}) {
        for (const host::HostBinding& b : table) {
            const HMODULE module = GetModuleHandleW(b.module);
            void* found = module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, b.decoratedName));
            g_scratch[i++ % 512] = found;
        }
    }
}

// With every name exact: the same lookups, then the pass that looks for a name left null (every slot of the table
// is filled here, so it finds none).
void BindEveryNameExact() {
    BindExactNamesAsBefore();
    host::BindMissingHostFunctions();
}

void BindWithCachedHandles() {
    const HMODULE engine = GetModuleHandleW(L"engine.dll");
    const HMODULE game = GetModuleHandleW(L"game.dll");
    std::uintptr_t sum = 0;
    for (auto table : {host::HostFunctionTable(), host::HostGlobalTable()}) {
        for (const host::HostBinding& b : table) {
            const HMODULE module = b.module[0] == L'e' ? engine : game;
            sum += reinterpret_cast<std::uintptr_t>(GetProcAddress(module, b.decoratedName));
        }
    }
    g_sink = sum;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
    } else {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        folder = self;
        folder = folder.substr(0, folder.find_last_of('\\'));  // this program's folder, in the build tree
        folder = folder.substr(0, folder.find_last_of('\\')) + "\\standin\\x64";
    }
    SetDllDirectoryA(folder.c_str());
    if (LoadLibraryA((folder + "\\Engine.dll").c_str()) == nullptr ||
        LoadLibraryA((folder + "\\Game.dll").c_str()) == nullptr) {
        std::fprintf(stderr, "cannot load the game's modules from %s (error %lu)\n", folder.c_str(), GetLastError());
        return 1;
    }
    host::BindHostFunctions();
    const std::size_t functions = host::HostFunctionTable().size(), variables = host::HostGlobalTable().size();
    const std::size_t names = functions + variables;
    const std::size_t unbound = host::ListUnboundHostFunctions().size();
    std::size_t byDeclaration = 0;
    for (const host::HostBinding& b : host::HostFunctionTable())
        byDeclaration += host::OutcomeOf(b).by == host::BoundBy::GameDeclaration ? 1 : 0;
    if (unbound != 0 || byDeclaration == 0) {
        std::fprintf(stderr, "expected every name bound, some by the game's declaration: %zu unbound, %zu by it\n",
                     unbound, byDeclaration);
        return 1;
    }

    // Rounds taken in turn, the least of each kept: a busy machine slows some rounds, never speeds one up.
    void (*const ways[])() = {BindExactNamesAsBefore, BindEveryNameExact, [] { host::BindHostFunctions(); },
                              BindWithCachedHandles, host::BindMissingHostFunctions};
    double least[std::size(ways)];
    std::fill(std::begin(least), std::end(least), 1e30);
    for (int round = 0; round < 15; ++round)
        for (std::size_t w = 0; w < std::size(ways); ++w) least[w] = std::min(least[w], MicrosPerRun(ways[w], 200));
    const double asBefore = least[0];
    const double everyExact = least[1];
    const double perName = least[2];
    const double cached = least[3];
    const double passAlone = least[4];
    std::printf("binding the game's %zu functions and %zu variables by name (%zu unbound, %zu by the game's "
                "declaration): %.1f us per table, %.3f us per name\n",
                functions, variables, unbound, byDeclaration, perName, perName / names);
    std::printf("baseline, the exact lookups alone: %.1f us per table; ratio %.2f (%.1f us for each name bound by "
                "the game's declaration)\n",
                asBefore, perName / asBefore, (perName - asBefore) / byDeclaration);
    std::printf("every name exact: %.1f us per table; against the exact lookups alone, ratio %.3f (the pass that "
                "finds nothing missing: %.2f us)\n",
                everyExact, everyExact / asBefore, passAlone);
    std::printf("baseline, one handle per module: %.1f us per table; ratio %.2f\n", cached, perName / cached);
    return 0;
}
