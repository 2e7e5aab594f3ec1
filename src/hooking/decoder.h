// x64 instruction-length decoder for the hooking layer.
//
// It only has to answer what relocating a function's first instructions needs: how long an instruction is, whether
// it changes the flow of control, and where a relative displacement sits in it. Anything it does not know is
// refused (Decode returns false) rather than guessed, so a strange prologue makes an attach fail cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvane::hooking {

enum class Flow : uint8_t {
    Next,          // falls through to the next instruction
    JumpRel,       // EB rel8, E9 rel32
    CondRel,       // 70-7F rel8, 0F 80-8F rel32
    LoopRel,       // E0-E3 rel8 (loopne, loope, loop, jrcxz): no rel32 form exists
    CallRel,       // E8 rel32
    OtherRel,      // xbegin: a relative target we do not relocate
    Return,        // ret, ret imm16, far ret, iret
    JumpIndirect,  // FF /4, FF /5
    Stop,          // int3, ud2, hlt: never falls through
};

struct Instruction {
    uint8_t length = 0;
    uint8_t opcodeOffset = 0;  // first byte after the legacy and REX prefixes (the VEX/EVEX escape for those)
    uint8_t relOffset = 0;     // offset of the branch displacement (Flow::*Rel) or of a RIP-relative disp32
    uint8_t relSize = 0;       // 1 or 4 for branches, 4 for RIP-relative operands, 0 when there is none
    bool ripRelative = false;  // ModRM memory operand addressed relative to the next instruction
    bool filler = false;       // nop of any length or int3: what compilers pad between functions with
    Flow flow = Flow::Next;
};

// Decodes one instruction from `code`, reading at most `available` bytes (never past them). Returns false for an
// encoding that is invalid in 64-bit mode, one this decoder does not know, or one cut off by `available`.
bool Decode(const uint8_t* code, size_t available, Instruction& out);

// True when control never passes from this instruction to the byte after it.
constexpr bool EndsFlow(Flow f) {
    return f == Flow::JumpRel || f == Flow::Return || f == Flow::JumpIndirect || f == Flow::Stop;
}

}  // namespace kelvane::hooking
