// The rules group's game code in Engine.dll: the engine's start, and what its thread may run on.
#define STANDIN_ENGINE_BUILD
#include "rules/rules.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "rules/rules_api.h"
#include "runtime/standin_runtime.h"

// The engine object the game's start passes; Standin_EngineInitialize compares its engine argument
// with the pointer stored here.
extern "C" void** Standin_EngineGlobal();  // &GAME::gEngine (stubs_engine.cpp)

namespace {

// The processors the process may run on, as a bit mask; 0 when the query fails.
DWORD_PTR ProcessMask() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}

}  // namespace

// Runs behind the exported Engine::Initialize entry. It journals the calling thread's mask, then
// lists each argument with whether it equals what Standin_StartEngine sends. Floats are recorded
// as double bits and pointers as addresses, and Standin_CheckArrivals' answer is returned.
extern "C" bool Standin_EngineInitialize(const char* fn, const void* engine, const void* instance, float gamma,
                                        const char* commandLine, int width, int height, double frameSeconds) {
    // Setting a mask answers the one before it; the thread's own is put back at once.
    const DWORD_PTR mine = SetThreadAffinityMask(GetCurrentThread(), ProcessMask());
    SetThreadAffinityMask(GetCurrentThread(), mine);
    char text[32];
    // Hex text of the mask, such as "0x1" for a thread bound to processor 0; 32 bytes hold any
    // 64-bit mask.
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(mine));
    Standin_JournalNote(kStandinNote, "engine initialize", text);

    // What the game's start passes (Standin_StartEngine), each as it arrived.
    const StandinArrival arguments[] = {
        {"engine", engine == *Standin_EngineGlobal(), reinterpret_cast<uintptr_t>(engine)},
        {"instance", instance == GetModuleHandleW(nullptr), reinterpret_cast<uintptr_t>(instance)},
        {"gamma", gamma == STANDIN_ENGINE_GAMMA, Standin_DoubleBits(gamma)},
        {"commandLine", commandLine == GetCommandLineA(), reinterpret_cast<uintptr_t>(commandLine)},
        {"width", width == STANDIN_ENGINE_WIDTH, static_cast<uint32_t>(width)},
        {"height", height == STANDIN_ENGINE_HEIGHT, static_cast<uint32_t>(height)},
        {"frameSeconds", frameSeconds == STANDIN_ENGINE_FRAME_SECONDS, Standin_DoubleBits(frameSeconds)},
    };
    return Standin_CheckArrivals(fn, arguments);
}

STANDIN_RULES_ENGINE_API bool Standin_StartEngine() {
    using InitializeFn = bool (*)(void* engine, void* instance, float gamma, const char* commandLine, int width,
                                  int height, double frameSeconds);
    // Looked up through engine.dll's export table, so the call goes through any hook laid on the
    // entry; a null lookup makes the start answer false without calling.
    const auto initialize = reinterpret_cast<InitializeFn>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), standin::rules::kEngineInitialize));
    const DWORD_PTR all = ProcessMask();
    // all & (~all + 1) keeps only the lowest set bit: a process mask of 0b1100 gives 0b0100, the
    // first processor the process may use. SetThreadAffinityMask answers the thread's earlier
    // mask.
    const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), all & (~all + 1));
    const bool started = initialize != nullptr &&
                         initialize(*Standin_EngineGlobal(), GetModuleHandleW(nullptr), STANDIN_ENGINE_GAMMA,
                                    GetCommandLineA(), STANDIN_ENGINE_WIDTH, STANDIN_ENGINE_HEIGHT,
                                    STANDIN_ENGINE_FRAME_SECONDS);
    // The earlier mask is put back whatever the engine answered, so the binding lasts only for the
    // call.
    SetThreadAffinityMask(GetCurrentThread(), before);
    return started;
}
