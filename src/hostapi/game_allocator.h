// The game's heap, as the game's standard containers use it.
//
// Memory that the game will free or grow (strings returned to us, vectors it fills, lines we insert into its
// containers) must come from, and go back to, the malloc/free of the C runtime that Game.dll imports. Blocks of
// 4096 bytes or more follow the game library's rule for large blocks: 32-byte aligned, with the pointer that
// malloc returned stored in the 8 bytes just before the block.
#pragma once

#include <cstddef>

namespace hostapi {

using GameMallocFn = void* (*)(std::size_t);
using GameFreeFn = void (*)(void*);

// Allocates `bytes` from the game's heap; nullptr when bytes is 0, on failure, or when the game's allocator
// cannot be found. Resolves the allocator on first use when start-up has not done so.
void* GameAllocate(std::size_t bytes) noexcept;

// Returns a block to the game's heap. `bytes` must be the size it was allocated with (the containers know it from
// their capacity), because the large-block rule depends on it. A null block is ignored.
void GameDeallocate(void* block, std::size_t bytes) noexcept;

// Finds malloc and free through the import directory of the loaded "game.dll". True when both were found.
bool ResolveGameAllocator() noexcept;

// The same for any loaded module (its base address, as an HMODULE). Leaves the current allocator unchanged and
// returns false when the module does not import both.
bool ResolveGameAllocatorFrom(const void* module) noexcept;

// The address a loaded module's import table holds for the function `name` imported by name, or nullptr.
void* FindImportedFunction(const void* module, const char* name) noexcept;

// The functions in use (null until resolved); tests install their own to watch the block rule.
GameMallocFn GameMalloc() noexcept;
GameFreeFn GameFree() noexcept;
void SetGameAllocator(GameMallocFn mallocFn, GameFreeFn freeFn) noexcept;

inline constexpr std::size_t kGameBigBlockThreshold = 4096;
inline constexpr std::size_t kGameBigBlockAlignment = 32;

}  // namespace hostapi
