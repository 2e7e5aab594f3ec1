// Pass-through entries: the game's call goes on whole (every argument register, the stack arguments, the result),
// whatever the steps before and after do to the registers; through a real hook, on several threads and nested; and
// a stack walk from the game function finds the caller through the thunk.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "argument_probe.h"
#include "hooking/detours.h"
#include "hooking/pass_through.h"

namespace {

// The probe sets and checks every stack argument that the thunk passes on.
static_assert(std::size(ProbeArguments{}.stack) == kPassThroughStackArguments);

using GameFn = void (*)();

GameFn g_probe = &ArgumentProbe_Fake;

struct Seen {
    std::vector<std::string> steps;
    ProbeArguments before{};
    ProbeArguments after{};
    ProbeResult result{};
    std::uint64_t scratch = 0;
    float xmm1Float = 0;
    double xmm2Double = 0;
};
Seen g_seen;

ProbeArguments ArgumentsOf(const PassThroughCall& call) {
    ProbeArguments a{};
    a.gpr[0] = call.rcx;
    a.gpr[1] = call.rdx;
    a.gpr[2] = call.r8;
    a.gpr[3] = call.r9;
    std::memcpy(a.xmm, call.xmm, sizeof a.xmm);
    std::memcpy(a.stack, call.stack, sizeof a.stack);
    return a;
}

void RecordBefore(const PassThroughCall& call) noexcept {
    g_seen.steps.push_back("before");
    g_seen.before = ArgumentsOf(call);
    g_seen.xmm1Float = call.Float(1);
    g_seen.xmm2Double = call.Double(2);
    EXPECT_EQ(call.rax, 0u);
    call.scratch[0] = 0x5C5C;
    ArgumentProbe_Clobber();
}

void RecordAfter(const PassThroughCall& call) noexcept {
    g_seen.steps.push_back("after");
    g_seen.after = ArgumentsOf(call);
    g_seen.result.rax = call.rax;
    std::memcpy(g_seen.result.xmm0, call.xmm0, sizeof call.xmm0);
    g_seen.scratch = call.scratch[0];
    ArgumentProbe_Clobber();
}

}  // namespace

KV_PASS_THROUGH_HOOK(Test_PassThroughProbe, g_probe, &RecordBefore, &RecordAfter);
KV_PASS_THROUGH_HOOK(Test_PassThroughNoSteps, g_probe, nullptr, nullptr);

namespace {

// Four integer and four vector registers, and sixteen stack arguments (a float and a double among them): each must
// arrive as the caller set it, the vector registers whole; the steps see the same and the result, and clobber
// every volatile register; the game function finds its stack aligned as a call leaves it.
TEST(PassThrough, EveryArgumentRegisterAndStackArgumentArrivesAndTheResultComesBack) {
    struct Case {
        const char* what;
        void (*entry)();
        bool steps;
    };
    const Case cases[] = {
        {"with both steps", &Test_PassThroughProbe, true},
        {"without steps", &Test_PassThroughNoSteps, false},
    };
    std::uint64_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen = Seen{};
        const ProbeArguments in = DistinctArguments(seed);
        ArgumentProbe_Returns = DistinctResult(seed++);
        const std::uint64_t calls = ArgumentProbe_Calls;
        ProbeResult out{};

        ArgumentProbe_Call(reinterpret_cast<const void*>(c.entry), &in, &out);
        EXPECT_EQ(ArgumentProbe_Calls, calls + 1);
        EXPECT_EQ(ArgumentProbe_Seen, in);
        EXPECT_EQ(ArgumentProbe_SeenStackRemainder, 8u);
        EXPECT_EQ(out, ArgumentProbe_Returns);
        if (c.steps) {
            EXPECT_EQ(g_seen.steps, (std::vector<std::string>{"before", "after"}));
            EXPECT_EQ(g_seen.before, in);
            EXPECT_EQ(g_seen.after, in);
            EXPECT_EQ(g_seen.result, ArgumentProbe_Returns);
            EXPECT_EQ(g_seen.scratch, 0x5C5Cu);
            // A vector register read by the kind of its argument: a float in XMM1, a double in XMM2.
            EXPECT_EQ(g_seen.xmm1Float, 0.25f + 1 + 1);
            EXPECT_EQ(g_seen.xmm2Double, 1.5 + 1 + 2);
        } else {
            EXPECT_TRUE(g_seen.steps.empty());
        }
    }
}

// The entry attached on a game function with the hooking layer: the game's own calls go through the steps, and
// the thunk reaches the function through the trampoline that the pointer holds once attached.
GameFn g_hooked = &ArgumentProbe_HookedFake;

void CountBefore(const PassThroughCall& call) noexcept {
    g_seen.steps.push_back("before " + std::to_string(call.stack[0] & 0xFF));
    ArgumentProbe_Clobber();
}

}  // namespace

KV_PASS_THROUGH_HOOK(Test_PassThroughAttached, g_hooked, &CountBefore, &RecordAfter);

namespace {

TEST(PassThrough, AttachedOnAGameFunctionItsCallsGoThroughTheTrampoline) {
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourAttach(reinterpret_cast<void**>(&g_hooked), reinterpret_cast<void*>(&Test_PassThroughAttached)),
              NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    ASSERT_NE(g_hooked, &ArgumentProbe_HookedFake);

    g_seen = Seen{};
    const ProbeArguments in = DistinctArguments(4);
    ArgumentProbe_Returns = DistinctResult(4);
    const std::uint64_t calls = ArgumentProbe_Calls;
    ProbeResult out{};
    ArgumentProbe_Call(reinterpret_cast<const void*>(&ArgumentProbe_HookedFake), &in, &out);
    EXPECT_EQ(ArgumentProbe_Calls, calls + 1);
    EXPECT_EQ(ArgumentProbe_Seen, in);
    EXPECT_EQ(ArgumentProbe_SeenStackRemainder, 8u);
    EXPECT_EQ(out, ArgumentProbe_Returns);
    EXPECT_EQ(g_seen.steps, (std::vector<std::string>{"before " + std::to_string(in.stack[0] & 0xFF), "after"}));
    EXPECT_EQ(g_seen.result, ArgumentProbe_Returns);
}

// A game function of its own: the XOR of everything it was given, in RAX and in XMM0 (which also holds the sum of
// the low lanes of the two float registers).
std::uint64_t Mix(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d, std::uint64_t e,
                  std::uint64_t f) {
    return a ^ (b << 1) ^ (c << 2) ^ (d << 3) ^ (e << 4) ^ (f << 5);
}
std::uint64_t MixedGame(std::uint64_t a, std::uint64_t b, float x, std::uint64_t d, std::uint64_t e, double y) {
    return Mix(a, b, static_cast<std::uint64_t>(x), d, e, static_cast<std::uint64_t>(y));
}
std::uint64_t (*g_mixed)(std::uint64_t, std::uint64_t, float, std::uint64_t, std::uint64_t, double) = &MixedGame;

void CallAgainFromBefore(const PassThroughCall& call) noexcept;

}  // namespace

KV_PASS_THROUGH_HOOK(Test_PassThroughMixed, g_mixed, &CallAgainFromBefore, nullptr);

namespace {

using MixedFn = decltype(g_mixed);
const MixedFn kMixedEntry = reinterpret_cast<MixedFn>(&Test_PassThroughMixed);

// Once per call, the before step calls the same entry again with other arguments: frames of the thunk nest.
void CallAgainFromBefore(const PassThroughCall& call) noexcept {
    if (call.rcx % 2 == 0) return;
    const std::uint64_t inner = kMixedEntry(call.rcx + 1, 7, 3.0f, 9, 11, 13.0);
    if (inner != Mix(call.rcx + 1, 7, 3, 9, 11, 13)) std::abort();
    ArgumentProbe_Clobber();
}

// Calls of several threads at once, each nesting one call of its own: every result is its own call's.
TEST(PassThrough, CallsOnSeveralThreadsAndNestedCallsEachKeepTheirOwnArguments) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (std::uint64_t t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (std::uint64_t i = 0; i < 20000; ++i) {
                const std::uint64_t a = (t << 40) + 2 * i + 1;
                const float x = static_cast<float>(i % 1000);
                const double y = static_cast<double>(t * 3 + 1);
                if (kMixedEntry(a, i, x, t, i * 7, y) !=
                    Mix(a, i, static_cast<std::uint64_t>(x), t, i * 7, static_cast<std::uint64_t>(y)))
                    wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A stack walk from inside the game function passes the thunk's frame by its unwind data and finds the caller
// right after it: the game function, the thunk, then ArgumentProbe_Call. Without the unwind data the walk goes on
// through whatever the stack holds.
std::atomic<int> g_callerFrame{-1};

void WalkTheStack() {
    void* frames[8] = {};
    const USHORT n = RtlCaptureStackBackTrace(0, 8, frames, nullptr);
    for (USHORT i = 0; i < n; ++i) {
        const auto* at = static_cast<const unsigned char*>(frames[i]);
        if (at > reinterpret_cast<const unsigned char*>(&ArgumentProbe_Call) && at <= ArgumentProbe_CallEnd) {
            g_callerFrame = i;
            return;
        }
    }
}
GameFn g_walker = &WalkTheStack;

}  // namespace

KV_PASS_THROUGH_HOOK(Test_PassThroughWalk, g_walker, nullptr, nullptr);

namespace {

TEST(PassThrough, AStackWalkFromTheGameFunctionFindsTheCallerThroughTheThunk) {
    const ProbeArguments in = DistinctArguments(6);
    ProbeResult out{};
    ArgumentProbe_Call(reinterpret_cast<const void*>(&Test_PassThroughWalk), &in, &out);
    EXPECT_EQ(g_callerFrame.load(), 2);
}

}  // namespace
