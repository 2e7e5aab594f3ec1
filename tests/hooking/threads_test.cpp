// Hooks committed while other threads run the target.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "code_arena.h"
#include "hooking/detours.h"

namespace {

using Fn = int64_t (*)(int64_t);

int64_t Replacement(int64_t x) { return x * 1000 + 1; }

struct Spinner {
    uint8_t* entry;
    volatile int32_t* flag;
    std::atomic<int64_t> result{-1};
};

DWORD WINAPI RunSpinner(void* arg) {
    auto* s = static_cast<Spinner*>(arg);
    s->result = reinterpret_cast<Fn>(s->entry)(reinterpret_cast<int64_t>(s->flag));
    return 0;
}

// Waits in a loop that lies wholly inside the bytes the entry jump overwrites: mov eax,[rcx]; test eax,eax; je
// back to the entry; then returns 42.
uint8_t* EmitSpinLoop(CodeArena& a) {
    a.Begin();
    return a.Emit({0x8B, 0x01, 0x85, 0xC0, 0x74, 0xFA, 0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3});
}

// Whether the thread is seen running the loop's six bytes within five seconds: a fixed sleep is not enough on a
// loaded machine, where the thread may not have reached the entry before the hook is committed.
bool SeenSpinningIn(HANDLE thread, const uint8_t* loop) {
    for (int tries = 0; tries < 5000; ++tries) {
        if (SuspendThread(thread) == static_cast<DWORD>(-1)) return false;
        alignas(16) CONTEXT ctx{};
        ctx.ContextFlags = CONTEXT_CONTROL;
        const bool read = GetThreadContext(thread, &ctx);
        ResumeThread(thread);
        const auto* rip = reinterpret_cast<const uint8_t*>(ctx.Rip);
        if (read && rip >= loop && rip < loop + 6) return true;
        Sleep(1);
    }
    return false;
}

}  // namespace

TEST(HookingThreads, AnEnlistedThreadStoppedInTheEntryContinuesInTheTrampoline) {
    CodeArena arena;
    volatile int32_t* flag = arena.Data<int32_t>(0);
    Spinner s;
    s.entry = EmitSpinLoop(arena);
    s.flag = flag;
    HANDLE thread = CreateThread(nullptr, 0, RunSpinner, &s, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(SeenSpinningIn(thread, s.entry));

    void* pointer = s.entry;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourUpdateThread(thread), NO_ERROR);
    ASSERT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    ASSERT_EQ(s.entry[0], 0xE9);

    // Still spinning, now in the trampoline's copy of the loop.
    ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
    alignas(16) CONTEXT ctx{};
    ctx.ContextFlags = CONTEXT_CONTROL;
    ASSERT_TRUE(GetThreadContext(thread, &ctx));
    ResumeThread(thread);
    const auto* rip = reinterpret_cast<const uint8_t*>(ctx.Rip);
    EXPECT_GE(rip, static_cast<const uint8_t*>(pointer));
    EXPECT_LT(rip, static_cast<const uint8_t*>(pointer) + 32);

    *flag = 1;
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(s.result, 42);  // it finished the original function
    CloseHandle(thread);
}

TEST(HookingThreads, AFailedCommitLeavesEnlistedThreadsRunning) {
    CodeArena arena;
    volatile int32_t* flag = arena.Data<int32_t>(0);
    Spinner s;
    s.entry = EmitSpinLoop(arena);
    s.flag = flag;
    HANDLE thread = CreateThread(nullptr, 0, RunSpinner, &s, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    Sleep(20);

    void* pointer = s.entry;
    void* null = nullptr;
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    ASSERT_EQ(DetourUpdateThread(thread), NO_ERROR);
    ASSERT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
    EXPECT_EQ(DetourAttach(&null, reinterpret_cast<void*>(&Replacement)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(s.entry[0], 0x8B);

    *flag = 1;
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(s.result, 42);
    CloseHandle(thread);

    // A handle that is no thread fails the transaction like a failed attach.
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourUpdateThread(GetCurrentProcess()), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(s.entry[0], 0x8B);
}

namespace {

struct Worker {
    std::atomic<Fn>* current;
    std::atomic<bool>* stop;
    int64_t arg;
    std::atomic<int64_t> originals{0}, replaced{0}, wrong{0};
};

DWORD WINAPI RunWorker(void* p) {
    auto* w = static_cast<Worker*>(p);
    while (!w->stop->load(std::memory_order_relaxed)) {
        const int64_t r = w->current->load(std::memory_order_relaxed)(w->arg);
        if (r == w->arg + 5) {
            w->originals.fetch_add(1, std::memory_order_relaxed);
        } else if (r == Replacement(w->arg)) {
            w->replaced.fetch_add(1, std::memory_order_relaxed);
        } else {
            w->wrong.fetch_add(1, std::memory_order_relaxed);
        }
    }
    return 0;
}

}  // namespace

TEST(HookingThreads, ThreadsCallingTheTargetWhileItIsHookedGetTheOriginalOrTheReplacement) {
    CodeArena arena(0x20000);
    constexpr int kWorkers = 4, kRounds = 24;
    std::atomic<bool> stop{false};
    std::atomic<Fn> current{nullptr};
    // Round 0's target, so the workers have something to call from the start.
    arena.Begin();
    current = reinterpret_cast<Fn>(arena.Emit({0x48, 0x8D, 0x41, 0x05, 0xC3}));

    std::vector<Worker> workers(kWorkers);
    std::vector<HANDLE> threads;
    for (int i = 0; i < kWorkers; ++i) {
        workers[i].current = &current;
        workers[i].stop = &stop;
        workers[i].arg = i + 2;
        threads.push_back(CreateThread(nullptr, 0, RunWorker, &workers[i], 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }

    for (int round = 0; round < kRounds; ++round) {
        // Even rounds: a prologue of several instructions, every worker enlisted (one may stand between two of
        // them). Odd rounds: one 7-byte instruction first, nobody enlisted; the entry jump is a single store.
        const bool enlist = round % 2 == 0;
        arena.Begin(16, round % 4 == 1 ? 3 : round % 4 == 3 ? 6 : 0);
        uint8_t* entry = enlist
            ? arena.Emit({0x48, 0x83, 0xEC, 0x28, 0x48, 0x8D, 0x41, 0x05, 0x48, 0x83, 0xC4, 0x28, 0xC3})
            : arena.Emit({0x48, 0x8D, 0x81, 0x05, 0x00, 0x00, 0x00, 0xC3});
        current = reinterpret_cast<Fn>(entry);
        Sleep(3);

        void* pointer = entry;
        ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
        ASSERT_EQ(DetourUpdateThread(GetCurrentThread()), NO_ERROR);
        if (enlist) {
            for (HANDLE t : threads) ASSERT_EQ(DetourUpdateThread(t), NO_ERROR);
        }
        ASSERT_EQ(DetourAttach(&pointer, reinterpret_cast<void*>(&Replacement)), NO_ERROR);
        ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
        Sleep(3);
    }
    stop = true;
    WaitForMultipleObjects(kWorkers, threads.data(), TRUE, 10000);
    for (HANDLE t : threads) CloseHandle(t);

    for (const Worker& w : workers) {
        EXPECT_EQ(w.wrong.load(), 0);
        EXPECT_GT(w.originals.load(), 0);
        EXPECT_GT(w.replaced.load(), 0);
    }
}
