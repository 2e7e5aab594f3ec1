// Plans a hook on every function start that an x64 image lists in its .pdata, through the hooking layer just as
// start-up attaches one, and counts the functions it accepts and those it refuses, by reason. Nothing of the image is
// written: each function gets a transaction of its own, which is aborted.
//   hook_survey [--list] IMAGE...
// --list also prints each refused function: its RVA, the reason and its first bytes.
// An image is loaded as a module whose imports are not resolved and whose code never runs, so that the layer reads
// its code where and as a process holds it: each section at its address with its protection, relocated.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "hooking/detours.h"
#include "hooking/relocate.h"

using namespace kelvane::hooking;

namespace {

constexpr BYTE kChainedUnwind = 4;  // UNW_FLAG_CHAININFO: the entry is a piece of a function listed elsewhere

int64_t Replacement(int64_t x) { return x; }

const char* ReasonOf(PlanResult r) {
    switch (r) {
        case PlanResult::Ok: return "planned, then refused by the attach";
        case PlanResult::Undecodable: return "undecodable";
        case PlanResult::TooShort: return "too short";
        case PlanResult::BranchInside: return "branch into the replaced bytes";
        case PlanResult::Unrelocatable: return "unrelocatable";
    }
    return "?";
}

// Bytes of the same protection from `p` on, as the layer sees them.
size_t BytesOfRegion(const uint8_t* p) {
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(p, &mbi, sizeof mbi) == 0) return 0;
    return static_cast<const uint8_t*>(mbi.BaseAddress) + mbi.RegionSize - p;
}

struct Counts {
    size_t entries = 0, pieces = 0, functions = 0, accepted = 0;
    size_t refused[5] = {};  // by PlanResult
    LONG lastError[5] = {};
};

bool Survey(const char* path, bool list) {
    HMODULE module = LoadLibraryExA(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (module == nullptr) {
        std::printf("%s: cannot load (error %lu)\n", path, GetLastError());
        return false;
    }
    auto* base = reinterpret_cast<uint8_t*>(module);
    const LONG ntOffset = reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + ntOffset);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
    if (nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC || dir.Size == 0) {
        std::printf("%s: not an x64 image with a .pdata\n", path);
        FreeLibrary(module);
        return false;
    }
    const char* name = std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path;
    std::printf("%s\n", name);
    const auto* entries = reinterpret_cast<const RUNTIME_FUNCTION*>(base + dir.VirtualAddress);
    Counts c;
    c.entries = dir.Size / sizeof(RUNTIME_FUNCTION);
    for (size_t i = 0; i < c.entries; ++i) {
        const RUNTIME_FUNCTION& e = entries[i];
        // An entry that points at another entry (low bit set) or chains to one describes a piece of a function.
        if ((e.UnwindData & 1) != 0 || (base[e.UnwindData] >> 3) & kChainedUnwind) {
            ++c.pieces;
            continue;
        }
        ++c.functions;
        uint8_t* target = base + e.BeginAddress;
        void* pointer = target;
        LONG error = DetourTransactionBegin();
        if (error == NO_ERROR) error = DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement));
        DetourTransactionAbort();
        if (error == NO_ERROR) {
            ++c.accepted;
            continue;
        }
        CopyPlan plan;
        const PlanResult why = PlanCopy(target, BytesOfRegion(target), plan);
        const int k = static_cast<int>(why);
        ++c.refused[k];
        c.lastError[k] = error;
        if (list) {
            std::printf("  refused 0x%lx (%s, error %ld):", e.BeginAddress, ReasonOf(why), error);
            for (int b = 0; b < 16; ++b) std::printf(" %02x", target[b]);
            std::printf("\n");
        }
    }
    std::printf("  %zu .pdata entries, %zu pieces of functions, %zu functions: %zu accepted, %zu refused\n", c.entries,
                c.pieces, c.functions, c.accepted, c.functions - c.accepted);
    for (int k = 0; k < 5; ++k)
        if (c.refused[k] != 0)
            std::printf("    %zu %s (error %ld)\n", c.refused[k], ReasonOf(static_cast<PlanResult>(k)), c.lastError[k]);
    FreeLibrary(module);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool list = false, ok = true;
    int images = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
            continue;
        }
        ok = Survey(argv[i], list) && ok;
        ++images;
    }
    if (images == 0) {
        std::fprintf(stderr, "usage: hook_survey [--list] IMAGE...\n");
        return 2;
    }
    return ok ? 0 : 1;
}
