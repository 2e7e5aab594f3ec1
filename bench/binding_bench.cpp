// Load-time binding of the whole table against the stand-in game's modules, as the DLL does it (the module
// handle fetched again for every name) against the same lookups with each module's handle fetched once.
// Usage: bench_binding_bench [folder holding Engine.dll and Game.dll]   (default: the build tree's standin\x64)
#include "hostapi/host_functions.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

volatile std::uintptr_t g_sink;

// What the DLL's load-time initialisers do for each pointer: the module's handle, then the name's address.
void BindAsTheDllDoes() {
    for (auto table : {host::HostFunctionTable(), host::HostGlobalTable()}) {
        for (const host::HostBinding& b : table) {
            const HMODULE module = GetModuleHandleW(b.module);
            *b.slot = module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, b.decoratedName));
        }
    }
}

template <class F>
double MicrosPerRun(F&& f, int runs) {
    for (int i = 0; i < runs / 10 + 1; ++i) f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / runs;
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
    BindAsTheDllDoes();
    const std::size_t functions = host::HostFunctionTable().size(), variables = host::HostGlobalTable().size();
    const std::size_t names = functions + variables;
    const std::size_t unbound = host::ListUnboundHostFunctions().size();

    const int runs = 2000;
    const double perName = MicrosPerRun(BindAsTheDllDoes, runs);
    const double cached = MicrosPerRun(BindWithCachedHandles, runs);
    std::printf("binding the game's %zu functions and %zu variables by name (%zu unbound): %.1f us per table, %.3f us "
                "per name\n",
                functions, variables, unbound, perName, perName / names);
    std::printf("baseline, one handle per module: %.1f us per table; ratio %.2f\n", cached, perName / cached);
    return 0;
}
