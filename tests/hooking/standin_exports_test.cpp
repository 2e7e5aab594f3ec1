// Every function the stand-in game's modules export (their entry stubs come from the MSVC-target compiler) takes a
// hook, all in one transaction, as start-up attaches them.
#if defined(KELVANE_STANDIN_GAME_DLL) && defined(KELVANE_STANDIN_ENGINE_DLL)

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "hooking/detours.h"

namespace {

struct Export {
    std::string name;
    uint8_t* entry;
    void* pointer;
};

bool Executable(const void* p) {
    MEMORY_BASIC_INFORMATION mbi;
    return VirtualQuery(p, &mbi, sizeof mbi) != 0 && mbi.State == MEM_COMMIT &&
           (mbi.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY));
}

// Functions exported by name; data exports and forwarders are left out.
std::vector<Export> FunctionExports(HMODULE module) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS64*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
    auto* ordinals = reinterpret_cast<WORD*>(base + exports->AddressOfNameOrdinals);
    auto* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
    std::vector<Export> out;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const DWORD rva = functions[ordinals[i]];
        if (rva >= dir.VirtualAddress && rva < dir.VirtualAddress + dir.Size) continue;
        uint8_t* entry = base + rva;
        if (!Executable(entry)) continue;
        out.push_back({reinterpret_cast<const char*>(base + names[i]), entry, entry});
    }
    return out;
}

}  // namespace

TEST(HookingStandIn, EveryExportedFunctionOfGameAndEngineTakesAHook) {
    std::vector<Export> all;
    for (const char* path : {KELVANE_STANDIN_GAME_DLL, KELVANE_STANDIN_ENGINE_DLL}) {
        // Mapped only: no entry point runs and no import is bound, so nothing of the game starts.
        HMODULE module = LoadLibraryExA(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr) << path << ": " << GetLastError();
        const auto exports = FunctionExports(module);
        EXPECT_GT(exports.size(), 10u) << path;
        all.insert(all.end(), exports.begin(), exports.end());
    }

    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    for (Export& e : all) {
        const LONG error = DetourAttach(&e.pointer, reinterpret_cast<void*>(&Executable));
        ASSERT_EQ(error, NO_ERROR) << e.name;
    }
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    for (const Export& e : all) {
        EXPECT_EQ(e.entry[0], 0xE9) << e.name;
        EXPECT_NE(e.pointer, static_cast<void*>(e.entry)) << e.name;
    }
}

#endif
