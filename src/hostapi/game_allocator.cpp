/*
 * Finds the game's malloc and free in the import table of the loaded game.dll and allocates
 * through them. Blocks made here and blocks made by the game can then pass freely between the two
 * sides. Both function pointers start null; allocating or freeing resolves them on first use.
 * Blocks at or above the threshold are over-allocated and aligned, with the raw pointer stored
 * just before them, so the free side must be given the same byte count to undo that layout.
 */
#include "hostapi/game_allocator.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace hostapi {
namespace {

// Null until resolved or installed by SetGameAllocator; relaxed loads are all that read them.
std::atomic<GameMallocFn> gMalloc{nullptr};
std::atomic<GameFreeFn> gFree{nullptr};

// What the big-block header costs: the stored pointer plus the worst alignment shift.
constexpr std::size_t kBigBlockExtra = sizeof(void*) + kGameBigBlockAlignment - 1;

GameMallocFn MallocOrResolve() noexcept {
    GameMallocFn fn = gMalloc.load(std::memory_order_relaxed);
    // A failed resolve leaves fn null, and GameAllocate then returns nullptr.
    if (fn == nullptr && ResolveGameAllocator()) fn = gMalloc.load(std::memory_order_relaxed);
    return fn;
}

}  // namespace

// Walks a 64-bit PE image already mapped in memory; any header that does not match gives nullptr
// rather than a guess.
void* FindImportedFunction(const void* module, const char* name) noexcept {
    if (module == nullptr || name == nullptr) return nullptr;
    const auto* base = static_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        return nullptr;
    }
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0) return nullptr;

    for (const auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name != 0; ++imp) {
        // Without the name table (an image bound in place) the names are gone; such a module is skipped.
        if (imp->OriginalFirstThunk == 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + imp->OriginalFirstThunk);
        const auto* addresses = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + imp->FirstThunk);
        // The name table and the address table are parallel arrays, so index i names the entry
        // addresses[i] holds.
        for (std::size_t i = 0; names[i].u1.AddressOfData != 0; ++i) {
            // Imports by ordinal carry no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL64(names[i].u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) == 0) {
                // Once the loader has bound the module, this entry holds the resolved function
                // address.
                return reinterpret_cast<void*>(addresses[i].u1.Function);
            }
        }
    }
    return nullptr;
}

// Installs nothing unless both were found, so the pair never comes from two different sources.
bool ResolveGameAllocatorFrom(const void* module) noexcept {
    auto* mallocFn = reinterpret_cast<GameMallocFn>(FindImportedFunction(module, "malloc"));
    auto* freeFn = reinterpret_cast<GameFreeFn>(FindImportedFunction(module, "free"));
    if (mallocFn == nullptr || freeFn == nullptr) return false;
    SetGameAllocator(mallocFn, freeFn);
    return true;
}

bool ResolveGameAllocator() noexcept {
    return ResolveGameAllocatorFrom(GetModuleHandleW(L"game.dll"));
}

GameMallocFn GameMalloc() noexcept { return gMalloc.load(std::memory_order_relaxed); }
GameFreeFn GameFree() noexcept { return gFree.load(std::memory_order_relaxed); }

void SetGameAllocator(GameMallocFn mallocFn, GameFreeFn freeFn) noexcept {
    gFree.store(freeFn, std::memory_order_relaxed);
    gMalloc.store(mallocFn, std::memory_order_relaxed);
}

void* GameAllocate(std::size_t bytes) noexcept {
    // Zero returns before any resolve is attempted.
    if (bytes == 0) return nullptr;
    GameMallocFn mallocFn = MallocOrResolve();
    if (mallocFn == nullptr) return nullptr;
    if (bytes < kGameBigBlockThreshold) return mallocFn(bytes);

    if (bytes > SIZE_MAX - kBigBlockExtra) return nullptr;
    void* raw = mallocFn(bytes + kBigBlockExtra);
    if (raw == nullptr) return nullptr;
    // With the 39 extra bytes, raw 0x1000 gives user 0x1020, whose preceding 8 bytes (0x1018) hold
    // raw; the shift always lies between 8 and 39.
    const auto user = (reinterpret_cast<std::uintptr_t>(raw) + kBigBlockExtra) &
                      ~static_cast<std::uintptr_t>(kGameBigBlockAlignment - 1);
    reinterpret_cast<void**>(user)[-1] = raw;
    return reinterpret_cast<void*>(user);
}

void GameDeallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    GameFreeFn freeFn = gFree.load(std::memory_order_relaxed);
    if (freeFn == nullptr) {
        // A block of the game's can only exist once the allocator is known; resolve for blocks the game made
        // before we ever allocated.
        if (!ResolveGameAllocator()) return;
        freeFn = gFree.load(std::memory_order_relaxed);
    }
    // The size alone decides whether a header exists, so a wrong size frees the wrong pointer.
    if (bytes >= kGameBigBlockThreshold) block = static_cast<void**>(block)[-1];
    freeFn(block);
}

}  // namespace hostapi
