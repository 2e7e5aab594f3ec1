// The rules group's game code in Engine.dll: the engine's start, and what its thread may run on.
#define STANDIN_ENGINE_BUILD
#include "rules/rules.h"

#include <windows.h>

#include <cstdio>

#include "rules/rules_api.h"
#include "runtime/standin_runtime.h"

extern "C" void** Standin_EngineGlobal();  // &GAME::gEngine (stubs_engine.cpp)

namespace {

DWORD_PTR ProcessMask() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}

}  // namespace

extern "C" bool Standin_EngineInitialize() {
    // Setting a mask answers the one before it; the thread's own is put back at once.
    const DWORD_PTR mine = SetThreadAffinityMask(GetCurrentThread(), ProcessMask());
    SetThreadAffinityMask(GetCurrentThread(), mine);
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(mine));
    Standin_JournalNote(kStandinNote, "engine initialize", text);
    return true;
}

STANDIN_RULES_ENGINE_API bool Standin_StartEngine() {
    using InitializeFn = bool (*)(void* engine);
    const auto initialize = reinterpret_cast<InitializeFn>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "?Initialize@Engine@GAME@@UEAA_NXZ"));
    const DWORD_PTR all = ProcessMask();
    const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), all & (~all + 1));
    const bool started = initialize != nullptr && initialize(*Standin_EngineGlobal());
    SetThreadAffinityMask(GetCurrentThread(), before);
    return started;
}
