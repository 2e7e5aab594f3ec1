#pragma once
// Finding game code by byte pattern, and changing game code and virtual tables in place.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Mask character j governs pattern byte j: '?' is a wildcard, any other character a byte that must
// be equal. The pattern's length is the mask's length (the pattern may hold zero bytes).
struct PatternRef {
    const uint8_t* bytes;
    const char* mask;
};

// A stretch of memory that may be read.
struct MemoryRun {
    const uint8_t* base;
    size_t size;
};

// The vector instructions a search uses. Best: AVX2 where the processor and the system have it (and
// the search has three patterns or more), SSE2 otherwise. The others are for tests and benchmarks;
// Avx2 needs ProcessorHasAvx2().
enum class ScanVectors : uint8_t { Best, Sse2, Avx2 };

bool ProcessorHasAvx2();

// For each pattern, the address of its first (lowest) match in `runs`, or 0: what a plain forward scan
// of each run in turn returns. A match never spans two runs. With AVX2 all patterns are looked for in one
// pass over the memory. A pattern without a fixed byte matches at the first run it fits in.
void FindPatternsInRuns(std::span<const MemoryRun> runs, std::span<const PatternRef> patterns, uintptr_t* first,
                        ScanVectors vectors = ScanVectors::Best);

// The committed, readable memory of [base, base + size), lowest first: no-access, guard, reserved and
// free pages are left out, neighbouring readable pages joined into one run.
std::vector<MemoryRun> ReadableRuns(const void* base, size_t size);

// The readable memory of the image of a module loaded in this process, named as GetModuleHandleA takes
// it (e.g. "x64/Game.dll"); none when the module is not loaded.
std::vector<MemoryRun> ModuleRuns(const char* moduleName);

// Searches the readable memory of a loaded module's image. A module that is not loaded yields 0.
uintptr_t FindPattern(const char* moduleName, const uint8_t* pattern, const char* mask);

// The first match of `pattern` in `runs` after `length` bytes at `written` were changed, given `first`,
// its first match before the change. Only the starts whose bytes changed are looked at again, unless
// the change took away the old first match.
uintptr_t FirstMatchAfterWrite(std::span<const MemoryRun> runs, PatternRef pattern, uintptr_t first,
                               uintptr_t written, size_t length);

// Writes `length` bytes over code and gives the pages their earlier protection back. Returns false,
// having written nothing, when the pages cannot be made writable (or the length is negative).
bool PatchBytes(void* destination, const void* source, int32_t length);

// Replaces entry `index` of the object's virtual table (its first word) and returns the entry it held.
// Returns null, having written nothing, when the table cannot be made writable.
void* HookVTableSlot(void* object, void* newFunction, uint64_t index);
