/*
 * Turns a loaded module's image into readable memory runs and hands them to FindPatternsInRuns,
 * and writes into code or virtual tables in place. ReadableRuns queries one region at a time,
 * keeps committed, readable, non-guard pages and joins neighbours into one run. ModuleRuns and
 * FindPattern build on it. PatchBytes and HookVTableSlot make the target writable, write, then put
 * the earlier protection back.
 */
#include "hostapi/pattern_scanner.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstring>

namespace {

bool Readable(const MEMORY_BASIC_INFORMATION& info) {
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // A guard page is left out even when readable, since reading it would raise a fault during the
    // scan.
    return info.State == MEM_COMMIT && (info.Protect & kReadable) != 0 && (info.Protect & PAGE_GUARD) == 0;
}

}  // namespace

std::vector<MemoryRun> ReadableRuns(const void* base, size_t size) {
    std::vector<MemoryRun> runs;
    uintptr_t at = reinterpret_cast<uintptr_t>(base);
    // When base + size wraps past the top of the address space, the end is clamped to UINTPTR_MAX
    // instead.
    const uintptr_t end = at + size < at ? UINTPTR_MAX : at + size;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) == 0) break;
        const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        // A region that does not end past `at` would keep the loop from advancing, so the walk
        // stops.
        if (regionEnd <= at) break;
        // The last region may reach past the requested range; only the part inside it is taken.
        const uintptr_t stop = std::min(regionEnd, end);
        if (Readable(info)) {
            const auto* from = reinterpret_cast<const uint8_t*>(at);
            // Neighbouring regions can both be readable yet be reported apart; they are joined so
            // a match may span them.
            if (!runs.empty() && runs.back().base + runs.back().size == from)
                runs.back().size += stop - at;
            else
                runs.push_back({from, stop - at});
        }
        at = stop;
    }
    return runs;
}

std::vector<MemoryRun> ModuleRuns(const char* moduleName) {
    const HMODULE module = GetModuleHandleA(moduleName);
    MODULEINFO info{};
    if (module == nullptr || !GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info)) return {};
    return ReadableRuns(info.lpBaseOfDll, info.SizeOfImage);
}

uintptr_t FindPattern(const char* moduleName, const uint8_t* pattern, const char* mask) {
    const std::vector<MemoryRun> runs = ModuleRuns(moduleName);
    const PatternRef ref{pattern, mask};
    uintptr_t first = 0;
    FindPatternsInRuns(runs, {&ref, 1}, &first);
    return first;
}

bool PatchBytes(void* destination, const void* source, int32_t length) {
    if (length < 0) return false;
    if (length == 0) return true;
    const SIZE_T size = static_cast<SIZE_T>(length);
    DWORD previous = 0;
    if (!VirtualProtect(destination, size, PAGE_EXECUTE_READWRITE, &previous)) return false;
    std::memcpy(destination, source, size);
    DWORD scratch = 0;
    // The earlier protection is restored; a failure here is not reported, since the bytes are
    // already written.
    VirtualProtect(destination, size, previous, &scratch);
    // The bytes may be code that this CPU has already fetched.
    FlushInstructionCache(GetCurrentProcess(), destination, size);
    return true;
}

void* HookVTableSlot(void* object, void* newFunction, uint64_t index) {
    void** slot = *static_cast<void***>(object) + index;
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof(void*), PAGE_EXECUTE_READWRITE, &previous)) return nullptr;
    void* old = *slot;
    // One 8-byte store: another game thread may call through the table meanwhile.
    __atomic_store_n(slot, newFunction, __ATOMIC_RELAXED);
    // The earlier protection goes back after the store; its result is ignored, and the old entry
    // is returned either way.
    VirtualProtect(slot, sizeof(void*), previous, &previous);
    return old;
}
