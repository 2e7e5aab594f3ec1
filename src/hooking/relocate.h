// Copying a function's first instructions into a trampoline, with every relative reference re-aimed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hooking/decoder.h"

namespace kelvane::hooking {

constexpr size_t kEntryJumpSize = 5;   // E9 rel32 written over the entry
constexpr size_t kMaxCopied = 8;       // instructions: 5 bytes need at most 5, plus slack
constexpr size_t kMaxTrampoline = 96;  // worst case: 5 loop instructions widened to 10 bytes each, plus the jump back
constexpr size_t kScanLimit = 512;     // bytes from the entry searched for branches back into the overwritten ones

enum class PlanResult {
    Ok,
    Undecodable,    // an instruction the decoder refuses
    TooShort,       // the function ends before 5 bytes and what follows is not padding
    BranchInside,   // a branch lands inside the bytes the entry jump overwrites, not on a copied instruction, or
                    // later code of the function jumps back into them past their first byte
    Unrelocatable,  // a relative reference we cannot move (xbegin, an operand relative to the low half of RIP)
};

struct CopyPlan {
    size_t count = 0;                    // copied instructions
    Instruction insn[kMaxCopied];
    uint8_t srcOffset[kMaxCopied] = {};  // where each starts in the target
    uint8_t dstOffset[kMaxCopied] = {};  // where each starts in the trampoline
    size_t copiedBytes = 0;              // bytes of the target taken over by the trampoline
    size_t overwrittenBytes = 0;         // bytes the entry jump clobbers: max(copied, 5)
    size_t trampolineBytes = 0;          // emitted size, including the jump back
    bool fallsThrough = true;            // the last copied instruction continues at target + copiedBytes
};

// Decodes whole instructions at `target` (readable for `available` bytes) until 5 bytes are covered. A flow-ending
// instruction (jmp, ret, int3) may end the copy early when padding fills the rest of the 5 bytes; a jump to the next
// instruction does not end it. Then follows the function's later code, up to its end or kScanLimit bytes, and
// refuses the target when a jump there leads back into the overwritten bytes past the first: it would land inside
// the entry jump. A jump to the entry itself is a call by another name (a tail call) and enters the hook.
PlanResult PlanCopy(const uint8_t* target, size_t available, CopyPlan& plan);

// The range of trampoline addresses from which every rel32 of the plan (the jump back, branches and RIP-relative
// operands aimed outside the copied bytes, the entry jump to the trampoline's block) can reach its target. `span`
// is how many bytes of the trampoline's block must fit within it.
struct Window {
    uintptr_t lo, hi;
};
bool ReachWindow(const CopyPlan& plan, const uint8_t* target, size_t span, Window& window);

// Writes the relocated copy and the jump back at `out`. Returns false if some rel32 does not fit from there.
bool EmitTrampoline(CopyPlan& plan, const uint8_t* target, uint8_t* out);

// Finds the copied instruction that starts at `targetOffset`; a thread stopped there continues at its copy in the
// trampoline. Other offsets inside the overwritten bytes have no counterpart.
bool FindCopied(const CopyPlan& plan, size_t targetOffset, size_t& index);

}  // namespace kelvane::hooking
