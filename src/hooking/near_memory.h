// Executable slots for trampolines, carved from 64 KB blocks placed within rel32 reach of the code they serve.
//
// Blocks are our own allocations, never the padding of a module's code pages. A transaction writes only blocks it
// opened itself, read-write and not yet executable; once sealed they are read-execute for good, and a later
// transaction opens blocks of its own, so a live trampoline is never writable. Slots persist for the life of the
// process (hooks are never removed) unless the transaction that took them is aborted.
// Not thread-safe: only the thread that owns the hook transaction calls in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvane::hooking {

constexpr size_t kSlotSize = 128;
constexpr size_t kBlockSize = 0x10000;

// A writable slot, in a block of the current transaction, whose whole block lies in [lo, hi + kBlockSize), preferring
// blocks nearest to `anchor`; nullptr when none can be found or made.
uint8_t* AllocateSlot(uintptr_t lo, uintptr_t hi, uintptr_t anchor);

// Returns a slot taken in the current transaction; a block left empty goes back to the system.
void FreeSlot(uint8_t* slot);

// Ends writing: every block of the transaction becomes read-execute and its instruction cache is flushed. Its slots
// can still be freed until KeepSlots.
void SealSlots();

// The transaction committed: its blocks are no longer its own, and no later slot is taken from them.
void KeepSlots();

}  // namespace kelvane::hooking
