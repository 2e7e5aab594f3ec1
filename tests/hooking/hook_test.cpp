// Attaching hooks to functions of many shapes, and the transaction's all-or-nothing rules.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "code_arena.h"
#include "hooking/detours.h"

namespace {

using Fn = int64_t (*)(int64_t);

// Returns x * 1000 + 1, so for example 2 gives 2001. The tests compare an entry's result against
// this to show the hook ran.
int64_t Replacement(int64_t x) { return x * 1000 + 1; }

// Casts away const and reinterprets arena bytes as a function taking and returning int64_t, so the
// tests can call the code they laid out.
Fn AsFn(const void* p) { return reinterpret_cast<Fn>(const_cast<void*>(p)); }

// The build function lays one function out in the arena and returns its entry, which may differ
// from where the arena stood when build was called. The calls pairs are checked against the
// original before hooking and through the trampoline after.
struct Shape {
    const char* name;
    uint8_t* (*build)(CodeArena&);
    std::array<std::pair<int64_t, int64_t>, 2> calls;  // argument, the original's result
};

// Every body takes its argument in rcx and returns in rax, as both compilers' x64 code does.
const Shape kShapes[] = {
    {"mov [rsp+8], rbx", [](CodeArena& a) {
         return a.Emit({0x48, 0x89, 0x5C, 0x24, 0x08, 0x48, 0x8D, 0x41, 0x05, 0x48, 0x8B, 0x5C, 0x24, 0x08, 0xC3});
     }, {{{1, 6}, {-10, -5}}}},
    {"push rbx with REX", [](CodeArena& a) {
         return a.Emit({0x40, 0x53, 0x48, 0x83, 0xEC, 0x20, 0x48, 0x8D, 0x41, 0x07, 0x48, 0x83, 0xC4, 0x20, 0x5B,
                        0xC3});
     }, {{{1, 8}, {100, 107}}}},
    {"sub rsp, 20h", [](CodeArena& a) {
         return a.Emit({0x48, 0x83, 0xEC, 0x20, 0x48, 0x8D, 0x41, 0x09, 0x48, 0x83, 0xC4, 0x20, 0xC3});
     }, {{{1, 10}, {0, 9}}}},
    {"mov rax, rsp", [](CodeArena& a) {
         return a.Emit({0x48, 0x8B, 0xC4, 0x48, 0x89, 0x58, 0x08, 0x48, 0x8D, 0x41, 0x0B, 0x48, 0x8B, 0x5C, 0x24, 0x08,
                        0xC3});
     }, {{{1, 12}, {2, 13}}}},
    {"push rbp; mov rbp, rsp", [](CodeArena& a) {
         return a.Emit({0x55, 0x48, 0x8B, 0xEC, 0x48, 0x8D, 0x41, 0x0D, 0x5D, 0xC3});
     }, {{{1, 14}, {3, 16}}}},
    {"mov r11, rsp", [](CodeArena& a) {
         return a.Emit({0x4C, 0x8B, 0xDC, 0x49, 0x89, 0x5B, 0x08, 0x48, 0x8D, 0x41, 0x0F, 0x48, 0x8B, 0x5C, 0x24, 0x08,
                        0xC3});
     }, {{{1, 16}, {4, 19}}}},
    {"sub rsp, imm32", [](CodeArena& a) {
         return a.Emit({0x48, 0x81, 0xEC, 0x88, 0x00, 0x00, 0x00, 0x48, 0x8D, 0x41, 0x11, 0x48, 0x81, 0xC4, 0x88, 0x00,
                        0x00, 0x00, 0xC3});
     }, {{{1, 18}, {5, 22}}}},
    {"g++: push r12; push rbp; push rbx", [](CodeArena& a) {
         return a.Emit({0x41, 0x54, 0x55, 0x53, 0x48, 0x8D, 0x41, 0x13, 0x5B, 0x5D, 0x41, 0x5C, 0xC3});
     }, {{{1, 20}, {6, 25}}}},
    {"g++ -O0: frame pointer, argument homed", [](CodeArena& a) {
         return a.Emit({0x55, 0x48, 0x89, 0xE5, 0x48, 0x89, 0x4D, 0x10, 0x48, 0x8B, 0x45, 0x10, 0x48, 0x83, 0xC0, 0x15,
                        0x5D, 0xC3});
     }, {{{1, 22}, {7, 28}}}},
    {"g++: sub rsp, then a RIP-relative load", [](CodeArena& a) {
         // The constant is emitted first: Data rounds up to 16, and Begin then starts the function
         // at the next 16-byte boundary. The load's displacement therefore reaches backwards to
         // it, and the function returns 3000 + x, for example 1 gives 3001.
         auto* d = a.Data<int64_t>(3000);
         uint8_t* f = a.Begin();
         a.Emit({0x48, 0x83, 0xEC, 0x28, 0x48, 0x8B, 0x05});
         a.Rel32(d);
         a.Emit({0x48, 0x01, 0xC8, 0x48, 0x83, 0xC4, 0x28, 0xC3});
         return f;
     }, {{{1, 3001}, {-1, 2999}}}},
    {"jmp rel32 at the entry", [](CodeArena& a) {
         // The body is placed first and the entry second, so the entry's 5-byte jmp points
         // backwards. The 11 bytes of 0xCC bring the entry's code to 16 bytes. The results show x
         // + 23, for example 1 gives 24.
         uint8_t* body = a.Emit({0x48, 0x8D, 0x41, 0x17, 0xC3});
         uint8_t* f = a.Begin();
         a.Emit({0xE9});
         a.Rel32(body);
         a.Fill(0xCC, 11);
         return f;
     }, {{{1, 24}, {9, 32}}}},
    {"jmp short at the entry over padding", [](CodeArena& a) {
         return a.Emit({0xEB, 0x03, 0xCC, 0xCC, 0xCC, 0x48, 0x8D, 0x41, 0x2B, 0xC3});
     }, {{{1, 44}, {2, 45}}}},
    {"lea rax, [rip+x] first", [](CodeArena& a) {
         auto* d = a.Data<int64_t>(1000);
         uint8_t* f = a.Begin();
         a.Emit({0x48, 0x8D, 0x05});
         a.Rel32(d);
         a.Emit({0x48, 0x8B, 0x00, 0x48, 0x01, 0xC8, 0xC3});
         return f;
     }, {{{1, 1001}, {2, 1002}}}},
    {"mov rax, [rip+x] first", [](CodeArena& a) {
         auto* d = a.Data<int64_t>(2000);
         uint8_t* f = a.Begin();
         a.Emit({0x48, 0x8B, 0x05});
         a.Rel32(d);
         a.Emit({0x48, 0x01, 0xC8, 0xC3});
         return f;
     }, {{{1, 2001}, {2, 2002}}}},
    {"cmp byte [rip+x], imm8 first", [](CodeArena& a) {
         auto* flag = a.Data<uint8_t>(0x5A);
         uint8_t* f = a.Begin();
         a.Emit({0x80, 0x3D});
         // The tail of 1 accounts for the imm8 after the displacement, so the relative value is
         // measured from the end of the whole instruction, not from the end of the displacement.
         a.Rel32(flag, 1);
         a.Emit({0x5A, 0x75, 0x05, 0x48, 0x8D, 0x41, 0x01, 0xC3, 0x48, 0x8D, 0x41, 0x02, 0xC3});
         return f;
     }, {{{1, 2}, {10, 11}}}},
    {"cmp qword [rip+x], imm32 first", [](CodeArena& a) {
         auto* d = a.Data<int64_t>(0x12345678);
         uint8_t* f = a.Begin();
         a.Emit({0x48, 0x81, 0x3D});
         // The tail of 4 covers the imm32 that follows the displacement, for the same reason as
         // the byte compare above.
         a.Rel32(d, 4);
         a.Emit({0x78, 0x56, 0x34, 0x12, 0x75, 0x05, 0x48, 0x8D, 0x41, 0x03, 0xC3, 0x48, 0x8D, 0x41, 0x04, 0xC3});
         return f;
     }, {{{1, 4}, {10, 13}}}},
    {"test rcx, rcx; je short", [](CodeArena& a) {
         return a.Emit({0x48, 0x85, 0xC9, 0x74, 0x05, 0x48, 0x8D, 0x41, 0x1F, 0xC3, 0xB8, 0x63, 0x00, 0x00, 0x00,
                        0xC3});
     }, {{{0, 99}, {5, 36}}}},
    {"jrcxz in the first bytes", [](CodeArena& a) {
         return a.Emit({0xE3, 0x05, 0x48, 0x8D, 0x41, 0x2D, 0xC3, 0xB8, 0x4D, 0x00, 0x00, 0x00, 0xC3});
     }, {{{0, 77}, {1, 46}}}},
    {"call rel32 in the prologue", [](CodeArena& a) {
         uint8_t* helper = a.Emit({0x48, 0x8D, 0x41, 0x25, 0xC3});
         uint8_t* f = a.Begin();
         a.Emit({0x48, 0x83, 0xEC, 0x28, 0xE8});
         a.Rel32(helper);
         a.Emit({0x48, 0x83, 0xC4, 0x28, 0xC3});
         return f;
     }, {{{1, 38}, {3, 40}}}},
    {"loop back to the entry inside the copied bytes", [](CodeArena& a) {
         return a.Emit({0x48, 0xFF, 0xC9, 0x7F, 0xFB, 0x48, 0x89, 0xC8, 0xC3});  // do --x while x > 0
     }, {{{5, 0}, {-3, -4}}}},
    {"3-byte function, int3 padding", [](CodeArena& a) {
         // Only 3 bytes of real code, with 13 bytes of 0xCC after them. The padding variants below
         // differ in the fill, and each must be accepted. A 3-byte function followed directly by
         // other code is among the refusals.
         uint8_t* f = a.Emit({0x48, 0x91, 0xC3});
         a.Fill(0xCC, 13);
         return f;
     }, {{{7, 7}, {-3, -3}}}},
    {"3-byte function, nop padding", [](CodeArena& a) {
         uint8_t* f = a.Emit({0x48, 0x91, 0xC3});
         a.Fill(0x90, 13);
         return f;
     }, {{{7, 7}, {8, 8}}}},
    {"3-byte function, multi-byte nop padding", [](CodeArena& a) {
         return a.Emit({0x48, 0x91, 0xC3, 0x66, 0x2E, 0x0F, 0x1F, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00});
     }, {{{7, 7}, {9, 9}}}},
    {"call to the next instruction, its address read as data", [](CodeArena& a) {
         // call $+5; pop rax; mov rax, [rax+0Bh] (the constant after the body); add rax, rcx; ret
         return a.Emit({0xE8, 0x00, 0x00, 0x00, 0x00, 0x58, 0x48, 0x8B, 0x40, 0x0B, 0x48, 0x01, 0xC8, 0xC3, 0xCC, 0xCC,
                        0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
     }, {{{1, 501}, {-1, 499}}}},
    {"jmp short to the next instruction at the entry", [](CodeArena& a) {
         return a.Emit({0xEB, 0x00, 0x48, 0x8D, 0x41, 0x33, 0xC3});
     }, {{{1, 52}, {2, 53}}}},
    {"loop whose head follows the copied bytes", [](CodeArena& a) {
         // sub rsp, 28h; xor eax, eax; do rax += rcx while --rcx > 0
         return a.Emit({0x48, 0x83, 0xEC, 0x28, 0x31, 0xC0, 0x48, 0x01, 0xC8, 0x48, 0xFF, 0xC9, 0x7F, 0xF8, 0x48, 0x83,
                        0xC4, 0x28, 0xC3});
     }, {{{3, 6}, {0, 0}}}},
    {"recursive call to the entry past a return", [](CodeArena& a) {
         // x > 100 ? f(x - 100) + 1 : x + 37h; the arguments below do not recurse
         uint8_t* f = a.Emit({0x48, 0x83, 0xEC, 0x28, 0x48, 0x83, 0xF9, 0x64, 0x7F, 0x09, 0x48, 0x8D, 0x41, 0x37, 0x48,
                              0x83, 0xC4, 0x28, 0xC3, 0x48, 0x83, 0xE9, 0x64, 0xE8});
         // The call's relative target is the entry itself, measured from the end of the 5-byte
         // call.
         a.Rel32(f);
         a.Emit({0x48, 0xFF, 0xC0, 0x48, 0x83, 0xC4, 0x28, 0xC3});
         return f;
     }, {{{1, 56}, {100, 155}}}},
    {"later code jumps back to the entry: a tail call to itself", [](CodeArena& a) {
         // x > 10 ? f(x - 10) : x + 64h; the arguments below do not loop
         return a.Emit({0x48, 0x83, 0xF9, 0x0A, 0x7E, 0x06, 0x48, 0x83, 0xE9, 0x0A, 0xEB, 0xF4, 0x48, 0x8D, 0x41, 0x64,
                        0xC3});
     }, {{{3, 103}, {-7, 93}}}},
    {"the next function, with no padding between, tail-calls the entry", [](CodeArena& a) {
         // The trailing jmp rel32 back to f is a separate neighbour that starts right after the
         // ret with no gap between them.
         uint8_t* f = a.Emit({0x48, 0x83, 0xEC, 0x28, 0x48, 0x8D, 0x41, 0x39, 0x48, 0x83, 0xC4, 0x28, 0xC3, 0xE9});
         a.Rel32(f);
         return f;
     }, {{{1, 58}, {2, 59}}}},
    {"entry 5 bytes past 16-byte alignment", [](CodeArena& a) {
         // Begin(16, 5) rounds up to a 16-byte boundary and adds 5, so the entry sits 5 bytes past
         // alignment. The Begin in BuildAll has already aligned, so the rounding adds nothing
         // here.
         a.Begin(16, 5);
         return a.Emit({0x48, 0x83, 0xEC, 0x20, 0x48, 0x8D, 0x41, 0x09, 0x48, 0x83, 0xC4, 0x20, 0xC3});
     }, {{{1, 10}, {2, 11}}}},
    {"entry 13 bytes past 16-byte alignment", [](CodeArena& a) {
         a.Begin(16, 13);
         return a.Emit({0x48, 0x83, 0xEC, 0x20, 0x48, 0x8D, 0x41, 0x09, 0x48, 0x83, 0xC4, 0x20, 0xC3});
     }, {{{1, 10}, {3, 12}}}},
};

// The entry stays fixed. The pointer starts equal to the entry and is the slot DetourAttach
// rewrites to the trampoline at commit.
struct Built {
    const Shape* shape;
    uint8_t* entry;
    void* pointer;
};

// Each shape starts on a 16-byte boundary after the previous one. The entry comes from build
// because builders that emit data first return a later address.
std::vector<Built> BuildAll(CodeArena& arena) {
    std::vector<Built> built;
    for (const Shape& s : kShapes) {
        arena.Begin();
        uint8_t* entry = s.build(arena);
        built.push_back({&s, entry, entry});
    }
    return built;
}

// Copies n bytes from p, 16 by default, so before-and-after comparisons catch any write within
// that range of an entry.
std::vector<uint8_t> Snapshot(const uint8_t* p, size_t n = 16) { return {p, p + n}; }

// Returns the base of the VirtualAlloc allocation that holds p. If VirtualQuery fails, mbi stays
// zeroed and the result is null.
void* AllocationOf(const void* p) {
    MEMORY_BASIC_INFORMATION mbi{};
    VirtualQuery(p, &mbi, sizeof mbi);
    return mbi.AllocationBase;
}

}  // namespace

// Every original is run first, then all shapes are attached in one transaction and snapshotted to
// show nothing changes before commit. After commit, each entry leads to Replacement and each
// rewritten pointer runs the original's logic.
TEST(Hooking, EveryShapeRunsItsReplacementAndItsTrampolineRunsTheOriginal) {
    CodeArena arena;
    std::vector<Built> built = BuildAll(arena);
    for (const Built& b : built)
        for (auto [arg, result] : b.shape->calls) ASSERT_EQ(AsFn(b.entry)(arg), result) << b.shape->name;

    std::vector<std::vector<uint8_t>> before;
    for (const Built& b : built) before.push_back(Snapshot(b.entry));
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourUpdateThread(GetCurrentThread()), NO_ERROR);
    for (Built& b : built) {
        const LONG error = DetourAttach(&b.pointer, reinterpret_cast<void*>(&Replacement));
        if (error != NO_ERROR) DetourTransactionAbort();  // so the tests after this one still start clean
        ASSERT_EQ(error, NO_ERROR) << b.shape->name;
    }
    // Nothing changes before the commit: the same replacement on all of them is fine.
    for (size_t i = 0; i < built.size(); ++i) {
        // DetourAttach only records the request; the pointer keeps the entry's address until
        // commit.
        EXPECT_EQ(built[i].pointer, built[i].entry) << built[i].shape->name;
        EXPECT_EQ(Snapshot(built[i].entry), before[i]) << built[i].shape->name;
    }
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);

    for (const Built& b : built) {
        EXPECT_NE(b.pointer, b.entry) << b.shape->name;
        // The entry now begins with a jmp rel32, opcode 0xE9, toward the replacement.
        EXPECT_EQ(b.entry[0], 0xE9) << b.shape->name;
        for (auto [arg, result] : b.shape->calls) {
            EXPECT_EQ(AsFn(b.entry)(arg), Replacement(arg)) << b.shape->name;
            // The trampoline runs the relocated opening bytes and then continues in the unhooked
            // rest of the body, so it must give the table's original results.
            EXPECT_EQ(AsFn(b.pointer)(arg), result) << b.shape->name;
        }
        // The trampoline is our own memory, read-execute once committed.
        MEMORY_BASIC_INFORMATION mbi;
        ASSERT_NE(VirtualQuery(b.pointer, &mbi, sizeof mbi), 0u);
        EXPECT_EQ(mbi.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ)) << b.shape->name;
        // The trampoline lies in an allocation of its own, not in the arena beside the target.
        EXPECT_NE(mbi.AllocationBase, AllocationOf(b.entry)) << b.shape->name;
    }
}

namespace {

// Holds the entry before attach and the trampoline after commit. With the original returning x +
// 5, the hooked entry gives (10 + 5) * 2 = 30.
Fn g_original;
int64_t DoublingReplacement(int64_t x) { return g_original(x) * 2; }
Fn g_inner;
// After the second commit, g_inner is a trampoline whose copied bytes are the first hook's jump.
// So g_inner(10) still reaches DoublingReplacement and gives 30, and the entry gives 30 + 7 = 37.
int64_t AddingReplacement(int64_t x) { return g_inner(x) + 7; }

}  // namespace

TEST(Hooking, ReplacementReachesTheOriginalThroughItsPointerAndHooksStack) {
    CodeArena arena;
    uint8_t* entry = arena.Emit({0x48, 0x83, 0xEC, 0x28, 0x48, 0x8D, 0x41, 0x05, 0x48, 0x83, 0xC4, 0x28, 0xC3});
    g_original = AsFn(entry);
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(reinterpret_cast<void**>(&g_original), reinterpret_cast<void*>(&DoublingReplacement)),
              NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(AsFn(entry)(10), 30);

    // A second transaction hooks the same entry again: its first bytes are now our jump, copied and re-aimed.
    g_inner = AsFn(entry);
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(reinterpret_cast<void**>(&g_inner), reinterpret_cast<void*>(&AddingReplacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(AsFn(entry)(10), 37);
    EXPECT_EQ(g_inner(10), 30);
    // The first trampoline is untouched by the second hook and still runs the original: 10 + 5 =
    // 15.
    EXPECT_EQ(g_original(10), 15);
}

namespace {

// The error field is the code expected from the refused attach and from each call after it in that
// transaction. nullReplacement passes null as the replacement instead of Replacement.
struct Refusal {
    const char* name;
    uint8_t* (*build)(CodeArena&);  // nullptr: the pointer handed over is null
    LONG error;
    bool nullReplacement = false;
};

const Refusal kRefusals[] = {
    {"null target", nullptr, ERROR_INVALID_HANDLE},
    {"null replacement", [](CodeArena& a) { return a.Emit({0x48, 0x83, 0xEC, 0x28, 0xC3}); }, ERROR_INVALID_PARAMETER,
     true},
    {"undecodable opcode (XOP)", [](CodeArena& a) { return a.Emit({0x8F, 0xE8, 0x78, 0xC0, 0xC1, 0x01, 0xC3}); },
     ERROR_INVALID_BLOCK},
    {"invalid in 64-bit mode", [](CodeArena& a) { return a.Emit({0x06, 0x48, 0x83, 0xEC, 0x28, 0xC3}); },
     ERROR_INVALID_BLOCK},
    {"3-byte function with another right after it",
     [](CodeArena& a) { return a.Emit({0x48, 0x91, 0xC3, 0x48, 0x8D, 0x41, 0x01, 0xC3}); }, ERROR_INVALID_BLOCK},
    {"branch into the middle of a copied instruction",
     [](CodeArena& a) { return a.Emit({0x48, 0x85, 0xC9, 0x74, 0xFD, 0xC3}); }, ERROR_INVALID_BLOCK},
    {"RIP-relative operand under an address-size prefix",
     [](CodeArena& a) { return a.Emit({0x67, 0x8B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xC3}); }, ERROR_INVALID_BLOCK},
    {"xbegin in the first bytes",
     [](CodeArena& a) { return a.Emit({0xC7, 0xF8, 0x00, 0x00, 0x00, 0x00, 0xC3}); }, ERROR_INVALID_BLOCK},
    {"later loop back to entry+2", [](CodeArena& a) {
         // xor eax, eax; L: inc rax; cmp rax, rcx; jne L; ret
         return a.Emit({0x31, 0xC0, 0x48, 0xFF, 0xC0, 0x48, 0x39, 0xC8, 0x75, 0xF8, 0xC3});
     }, ERROR_INVALID_BLOCK},
    {"jump past a return, then back into the entry", [](CodeArena& a) {
         // test rcx, rcx; je L; lea rax, [rcx+1]; ret; L: inc rcx; jmp back to the je
         return a.Emit({0x48, 0x85, 0xC9, 0x74, 0x05, 0x48, 0x8D, 0x41, 0x01, 0xC3, 0x48, 0xFF, 0xC1, 0xEB, 0xF4});
     }, ERROR_INVALID_BLOCK},
    {"not executable memory", [](CodeArena&) {
         // The array is static so the returned address stays valid after the lambda returns. It
         // lives in ordinary data memory, not executable memory.
         static uint8_t data[16] = {0x48, 0x83, 0xEC, 0x28, 0xC3};
         return data;
     }, ERROR_INVALID_BLOCK},
};

// A function returning x + 5. EmitGood copies it byte by byte because Emit takes an
// initializer_list, not an array.
const uint8_t kGood[] = {0x48, 0x83, 0xEC, 0x28, 0x48, 0x8D, 0x41, 0x05, 0x48, 0x83, 0xC4, 0x28, 0xC3};  // x+5

uint8_t* EmitGood(CodeArena& a) {
    uint8_t* f = a.Begin();
    for (uint8_t b : kGood) a.Emit({b});
    return f;
}

}  // namespace

// Each refusal gets a fresh arena with a good function on either side. The first attach succeeds
// before the bad one fails, so the test shows that an accepted attach is dropped too. Bytes and
// pointers must all be unchanged, and a new transaction must then hook normally.
TEST(Hooking, OneRefusedAttachLeavesEveryTargetAndPointerAsItWas) {
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.name);
        CodeArena arena;
        uint8_t* first = EmitGood(arena);
        arena.Begin();
        // A null build leaves bad null, which exercises the null-target refusal.
        uint8_t* bad = r.build ? r.build(arena) : nullptr;
        uint8_t* last = EmitGood(arena);
        const auto firstBytes = Snapshot(first), lastBytes = Snapshot(last);
        const auto badBytes = bad ? Snapshot(bad) : std::vector<uint8_t>{};
        void* p1 = first;
        void* pBad = bad;
        void* p2 = last;

        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        EXPECT_EQ(DetourAttach(&p1, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
        EXPECT_EQ(DetourAttach(&pBad, r.nullReplacement ? nullptr : reinterpret_cast<void*>(&Replacement)), r.error);
        // The first failure is remembered and answers every later call, the commit included.
        EXPECT_EQ(DetourAttach(&p2, reinterpret_cast<void*>(&Replacement)), r.error);
        EXPECT_EQ(DetourUpdateThread(GetCurrentThread()), r.error);
        EXPECT_EQ(DetourTransactionCommit(), r.error);

        EXPECT_EQ(Snapshot(first), firstBytes);
        EXPECT_EQ(Snapshot(last), lastBytes);
        if (bad) {
            EXPECT_EQ(Snapshot(bad), badBytes);
        }
        EXPECT_EQ(p1, first);
        EXPECT_EQ(pBad, bad);
        EXPECT_EQ(p2, last);
        // The first function still runs its original code: 1 + 5 = 6.
        EXPECT_EQ(AsFn(first)(1), 6);

        // The failed transaction is over: a new one works.
        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        ASSERT_EQ(DetourAttach(&p2, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
        ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
        EXPECT_EQ(AsFn(last)(1), Replacement(1));
        // The failed transaction left p2 at the entry, so this attach rewrites it to a fresh
        // trampoline that still gives 1 + 5.
        EXPECT_EQ(AsFn(p2)(1), 6);
    }
}

// A far forward branch carries the search for jumps back past the function's return into its neighbour, which ends
// by jumping into it, as MSVC lays out a tail call. To the entry itself that jump is a call and enters the hook;
// anywhere else in the 8 bytes the entry jump replaces it would land inside that jump.
TEST(Hooking, ANeighbourMayJumpToTheEntryButNotIntoTheRestOfTheReplacedBytes) {
    for (int dest = 0; dest <= 8; ++dest) {
        SCOPED_TRACE(dest);
        CodeArena arena;
        // test ecx, ecx; jne far; lea rax, [rcx+1]; ret
        uint8_t* f = arena.Emit({0x85, 0xC9, 0x0F, 0x85, 0xF8, 0x07, 0x00, 0x00, 0x48, 0x8D, 0x41, 0x01, 0xC3});
        arena.Fill(0xCC, 3);
        // The neighbour starts at f + 16, after the 13-byte function and 3 bytes of fill.
        uint8_t* neighbour = arena.Emit({0xFF, 0xC9, 0xE9});  // dec ecx; jmp f + dest
        arena.Rel32(f + dest);
        arena.Fill(0xCC, f + 0x800 - arena.Here());
        arena.Emit({0x48, 0x8D, 0x41, 0x02, 0xC3});  // the far branch: x + 2
        const auto bytes = Snapshot(f);

        void* pointer = f;
        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        const LONG error = DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement));
        // Offsets 1 through 7 fall inside the test and jne that the hook replaces, so they are
        // refused. Offset 8 lands on the lea that follows them, and offset 0 is the entry itself.
        if (dest > 0 && dest < 8) {
            EXPECT_EQ(error, ERROR_INVALID_BLOCK);
            EXPECT_EQ(DetourTransactionAbort(), NO_ERROR);
            EXPECT_EQ(Snapshot(f), bytes);
            continue;
        }
        if (error != NO_ERROR) DetourTransactionAbort();
        ASSERT_EQ(error, NO_ERROR);
        ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
        EXPECT_EQ(AsFn(f)(0), Replacement(0));
        // With ecx zero the jne is not taken: 0 + 1. With 5 the relocated jne must still reach f +
        // 0x800: 5 + 2 = 7.
        EXPECT_EQ(AsFn(pointer)(0), 1);
        EXPECT_EQ(AsFn(pointer)(5), 7);
        // The neighbour decrements 5 to 4. At dest 0 it enters the hook and gives Replacement(4).
        // At dest 8 it runs the lea and gives 4 + 1 = 5.
        EXPECT_EQ(AsFn(neighbour)(5), dest == 0 ? Replacement(4) : 5);
    }
}

// Two attaches to one entry in a single transaction: the second is refused, the commit reports the
// same error, and neither the bytes nor the first pointer change.
TEST(Hooking, TheSameEntryTwiceInOneTransactionIsRefused) {
    CodeArena arena;
    uint8_t* f = EmitGood(arena);
    const auto bytes = Snapshot(f);
    void* a = f;
    void* b = f;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourAttach(&a, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    EXPECT_EQ(DetourAttach(&b, reinterpret_cast<void*>(&DoublingReplacement)), ERROR_INVALID_BLOCK);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_BLOCK);
    EXPECT_EQ(Snapshot(f), bytes);
    EXPECT_EQ(a, f);
}

// Without an open transaction, every call returns ERROR_INVALID_OPERATION. While one is open, a
// nested begin is refused, and so is each call from another thread.
TEST(Hooking, TransactionsAreOneAtATimeAndBelongToTheirThread) {
    CodeArena arena;
    uint8_t* f = EmitGood(arena);
    void* p = f;
    EXPECT_EQ(DetourAttach(&p, reinterpret_cast<void*>(&Replacement)), ERROR_INVALID_OPERATION);
    EXPECT_EQ(DetourUpdateThread(GetCurrentThread()), ERROR_INVALID_OPERATION);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_OPERATION);
    EXPECT_EQ(DetourTransactionAbort(), ERROR_INVALID_OPERATION);

    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourTransactionBegin(), ERROR_INVALID_OPERATION);
    LONG otherBegin = 0, otherAttach = 0, otherCommit = 0;
    std::thread([&] {
        otherBegin = DetourTransactionBegin();
        otherAttach = DetourAttach(&p, reinterpret_cast<void*>(&Replacement));
        otherCommit = DetourTransactionCommit();
    }).join();
    EXPECT_EQ(otherBegin, ERROR_INVALID_OPERATION);
    EXPECT_EQ(otherAttach, ERROR_INVALID_OPERATION);
    EXPECT_EQ(otherCommit, ERROR_INVALID_OPERATION);

    // An aborted transaction changes nothing.
    const auto bytes = Snapshot(f);
    ASSERT_EQ(DetourAttach(&p, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionAbort(), NO_ERROR);
    EXPECT_EQ(Snapshot(f), bytes);
    EXPECT_EQ(p, f);
    // The abort closed the transaction, so there is nothing left to commit.
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_OPERATION);
}

// The first trampoline must stay read-execute both while a second transaction is open and after it
// commits. Both hooks must then work through their entries and their trampolines.
TEST(Hooking, TrampolinesOfAnEarlierCommitAreNeverWritableAgain) {
    CodeArena arena;
    uint8_t* first = EmitGood(arena);
    arena.Begin();
    uint8_t* second = EmitGood(arena);
    const auto protection = [](const void* p) {
        MEMORY_BASIC_INFORMATION mbi{};
        VirtualQuery(p, &mbi, sizeof mbi);
        return mbi.Protect;
    };
    void* p1 = first;
    void* p2 = second;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(&p1, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);

    // A later transaction on code right beside it, while it is open and once it has committed.
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(&p2, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    EXPECT_EQ(protection(p1), static_cast<DWORD>(PAGE_EXECUTE_READ));
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(protection(p1), static_cast<DWORD>(PAGE_EXECUTE_READ));
    EXPECT_EQ(protection(p2), static_cast<DWORD>(PAGE_EXECUTE_READ));
    for (uint8_t* entry : {first, second}) EXPECT_EQ(AsFn(entry)(1), Replacement(1));
    for (void* trampoline : {p1, p2}) EXPECT_EQ(AsFn(trampoline)(1), 6);
}

// Declared without dllimport: the linker routes calls and the address through an import stub (jmp [slot]).
extern "C" int64_t HookFixtureTriple(int64_t x);

namespace {

// noipa stops the compiler from inlining or specialising the function, so calls really go through
// the hooked entry. For 3 the original gives 0 + 1 + 4 + 9 = 14.
__attribute__((noipa)) int64_t CompiledTarget(int64_t x) {
    int64_t acc = 0;
    for (int64_t i = 0; i <= x; ++i) acc += i * i;
    return acc;
}

// Asks VirtualAlloc for memory at a fixed address. The result is null if that range cannot be
// allocated, which the callers assert against.
uint8_t* Far(uintptr_t at, size_t size = 0x10000) {
    return static_cast<uint8_t*>(
        VirtualAlloc(reinterpret_cast<void*>(at), size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
}

}  // namespace

// Attaching to the import stub must follow its jmp [slot] and hook the DLL's exported function
// instead. The stub's 6 bytes stay as they were, while the export begins with 0xE9. The trampoline
// still triples: 4 gives 12.
TEST(Hooking, AnImportStubIsFollowedToTheImportedFunction) {
    auto* stub = reinterpret_cast<uint8_t*>(&HookFixtureTriple);
    auto* exported = reinterpret_cast<uint8_t*>(GetProcAddress(GetModuleHandleW(L"hook_fixture.dll"), "HookFixtureTriple"));
    ASSERT_NE(exported, nullptr);
    ASSERT_EQ(stub[0], 0xFF);  // jmp [rip+slot]
    ASSERT_EQ(stub[1], 0x25);
    const auto stubBytes = Snapshot(stub, 6);

    void* pointer = stub;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(Snapshot(stub, 6), stubBytes);
    EXPECT_EQ(exported[0], 0xE9);
    EXPECT_EQ(HookFixtureTriple(4), Replacement(4));
    EXPECT_EQ(AsFn(pointer)(4), 12);
}

// The target lies in the executable's own code. Commit must write to its entry and then restore
// the page's original protection.
TEST(Hooking, AFunctionOfThisExecutableOnItsReadExecutePage) {
    void* pointer = reinterpret_cast<void*>(&CompiledTarget);
    MEMORY_BASIC_INFORMATION mbi;
    ASSERT_NE(VirtualQuery(pointer, &mbi, sizeof mbi), 0u);
    const DWORD protection = mbi.Protect;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(CompiledTarget(3), Replacement(3));
    EXPECT_EQ(AsFn(pointer)(3), 14);
    ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(&CompiledTarget), &mbi, sizeof mbi), 0u);
    EXPECT_EQ(mbi.Protect, protection);  // the entry's page is locked again
}

TEST(Hooking, TargetsFarApartEachGetATrampolineWithinReach) {
    // Three regions 12 GB apart, as the game's modules may lie; each needs trampolines of its own.
    uint8_t* regions[3] = {Far(0x100000000000ull), Far(0x100300000000ull), Far(0x100600000000ull)};
    for (uint8_t* r : regions) ASSERT_NE(r, nullptr);
    void* pointers[6];
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    for (int i = 0; i < 6; ++i) {
        // Two targets per region: i = 0 goes to region 0 + 0x100, and i = 3 to region 0 + 0x200.
        uint8_t* at = regions[i % 3] + 0x100 * (i / 3 + 1);
        std::memcpy(at, kGood, sizeof kGood);
        pointers[i] = at;
        ASSERT_EQ(DetourAttach(&pointers[i], reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    }
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    for (int i = 0; i < 6; ++i) {
        uint8_t* at = regions[i % 3] + 0x100 * (i / 3 + 1);
        const int64_t distance = static_cast<uint8_t*>(pointers[i]) - at;
        // Each trampoline must lie within about 2 GB of its target, less 64 KB, so a 32-bit
        // relative jump reaches it.
        EXPECT_LT(distance < 0 ? -distance : distance, int64_t{0x7FFF0000});
        EXPECT_EQ(AsFn(at)(2), Replacement(2));
        EXPECT_EQ(AsFn(pointers[i])(2), 7);
    }
}

// The test reserves every free range within 2 GB on each side of the target. The attach must then
// fail with ERROR_NOT_ENOUGH_MEMORY and change nothing. After the ranges are released, the same
// attach must succeed.
TEST(Hooking, NoFreeMemoryWithinReachIsNotEnoughMemory) {
    // A target alone in its part of the address space, everything free within 2 GB of it reserved.
    uint8_t* target = Far(0x200000000000ull, 0x1000);
    ASSERT_NE(target, nullptr);
    std::memcpy(target, kGood, sizeof kGood);
    std::vector<void*> reserved;
    const uintptr_t lo = reinterpret_cast<uintptr_t>(target) - 0x80000000ull;
    const uintptr_t hi = reinterpret_cast<uintptr_t>(target) + 0x80000000ull;
    for (uintptr_t at = lo; at < hi;) {
        MEMORY_BASIC_INFORMATION mbi;
        ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(at), &mbi, sizeof mbi), 0u);
        const uintptr_t end = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
        if (mbi.State == MEM_FREE) {
            // Free ranges are rounded inward to 64 KB, the allocation granularity at which Windows
            // places reservations. A range too small after rounding is skipped.
            const uintptr_t from = (at + 0xFFFF) & ~uintptr_t{0xFFFF};
            const uintptr_t to = (end < hi ? end : hi) & ~uintptr_t{0xFFFF};
            if (to > from) {
                void* p = VirtualAlloc(reinterpret_cast<void*>(from), to - from, MEM_RESERVE, PAGE_NOACCESS);
                ASSERT_NE(p, nullptr);
                reserved.push_back(p);
            }
        }
        // Moves to the end of the region just queried, so each free or used region is visited once
        // between lo and hi.
        at = end;
    }
    const auto bytes = Snapshot(target);
    void* pointer = target;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Snapshot(target), bytes);
    EXPECT_EQ(pointer, target);

    // Releasing the reservations frees space near the target, and the retried attach must then
    // succeed.
    for (void* p : reserved) VirtualFree(p, 0, MEM_RELEASE);
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    EXPECT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(AsFn(target)(1), Replacement(1));
}
