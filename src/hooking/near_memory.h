// Executable slots for trampolines, carved from 64 KB blocks placed within rel32 reach of the code they serve.
//
// Blocks are our own allocations, never the padding of a module's code pages. A block is writable (and executable,
// since older slots in it may be running) only while a transaction fills it, and read-execute otherwise. Slots
// persist for the life of the process (hooks are never removed) unless the transaction that took them is aborted.
// Not thread-safe: only the thread that owns the hook transaction calls in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvane::hooking {

constexpr size_t kSlotSize = 128;
constexpr size_t kBlockSize = 0x10000;

// A writable slot whose whole block lies in [lo, hi + kBlockSize), preferring blocks nearest to `anchor`;
// nullptr when none can be found or made.
uint8_t* AllocateSlot(uintptr_t lo, uintptr_t hi, uintptr_t anchor);

// Returns a slot taken in the current transaction; a block left empty goes back to the system.
void FreeSlot(uint8_t* slot);

// Ends writing: every block opened for writing becomes read-execute and its instruction cache is flushed.
void SealSlots();

}  // namespace kelvane::hooking
