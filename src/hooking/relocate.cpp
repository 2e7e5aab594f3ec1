#include "hooking/relocate.h"

#include <algorithm>
#include <cstring>

namespace kelvane::hooking {
namespace {

constexpr int64_t kReach = 0x7FFF0000;  // a little under 2 GB, so nothing near the limit is trusted

int64_t ReadRel(const uint8_t* insn, const Instruction& in) {
    if (in.relSize == 1) return static_cast<int8_t>(insn[in.relOffset]);
    int32_t v;
    std::memcpy(&v, insn + in.relOffset, 4);
    return v;
}

bool IsBranch(Flow f) {
    return f == Flow::JumpRel || f == Flow::CondRel || f == Flow::LoopRel || f == Flow::CallRel;
}

// Where a branch or RIP-relative operand of copied instruction `i` points in the original code.
uintptr_t Destination(const CopyPlan& plan, const uint8_t* target, size_t i) {
    const Instruction& in = plan.insn[i];
    const uint8_t* at = target + plan.srcOffset[i];
    return reinterpret_cast<uintptr_t>(at) + in.length + ReadRel(at, in);
}

bool References(const Instruction& in) { return IsBranch(in.flow) || in.ripRelative; }

bool IsJump(Flow f) { return f == Flow::JumpRel || f == Flow::CondRel || f == Flow::LoopRel; }

// The call to the next instruction pushes its own address for the code to read as data (the position-finding idiom);
// the jump to the next instruction does nothing.
bool ToNext(const uint8_t* insn, const Instruction& in, Flow flow) { return in.flow == flow && ReadRel(insn, in) == 0; }

// lea rsp, [rsp-8]; mov dword [rsp], low; mov dword [rsp+4], high: pushes a 64-bit address as a call does, flags
// untouched, the stack moved before it is written.
constexpr uint8_t kPushAddress[] = {0x48, 0x8D, 0x64, 0x24, 0xF8, 0xC7, 0x04, 0x24, 0, 0, 0, 0,
                                    0xC7, 0x44, 0x24, 0x04, 0, 0, 0, 0};

size_t EmittedSize(const uint8_t* insn, const Instruction& in) {
    switch (in.flow) {
        case Flow::CondRel: return 6;                               // 0F 8x rel32
        case Flow::CallRel: return ToNext(insn, in, Flow::CallRel) ? sizeof kPushAddress : 5;  // or E8 rel32
        case Flow::JumpRel: return 5;                               // E9 rel32
        case Flow::LoopRel: return in.opcodeOffset + 2u + 2u + 5u;  // loop +2; jmp short +5; jmp rel32
        default: return in.length;
    }
}

// Whether code of the function after the copied bytes jumps back into the overwritten ones past their first byte.
// The function ends at a flow-ending instruction that no jump seen so far leads past. A call or jump to the entry
// itself is left alone: it enters the hook as any caller does, as a neighbour's tail call that a far jump carries
// the search into, or a function's tail call to itself. What cannot be decoded ends the search, as nothing wrong is
// known of it.
bool LaterCodeJumpsBack(const uint8_t* target, size_t available, const CopyPlan& plan) {
    const size_t limit = std::min(available, kScanLimit);
    const auto destination = [&](size_t at, const Instruction& in) {
        return static_cast<int64_t>(at + in.length) + ReadRel(target + at, in);
    };
    int64_t reach = 0;  // the furthest offset a jump leads to
    for (size_t i = 0; i < plan.count; ++i)
        if (IsJump(plan.insn[i].flow)) reach = std::max(reach, destination(plan.srcOffset[i], plan.insn[i]));
    size_t at = plan.copiedBytes;
    bool ended = !plan.fallsThrough;
    while (at < limit && !(ended && static_cast<int64_t>(at) > reach)) {
        Instruction in;
        if (!Decode(target + at, limit - at, in)) break;
        if (IsJump(in.flow)) {
            const int64_t dest = destination(at, in);
            if (dest > 0 && dest < static_cast<int64_t>(plan.overwrittenBytes)) return true;
            reach = std::max(reach, dest);
        }
        at += in.length;
        ended = EndsFlow(in.flow);
    }
    return false;
}

bool PutRel32(uint8_t* field, uintptr_t destination, const uint8_t* next) {
    const int64_t rel = static_cast<int64_t>(destination - reinterpret_cast<uintptr_t>(next));
    if (rel < INT32_MIN || rel > INT32_MAX) return false;
    const int32_t v = static_cast<int32_t>(rel);
    std::memcpy(field, &v, 4);
    return true;
}

}  // namespace

PlanResult PlanCopy(const uint8_t* target, size_t available, CopyPlan& plan) {
    plan = CopyPlan{};
    size_t off = 0;
    while (off < kEntryJumpSize) {
        Instruction in;
        if (plan.count == kMaxCopied || !Decode(target + off, available - off, in)) return PlanResult::Undecodable;
        if (in.flow == Flow::OtherRel) return PlanResult::Unrelocatable;
        // An address-size prefix makes the operand relative to the low half of RIP: no displacement can follow it.
        if (in.ripRelative && std::memchr(target + off, 0x67, in.opcodeOffset) != nullptr)
            return PlanResult::Unrelocatable;
        plan.insn[plan.count] = in;
        plan.srcOffset[plan.count] = static_cast<uint8_t>(off);
        ++plan.count;
        const bool ends = EndsFlow(in.flow) && !ToNext(target + off, in, Flow::JumpRel);
        off += in.length;
        if (ends) {
            plan.fallsThrough = false;
            // Only padding may lie between the end of the function and the end of the entry jump.
            for (size_t pad = off; pad < kEntryJumpSize;) {
                Instruction fill;
                if (!Decode(target + pad, available - pad, fill) || !fill.filler) return PlanResult::TooShort;
                pad += fill.length;
            }
            break;
        }
    }
    plan.copiedBytes = off;
    plan.overwrittenBytes = off > kEntryJumpSize ? off : kEntryJumpSize;

    const uintptr_t begin = reinterpret_cast<uintptr_t>(target);
    size_t out = 0;
    for (size_t i = 0; i < plan.count; ++i) {
        if (IsBranch(plan.insn[i].flow)) {
            const uintptr_t dest = Destination(plan, target, i);
            if (dest >= begin && dest < begin + plan.overwrittenBytes) {
                size_t unused;
                if (!FindCopied(plan, dest - begin, unused)) return PlanResult::BranchInside;
            }
        }
        plan.dstOffset[i] = static_cast<uint8_t>(out);
        out += EmittedSize(target + plan.srcOffset[i], plan.insn[i]);
    }
    plan.trampolineBytes = out + (plan.fallsThrough ? kEntryJumpSize : 0);
    if (plan.trampolineBytes > kMaxTrampoline) return PlanResult::Undecodable;  // cannot happen within 15-byte limits
    if (LaterCodeJumpsBack(target, available, plan)) return PlanResult::BranchInside;
    return PlanResult::Ok;
}

bool ReachWindow(const CopyPlan& plan, const uint8_t* target, size_t span, Window& window) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(target);
    uintptr_t lowest = begin, highest = begin + plan.overwrittenBytes;  // the entry jump and the jump back
    for (size_t i = 0; i < plan.count; ++i) {
        if (!References(plan.insn[i])) continue;
        const uintptr_t dest = Destination(plan, target, i);
        if (IsBranch(plan.insn[i].flow) && dest >= begin && dest < begin + plan.overwrittenBytes) continue;
        if (dest < lowest) lowest = dest;
        if (dest > highest) highest = dest;
    }
    window.lo = highest > static_cast<uintptr_t>(kReach) ? highest - kReach : 0;
    window.hi = lowest + kReach - span;
    return window.lo <= window.hi && window.hi > lowest;  // the second test catches wrap-around at the top
}

bool EmitTrampoline(CopyPlan& plan, const uint8_t* target, uint8_t* out) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(target);
    for (size_t i = 0; i < plan.count; ++i) {
        const Instruction& in = plan.insn[i];
        const uint8_t* src = target + plan.srcOffset[i];
        uint8_t* o = out + plan.dstOffset[i];
        uintptr_t dest = 0;
        if (References(in)) {
            dest = Destination(plan, target, i);
            size_t inside;
            if (IsBranch(in.flow) && dest >= begin && dest < begin + plan.overwrittenBytes &&
                FindCopied(plan, dest - begin, inside))
                dest = reinterpret_cast<uintptr_t>(out) + plan.dstOffset[inside];
        }
        switch (in.flow) {
            case Flow::CondRel: {
                const uint8_t cc = (in.relSize == 1 ? src[in.opcodeOffset] : src[in.opcodeOffset + 1]) & 0x0F;
                o[0] = 0x0F, o[1] = static_cast<uint8_t>(0x80 | cc);
                if (!PutRel32(o + 2, dest, o + 6)) return false;
                break;
            }
            case Flow::CallRel:
                if (ToNext(src, in, Flow::CallRel)) {  // the address pushed is the original one
                    const uint64_t pushed = reinterpret_cast<uintptr_t>(src) + in.length;
                    const uint32_t low = static_cast<uint32_t>(pushed), high = static_cast<uint32_t>(pushed >> 32);
                    std::memcpy(o, kPushAddress, sizeof kPushAddress);
                    std::memcpy(o + 8, &low, 4);
                    std::memcpy(o + 16, &high, 4);
                    break;
                }
                [[fallthrough]];
            case Flow::JumpRel:
                o[0] = in.flow == Flow::JumpRel ? 0xE9 : 0xE8;
                if (!PutRel32(o + 1, dest, o + 5)) return false;
                break;
            case Flow::LoopRel: {
                const size_t n = in.opcodeOffset + 1u;  // keep the 67 prefix: it picks ecx over rcx
                std::memcpy(o, src, n);
                o[n] = 0x02;                     // taken: skip the short jump below
                o[n + 1] = 0xEB, o[n + 2] = 0x05;  // not taken: skip the long jump
                o[n + 3] = 0xE9;
                if (!PutRel32(o + n + 4, dest, o + n + 8)) return false;
                break;
            }
            default:
                std::memcpy(o, src, in.length);
                if (in.ripRelative && !PutRel32(o + in.relOffset, dest, o + in.length)) return false;
                break;
        }
    }
    if (plan.fallsThrough) {
        uint8_t* back = out + plan.trampolineBytes - kEntryJumpSize;
        back[0] = 0xE9;
        if (!PutRel32(back + 1, begin + plan.copiedBytes, back + 5)) return false;
    }
    return true;
}

bool FindCopied(const CopyPlan& plan, size_t targetOffset, size_t& index) {
    for (size_t i = 0; i < plan.count; ++i) {
        if (plan.srcOffset[i] == targetOffset) {
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace kelvane::hooking
