// Replacements that pass the game's call on whole, whatever the game function's declaration holds: every argument
// register (RCX, RDX, R8, R9, XMM0-XMM3) and the caller's stack arguments reach the game function as the game's
// caller set them, and its result in RAX and XMM0 comes back as it left. The work before and after is C++ that
// sees the registers and the result but cannot change them.
//
//   // rule_tweaks.h
//   KV_DECLARE_PASS_THROUGH(Hook_Engine_Initialize);
//   // rule_tweaks.cpp
//   KV_PASS_THROUGH_HOOK(Hook_Engine_Initialize, host::Engine::Initialize, &Before, &After)
//
// The first line declares the entry `Hook_Engine_Initialize`, which is what the hook jumps to, and its
// description `Hook_Engine_Initialize_PassThrough`; the second defines both, at file scope. The entry calls
// `Before`, then the game function through the pointer named (its trampoline once the hook is attached), then
// `After`. Either step may be null. Steps are noexcept: nothing is thrown through the game's frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// One call as the thunk kept it, on its own stack: each call has its own, so the steps are re-entrant and
// thread-safe as long as they are.
struct PassThroughCall {
    std::uint64_t rcx, rdx, r8, r9;      // integer argument registers
    std::uint8_t xmm[4][16];             // XMM0-XMM3, whole
    const std::uint64_t* stack;          // the caller's stack arguments: stack[0] is the fifth argument
    mutable std::uint64_t scratch[2];    // what the before step leaves for the after step; 0 at first
    std::uint64_t rax;                   // the game function's result; 0 in the before step
    std::uint8_t xmm0[16];               // its vector result

    float Float(int i) const noexcept { return Xmm<float>(i); }
    double Double(int i) const noexcept { return Xmm<double>(i); }
    template <class T>
    T Xmm(int i) const noexcept {
        T value;
        std::memcpy(&value, xmm[i], sizeof value);
        return value;
    }
};
// The thunk (pass_through.S) writes these offsets.
static_assert(offsetof(PassThroughCall, xmm) == 0x20 && offsetof(PassThroughCall, stack) == 0x60 &&
              offsetof(PassThroughCall, scratch) == 0x68 && offsetof(PassThroughCall, rax) == 0x78 &&
              offsetof(PassThroughCall, xmm0) == 0x80 && sizeof(PassThroughCall) == 0x90);

using PassThroughStep = void (*)(const PassThroughCall& call) noexcept;

// What one entry does. The hook is attached on `original`; its entry is `entry`.
struct PassThroughHook {
    void* original;  // the game function's pointer: the thunk calls what it holds at the time of the call
    PassThroughStep before;
    PassThroughStep after;
    void (*entry)();
};
static_assert(offsetof(PassThroughHook, original) == 0 && offsetof(PassThroughHook, before) == 8 &&
              offsetof(PassThroughHook, after) == 16);

// The stack arguments the thunk passes on: the fifth to the twentieth. It copies them into its own outgoing area
// rather than hand the game function the caller's frame, so that it stays an ordinary frame with exact unwind
// data, and a stack walk through it (the game's own exception handling, a crash report) finds the caller, with no
// per-thread state. No game function that passes through takes that many.
inline constexpr int kPassThroughStackArguments = 16;

#define KV_DECLARE_PASS_THROUGH(Entry)                 \
    extern "C" void Entry();                           \
    extern "C" const PassThroughHook Entry##_PassThrough

// The entry loads its description into R11 (volatile and no argument register) and goes on to the thunk; it
// changes no other register and not the stack, so its caller's frame is exact on its two instructions.
#define KV_PASS_THROUGH_HOOK(Entry, pointer, beforeStep, afterStep)                                               \
    static_assert(std::is_function_v<std::remove_pointer_t<std::remove_cvref_t<decltype(pointer)>>>,             \
                  #pointer " is no game function's pointer");                                                     \
    extern "C" void Entry();                                                                                      \
    extern "C" constinit const PassThroughHook Entry##_PassThrough{&(pointer), (beforeStep), (afterStep), &Entry}; \
    asm(".text\n"                                                                                                \
        "  .globl " #Entry "\n"                                                                                   \
        "  .def " #Entry "; .scl 2; .type 32; .endef\n"                                                           \
        "  .p2align 4, 0xCC\n"                                                                                    \
        "  .seh_proc " #Entry "\n" #Entry ":\n"                                                                   \
        "  .seh_endprologue\n"                                                                                    \
        "  leaq " #Entry "_PassThrough(%rip), %r11\n"                                                             \
        "  jmp KelvanePassThroughThunk\n"                                                                         \
        "  .seh_endproc\n")
