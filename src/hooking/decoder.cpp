#include "hooking/decoder.h"

#include <array>

namespace kelvane::hooking {
namespace {

// Operand layout of an opcode. The immediate kinds are exclusive; kModRM combines with any of them.
enum : uint8_t {
    kNone = 0,
    kModRM = 0x01,
    kImm8 = 0x02,
    kImm16 = 0x04,
    kImmZ = 0x08,     // 2 bytes with a 66 prefix, else 4 (REX.W keeps 4)
    kImmV = 0x10,     // 8 bytes with REX.W, 2 with 66, else 4 (mov reg, imm)
    kMoffs = 0x20,    // 8-byte address, 4 with a 67 prefix
    kSpecial = 0x40,  // prefix, escape or group: handled in code
    kBad = 0x80,      // invalid in 64-bit mode or not known here
};
using Table = std::array<uint8_t, 256>;

constexpr void Fill(Table& t, int lo, int hi, uint8_t v) {
    for (int i = lo; i <= hi; ++i) t[i] = v;
}

constexpr Table MakeOneByte() {
    Table t{};
    for (int base = 0x00; base < 0x40; base += 8) {  // add or adc sbb and sub xor cmp
        Fill(t, base, base + 3, kModRM);
        t[base + 4] = kImm8;
        t[base + 5] = kImmZ;
        t[base + 6] = t[base + 7] = kBad;  // push/pop segment, daa/das/aaa/aas
    }
    t[0x0F] = kSpecial;
    t[0x26] = t[0x2E] = t[0x36] = t[0x3E] = kSpecial;  // segment prefixes
    Fill(t, 0x40, 0x4F, kSpecial);                      // REX
    Fill(t, 0x50, 0x5F, kNone);                         // push/pop reg
    t[0x60] = t[0x61] = kBad;
    t[0x62] = kSpecial;  // EVEX
    t[0x63] = kModRM;    // movsxd
    Fill(t, 0x64, 0x67, kSpecial);
    t[0x68] = kImmZ;
    t[0x69] = kModRM | kImmZ;
    t[0x6A] = kImm8;
    t[0x6B] = kModRM | kImm8;
    Fill(t, 0x6C, 0x6F, kNone);  // ins/outs
    Fill(t, 0x70, 0x7F, kImm8);  // jcc rel8
    t[0x80] = kModRM | kImm8;
    t[0x81] = kModRM | kImmZ;
    t[0x82] = kBad;
    t[0x83] = kModRM | kImm8;
    Fill(t, 0x84, 0x8E, kModRM);
    t[0x8F] = kSpecial;          // pop r/m, or XOP
    Fill(t, 0x90, 0x99, kNone);  // nop/xchg, cbw, cwd
    t[0x9A] = kBad;
    Fill(t, 0x9B, 0x9F, kNone);
    Fill(t, 0xA0, 0xA3, kMoffs);
    Fill(t, 0xA4, 0xA7, kNone);
    t[0xA8] = kImm8;
    t[0xA9] = kImmZ;
    Fill(t, 0xAA, 0xAF, kNone);
    Fill(t, 0xB0, 0xB7, kImm8);
    Fill(t, 0xB8, 0xBF, kImmV);
    t[0xC0] = t[0xC1] = kModRM | kImm8;
    t[0xC2] = kImm16;
    t[0xC3] = kNone;
    t[0xC4] = t[0xC5] = kSpecial;  // VEX
    t[0xC6] = t[0xC7] = kSpecial;  // mov r/m, imm; xabort; xbegin
    t[0xC8] = kSpecial;            // enter imm16, imm8
    t[0xC9] = kNone;
    t[0xCA] = kImm16;
    t[0xCB] = t[0xCC] = kNone;
    t[0xCD] = kImm8;
    t[0xCE] = kBad;
    t[0xCF] = kNone;
    Fill(t, 0xD0, 0xD3, kModRM);
    t[0xD4] = t[0xD5] = t[0xD6] = kBad;
    t[0xD7] = kNone;
    Fill(t, 0xD8, 0xDF, kModRM);  // x87
    Fill(t, 0xE0, 0xE7, kImm8);   // loop/jrcxz rel8, in/out imm8
    t[0xE8] = t[0xE9] = kSpecial;  // rel32
    t[0xEA] = kBad;
    t[0xEB] = kImm8;
    Fill(t, 0xEC, 0xEF, kNone);
    t[0xF0] = kSpecial;
    t[0xF1] = kNone;
    t[0xF2] = t[0xF3] = kSpecial;
    t[0xF4] = t[0xF5] = kNone;
    t[0xF6] = t[0xF7] = kSpecial;  // test has an immediate, the rest of the group has none
    Fill(t, 0xF8, 0xFD, kNone);
    t[0xFE] = t[0xFF] = kSpecial;
    return t;
}

constexpr Table MakeTwoByte() {  // 0F xx
    Table t{};
    Fill(t, 0x00, 0xFF, kModRM);
    t[0x04] = t[0x0A] = t[0x0C] = kBad;
    Fill(t, 0x05, 0x09, kNone);  // syscall clts sysret invd wbinvd
    t[0x0B] = t[0x0E] = kNone;   // ud2 femms
    t[0x0F] = kModRM | kImm8;    // 3DNow!: the immediate is the real opcode
    Fill(t, 0x24, 0x27, kBad);
    Fill(t, 0x30, 0x35, kNone);  // wrmsr rdtsc rdmsr rdpmc sysenter sysexit
    t[0x36] = kBad;
    t[0x37] = kNone;                       // getsec
    t[0x38] = t[0x3A] = kSpecial;          // three-byte maps
    t[0x39] = kBad;
    Fill(t, 0x3B, 0x3F, kBad);
    Fill(t, 0x70, 0x73, kModRM | kImm8);   // pshuf*, shift groups
    t[0x77] = kNone;                       // emms
    t[0x78] = kSpecial;                    // vmread, or extrq/insertq with two imm8
    t[0x7A] = t[0x7B] = kBad;
    Fill(t, 0x80, 0x8F, kSpecial);         // jcc rel32
    t[0xA0] = t[0xA1] = t[0xA2] = kNone;   // push/pop fs, cpuid
    t[0xA4] = t[0xAC] = kModRM | kImm8;    // shld/shrd imm
    t[0xA6] = t[0xA7] = kBad;
    t[0xA8] = t[0xA9] = t[0xAA] = kNone;   // push/pop gs, rsm
    t[0xBA] = kModRM | kImm8;              // bt group imm
    t[0xC2] = kModRM | kImm8;              // cmpps
    Fill(t, 0xC4, 0xC6, kModRM | kImm8);   // pinsrw pextrw shufps
    Fill(t, 0xC8, 0xCF, kNone);            // bswap
    return t;
}

// Legacy 0F 38 xx: all ModRM without immediate; only the defined rows are accepted.
constexpr Table MakeMap38() {
    Table t{};
    Fill(t, 0x00, 0xFF, kBad);
    Fill(t, 0x00, 0x0B, kModRM);
    t[0x10] = t[0x14] = t[0x15] = t[0x17] = kModRM;
    Fill(t, 0x1C, 0x1E, kModRM);
    Fill(t, 0x20, 0x25, kModRM);
    Fill(t, 0x28, 0x2B, kModRM);
    Fill(t, 0x30, 0x35, kModRM);
    Fill(t, 0x37, 0x41, kModRM);
    Fill(t, 0x80, 0x82, kModRM);
    Fill(t, 0xC8, 0xCD, kModRM);  // sha
    t[0xCF] = kModRM;             // gf2p8mulb
    Fill(t, 0xDB, 0xDF, kModRM);  // aes
    Fill(t, 0xF0, 0xF1, kModRM);  // movbe crc32
    Fill(t, 0xF5, 0xF6, kModRM);  // wruss, adcx/adox/wrss
    Fill(t, 0xF8, 0xF9, kModRM);  // movdir64b/enqcmd, movdiri
    t[0xFC] = kModRM;             // aadd/aand/aor/axor
    return t;
}

// Legacy 0F 3A xx: all ModRM with imm8; only the defined rows are accepted.
constexpr Table MakeMap3A() {
    Table t{};
    Fill(t, 0x00, 0xFF, kBad);
    Fill(t, 0x08, 0x0F, kModRM | kImm8);
    Fill(t, 0x14, 0x17, kModRM | kImm8);
    Fill(t, 0x20, 0x22, kModRM | kImm8);
    Fill(t, 0x40, 0x42, kModRM | kImm8);
    t[0x44] = kModRM | kImm8;  // pclmulqdq
    Fill(t, 0x60, 0x63, kModRM | kImm8);
    t[0xCC] = t[0xCE] = t[0xCF] = t[0xDF] = kModRM | kImm8;
    t[0xF0] = kModRM | kImm8;  // hreset
    return t;
}

constexpr Table kOneByte = MakeOneByte();
constexpr Table kTwoByte = MakeTwoByte();
constexpr Table kMap38 = MakeMap38();
constexpr Table kMap3A = MakeMap3A();

constexpr size_t kMaxLength = 15;

// VEX/EVEX map 1 opcodes that carry an imm8 (shuffles, shift-by-immediate groups, compares, insert/extract word).
constexpr bool VexMap1HasImm8(uint8_t op) {
    return (op >= 0x70 && op <= 0x73) || op == 0xC2 || (op >= 0xC4 && op <= 0xC6);
}

// The map 1 rows that VEX or EVEX define at all; the others are refused rather than assumed to take a ModRM.
constexpr bool VexMap1Defined(uint8_t op) {
    return (op >= 0x10 && op <= 0x17) || (op >= 0x28 && op <= 0x2F) || (op >= 0x41 && op <= 0x47) || op == 0x4A ||
           op == 0x4B || (op >= 0x50 && op <= 0x7F) || (op >= 0x90 && op <= 0x93) || op == 0x98 || op == 0x99 ||
           op == 0xAE || op == 0xC2 || (op >= 0xC4 && op <= 0xC6) || (op >= 0xD0 && op <= 0xFE);
}

struct Cursor {
    const uint8_t* code;
    size_t limit;  // min(available, 15)
    size_t pos = 0;
    bool Has(size_t n) const { return pos + n <= limit; }
    uint8_t Peek() const { return code[pos]; }
};

// Consumes ModRM, SIB and displacement. `forceRegister` serves mov to/from control and debug registers, whose
// ModRM is always a register form whatever its mod bits say.
bool ModRM(Cursor& c, Instruction& out, bool forceRegister = false) {
    if (!c.Has(1)) return false;
    const uint8_t modrm = c.code[c.pos++];
    const uint8_t mod = modrm >> 6, rm = modrm & 7;
    if (mod == 3 || forceRegister) return true;
    size_t disp = mod == 1 ? 1 : mod == 2 ? 4 : 0;
    if (rm == 4) {
        if (!c.Has(1)) return false;
        const uint8_t sib = c.code[c.pos++];
        if (mod == 0 && (sib & 7) == 5) disp = 4;
    } else if (mod == 0 && rm == 5) {
        disp = 4;
        out.ripRelative = true;
        out.relOffset = static_cast<uint8_t>(c.pos);
        out.relSize = 4;
    }
    if (!c.Has(disp)) return false;
    c.pos += disp;
    return true;
}

bool Immediate(Cursor& c, size_t n) {
    if (!c.Has(n)) return false;
    c.pos += n;
    return true;
}

bool Finish(Cursor& c, Instruction& out) {
    out.length = static_cast<uint8_t>(c.pos);
    return true;
}

// After a VEX or EVEX prefix: opcode, ModRM and the map's immediate.
bool VexBody(Cursor& c, Instruction& out, unsigned map, bool evex) {
    if (!c.Has(1)) return false;
    const uint8_t op = c.code[c.pos++];
    bool imm8 = false;
    switch (map) {
        case 1:
            if (!evex && op == 0x77) return Finish(c, out);  // vzeroupper/vzeroall: no ModRM
            if (!VexMap1Defined(op)) return false;
            imm8 = VexMap1HasImm8(op);
            break;
        case 2:
            break;
        case 3:
            imm8 = true;
            break;
        case 5:
        case 6:
            if (!evex) return false;  // the half-precision maps exist only under EVEX
            break;
        default:
            return false;
    }
    if (!ModRM(c, out)) return false;
    if (imm8 && !Immediate(c, 1)) return false;
    return Finish(c, out);
}

}  // namespace

bool Decode(const uint8_t* code, size_t available, Instruction& out) {
    out = Instruction{};
    Cursor c{code, available < kMaxLength ? available : kMaxLength};

    bool opsize = false, addrsize = false, rep = false, repne = false, lock = false;
    uint8_t rex = 0;
    uint8_t op = 0;
    for (;;) {
        if (!c.Has(1)) return false;
        op = c.code[c.pos];
        if (op >= 0x40 && op <= 0x4F) {
            rex = op;
        } else if (op == 0x66) {
            opsize = true, rex = 0;
        } else if (op == 0x67) {
            addrsize = true, rex = 0;
        } else if (op == 0xF2) {
            repne = true, rex = 0;
        } else if (op == 0xF3) {
            rep = true, rex = 0;
        } else if (op == 0xF0) {
            lock = true, rex = 0;
        } else if (op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E || op == 0x64 || op == 0x65) {
            rex = 0;  // a REX only counts right before the opcode
        } else {
            break;
        }
        ++c.pos;
    }
    out.opcodeOffset = static_cast<uint8_t>(c.pos);
    ++c.pos;
    const bool rexW = (rex & 8) != 0;
    const size_t immZ = opsize && !rexW ? 2 : 4;

    // VEX and EVEX: in 64-bit mode C4, C5 and 62 are always these prefixes; 66/F2/F3/F0/REX before them is #UD.
    if (op == 0xC4 || op == 0xC5 || op == 0x62) {
        if (opsize || rep || repne || lock || rex) return false;
        if (op == 0xC5) {
            if (!c.Has(1)) return false;
            ++c.pos;
            return VexBody(c, out, 1, false);
        }
        if (op == 0xC4) {
            if (!c.Has(2)) return false;
            const unsigned map = c.code[c.pos] & 0x1F;
            c.pos += 2;
            return VexBody(c, out, map, false);
        }
        if (!c.Has(3)) return false;
        const uint8_t p0 = c.code[c.pos], p1 = c.code[c.pos + 1];
        if ((p0 & 0x08) != 0 || (p1 & 0x04) == 0) return false;  // reserved bits of the EVEX payload
        c.pos += 3;
        return VexBody(c, out, p0 & 7, true);
    }

    const uint8_t kind = kOneByte[op];
    if (kind == kBad) return false;
    if (kind != kSpecial) {
        if (kind & kModRM) {
            if (!ModRM(c, out)) return false;
        }
        size_t imm = 0;
        if (kind & kImm8) imm = 1;
        if (kind & kImm16) imm = 2;
        if (kind & kImmZ) imm = immZ;
        if (kind & kImmV) imm = rexW ? 8 : opsize ? 2 : 4;
        if (kind & kMoffs) imm = addrsize ? 4 : 8;
        if (op >= 0x70 && op <= 0x7F) {
            out.flow = Flow::CondRel, out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 1;
        } else if (op == 0xEB) {
            out.flow = Flow::JumpRel, out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 1;
        } else if (op >= 0xE0 && op <= 0xE3) {
            out.flow = Flow::LoopRel, out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 1;
        } else if (op == 0xC2 || op == 0xC3 || op == 0xCA || op == 0xCB || op == 0xCF) {
            out.flow = Flow::Return;
        } else if (op == 0xCC || op == 0xF4) {
            out.flow = Flow::Stop;
            out.filler = op == 0xCC;
        } else if (op == 0x90) {
            out.filler = !(rex & 1) && !rep && !repne && !lock;  // 41 90 is xchg r8d, eax; F3 90 is pause
        }
        if (!Immediate(c, imm)) return false;
        return Finish(c, out);
    }

    switch (op) {
        case 0xE8:
        case 0xE9:
            if (opsize) return false;  // rel16 on some processors, rel32 on others
            out.flow = op == 0xE8 ? Flow::CallRel : Flow::JumpRel;
            out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 4;
            if (!Immediate(c, 4)) return false;
            return Finish(c, out);
        case 0xC8:  // enter
            if (!Immediate(c, 3)) return false;
            return Finish(c, out);
        case 0x8F:  // pop r/m only with reg 0; anything else is XOP, which we do not decode
            if (!c.Has(1) || (c.Peek() & 0x38) != 0) return false;
            if (!ModRM(c, out)) return false;
            return Finish(c, out);
        case 0xC6:
        case 0xC7: {
            if (!c.Has(1)) return false;
            const uint8_t modrm = c.Peek();
            const bool xbeginOrAbort = modrm == 0xF8;
            if ((modrm & 0x38) != 0 && !xbeginOrAbort) return false;
            if (op == 0xC7 && xbeginOrAbort) {
                if (opsize) return false;
                ++c.pos;
                out.flow = Flow::OtherRel, out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 4;
                if (!Immediate(c, 4)) return false;
                return Finish(c, out);
            }
            if (!ModRM(c, out)) return false;
            if (!Immediate(c, op == 0xC6 ? 1 : immZ)) return false;
            return Finish(c, out);
        }
        case 0xF6:
        case 0xF7: {
            if (!c.Has(1)) return false;
            const unsigned reg = (c.Peek() >> 3) & 7;
            if (!ModRM(c, out)) return false;
            if (reg <= 1 && !Immediate(c, op == 0xF6 ? 1 : immZ)) return false;
            return Finish(c, out);
        }
        case 0xFE:
        case 0xFF: {
            if (!c.Has(1)) return false;
            const unsigned reg = (c.Peek() >> 3) & 7;
            if (op == 0xFE ? reg > 1 : reg == 7) return false;
            if (op == 0xFF && (reg == 4 || reg == 5)) out.flow = Flow::JumpIndirect;
            if (!ModRM(c, out)) return false;
            return Finish(c, out);
        }
        case 0x0F:
            break;
        default:
            return false;
    }

    // Two-byte and three-byte maps.
    if (!c.Has(1)) return false;
    const uint8_t op2 = c.code[c.pos++];
    if (op2 == 0x38 || op2 == 0x3A) {
        if (!c.Has(1)) return false;
        const uint8_t op3 = c.code[c.pos++];
        const uint8_t k = (op2 == 0x38 ? kMap38 : kMap3A)[op3];
        if (k == kBad) return false;
        if (!ModRM(c, out)) return false;
        if ((k & kImm8) && !Immediate(c, 1)) return false;
        return Finish(c, out);
    }
    const uint8_t k = kTwoByte[op2];
    if (k == kBad) return false;
    if (op2 >= 0x80 && op2 <= 0x8F) {
        if (opsize) return false;
        out.flow = Flow::CondRel, out.relOffset = static_cast<uint8_t>(c.pos), out.relSize = 4;
        if (!Immediate(c, 4)) return false;
        return Finish(c, out);
    }
    if (op2 == 0x78) {  // 66/F2 forms are extrq/insertq with two immediates
        if (!ModRM(c, out)) return false;
        if ((opsize || repne) && !Immediate(c, 2)) return false;
        return Finish(c, out);
    }
    if (op2 == 0x0B) out.flow = Flow::Stop;
    if (k & kModRM) {
        const bool controlRegister = op2 >= 0x20 && op2 <= 0x23;
        if (op2 == 0x1F && c.Has(1) && ((c.Peek() >> 3) & 7) == 0) out.filler = !rep && !repne && !lock;
        if (!ModRM(c, out, controlRegister)) return false;
    }
    if ((k & kImm8) && !Immediate(c, 1)) return false;
    return Finish(c, out);
}

}  // namespace kelvane::hooking
