#include "hooking/near_memory.h"

#include <windows.h>

namespace kelvane::hooking {
namespace {

constexpr size_t kSlotsPerBlock = kBlockSize / kSlotSize;
constexpr size_t kMaxBlocks = 256;

struct Block {
    uintptr_t base = 0;
    uint64_t used[kSlotsPerBlock / 64] = {};
    size_t usedCount = 0;
};

// The blocks of the open transaction. Fixed storage: slots are taken while other threads may be suspended holding
// the heap lock. A committed block leaves the table for good, so its trampolines are never writable again.
Block g_blocks[kMaxBlocks];
size_t g_blockCount = 0;

uint8_t* TakeSlot(Block& b) {
    for (size_t w = 0; w < kSlotsPerBlock / 64; ++w) {
        if (b.used[w] == ~uint64_t{0}) continue;
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(~b.used[w]));
        b.used[w] |= uint64_t{1} << bit;
        ++b.usedCount;
        return reinterpret_cast<uint8_t*>(b.base + (w * 64 + bit) * kSlotSize);
    }
    return nullptr;
}

// Reserves and commits a fresh block at `at` if the whole block there is free.
bool TryBlockAt(uintptr_t at, const MEMORY_BASIC_INFORMATION& mbi) {
    if (mbi.State != MEM_FREE) return false;
    const uintptr_t freeEnd = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
    if (freeEnd - at < kBlockSize) return false;
    // Nothing runs from it before it is sealed, so it need not be executable while it is written.
    void* p = VirtualAlloc(reinterpret_cast<void*>(at), kBlockSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    return p == reinterpret_cast<void*>(at);
}

// Probes 64 KB-aligned addresses outwards from `anchor`, nearest first, skipping busy allocations whole.
uintptr_t NewBlockNear(uintptr_t lo, uintptr_t hi, uintptr_t anchor) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const uintptr_t minApp = reinterpret_cast<uintptr_t>(si.lpMinimumApplicationAddress);
    const uintptr_t maxApp = reinterpret_cast<uintptr_t>(si.lpMaximumApplicationAddress);
    if (lo < minApp + kBlockSize) lo = minApp + kBlockSize;
    if (hi > maxApp + 1 - kBlockSize) hi = maxApp + 1 - kBlockSize;
    lo = (lo + kBlockSize - 1) & ~(kBlockSize - 1);
    if (anchor < lo) anchor = lo;
    if (anchor > hi) anchor = hi;

    uintptr_t down = anchor & ~(kBlockSize - 1);
    uintptr_t up = down + kBlockSize;
    bool downOk = down >= lo, upOk = up <= hi;
    while (downOk || upOk) {
        const bool goDown = downOk && (!upOk || anchor - down <= up - anchor);
        const uintptr_t at = goDown ? down : up;
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(reinterpret_cast<void*>(at), &mbi, sizeof mbi) == 0) {
            if (goDown) downOk = false; else upOk = false;
            continue;
        }
        if (TryBlockAt(at, mbi)) return at;
        if (goDown) {
            // Below a busy allocation's start, or one step down through free space.
            uintptr_t next = mbi.State == MEM_FREE ? at : reinterpret_cast<uintptr_t>(mbi.AllocationBase);
            next &= ~(kBlockSize - 1);
            downOk = next >= lo + kBlockSize;
            down = next - kBlockSize;
        } else {
            const uintptr_t end = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
            uintptr_t next = mbi.State == MEM_FREE ? at + kBlockSize : (end + kBlockSize - 1) & ~(kBlockSize - 1);
            if (next <= at) next = at + kBlockSize;
            upOk = next <= hi;
            up = next;
        }
    }
    return 0;
}

}  // namespace

uint8_t* AllocateSlot(uintptr_t lo, uintptr_t hi, uintptr_t anchor) {
    for (size_t i = 0; i < g_blockCount; ++i) {
        Block& b = g_blocks[i];
        if (b.base < lo || b.base > hi || b.usedCount == kSlotsPerBlock) continue;
        if (uint8_t* slot = TakeSlot(b)) return slot;
    }
    if (g_blockCount == kMaxBlocks) return nullptr;
    const uintptr_t base = NewBlockNear(lo, hi, anchor);
    if (base == 0) return nullptr;
    Block& b = g_blocks[g_blockCount++];
    b = Block{};
    b.base = base;
    return TakeSlot(b);
}

void FreeSlot(uint8_t* slot) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(slot);
    for (size_t i = 0; i < g_blockCount; ++i) {
        Block& b = g_blocks[i];
        if (at < b.base || at >= b.base + kBlockSize) continue;
        const size_t index = (at - b.base) / kSlotSize;
        b.used[index / 64] &= ~(uint64_t{1} << (index % 64));
        --b.usedCount;
        if (b.usedCount == 0) {
            VirtualFree(reinterpret_cast<void*>(b.base), 0, MEM_RELEASE);
            g_blocks[i] = g_blocks[--g_blockCount];
        }
        return;
    }
}

void SealSlots() {
    for (size_t i = 0; i < g_blockCount; ++i) {
        DWORD old;
        VirtualProtect(reinterpret_cast<void*>(g_blocks[i].base), kBlockSize, PAGE_EXECUTE_READ, &old);
        FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(g_blocks[i].base), kBlockSize);
    }
}

void KeepSlots() { g_blockCount = 0; }

}  // namespace kelvane::hooking
