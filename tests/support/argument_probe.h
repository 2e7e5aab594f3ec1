// A call made and received at the level of registers (argument_probe.S), for replacements that must pass every
// argument on: the caller sets all four integer and all four vector argument registers and sixteen stack arguments,
// whatever the callee's declaration; the fake game function keeps what arrived and returns a chosen RAX and XMM0.
#pragma once

#include <cstdint>
#include <cstring>

struct ProbeArguments {
    std::uint64_t gpr[4];     // RCX, RDX, R8, R9
    std::uint8_t xmm[4][16];  // XMM0-XMM3, whole
    std::uint64_t stack[16];  // the fifth to the twentieth argument
    bool operator==(const ProbeArguments&) const = default;
};

struct ProbeResult {
    std::uint64_t rax;
    std::uint64_t unused;
    std::uint8_t xmm0[16];
    bool operator==(const ProbeResult&) const = default;
};

extern "C" {
// What the fake saw at its last call: the arguments, its stack pointer's remainder by 16 (8 when its caller kept
// the stack aligned), and how often it ran. It returns ArgumentProbe_Returns.
extern ProbeArguments ArgumentProbe_Seen;
extern std::uint64_t ArgumentProbe_SeenStackRemainder;
extern std::uint64_t ArgumentProbe_Calls;
extern ProbeResult ArgumentProbe_Returns;

// The fake game function, and a copy of it for a test that hooks it.
void ArgumentProbe_Fake();
void ArgumentProbe_HookedFake();

// Calls `function` with `in` in every argument register and stack slot; its RAX and XMM0 go to `out`.
void ArgumentProbe_Call(const void* function, const ProbeArguments* in, ProbeResult* out);
// The end of ArgumentProbe_Call's code, for a stack walk that must find it.
extern const unsigned char ArgumentProbe_CallEnd[];

// Overwrites every volatile register but RSP (RAX, RCX, RDX, R8-R11, XMM0-XMM5), as any C++ work may.
void ArgumentProbe_Clobber();
}

// A set of arguments no register or slot shares with another: integers from `seed`, floats and doubles in the
// vector registers' low lanes, and marked upper lanes.
inline ProbeArguments DistinctArguments(std::uint64_t seed) {
    ProbeArguments a{};
    for (int i = 0; i < 4; ++i) a.gpr[i] = seed * 0x1000 + 0x0101010101000000ull + i;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t upper = 0xA5A5A5A500000000ull | (seed << 8) | static_cast<std::uint64_t>(i);
        if (i % 2 == 0) {
            const double d = 1.5 + static_cast<double>(seed) + i;
            std::memcpy(a.xmm[i], &d, sizeof d);
        } else {
            const float f = 0.25f + static_cast<float>(seed) + static_cast<float>(i);
            const std::uint32_t mark = 0x5A5A0000u | static_cast<std::uint32_t>(i);
            std::memcpy(a.xmm[i], &f, sizeof f);
            std::memcpy(a.xmm[i] + 4, &mark, sizeof mark);
        }
        std::memcpy(a.xmm[i] + 8, &upper, sizeof upper);
    }
    for (int i = 0; i < 16; ++i)
        a.stack[i] = seed * 0x100000 + 0x7700000000000000ull + 0x50 + static_cast<std::uint64_t>(i);
    // One stack argument a float, one a double, as the game passes them there.
    const float f = 7.75f + static_cast<float>(seed);
    const double d = -3.125 - static_cast<double>(seed);
    a.stack[1] = 0;
    std::memcpy(&a.stack[1], &f, sizeof f);
    std::memcpy(&a.stack[2], &d, sizeof d);
    return a;
}

inline ProbeResult DistinctResult(std::uint64_t seed) {
    ProbeResult r{};
    r.rax = 0x0123456789ABCDEFull ^ seed;
    const double d = 42.5 + static_cast<double>(seed);
    const std::uint64_t upper = 0xC3C3C3C3C3C3C3C3ull ^ seed;
    std::memcpy(r.xmm0, &d, sizeof d);
    std::memcpy(r.xmm0 + 8, &upper, sizeof upper);
    return r;
}
