// Every pointer that tests replace, as it stands: the binding table (game functions, the game's global objects, the
// pointers the start-up searches fill), `MainAppObject`, the hotkey thread's handle, the Lua entry points and the
// game's allocator. The main of every test program (test_main.cpp) takes one snapshot around every test suite and
// every test and puts it back at their end, so that no fake outlives the test or suite that set it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/lua_api.h"
#include "startup/hotkey_thread.h"

struct TestState {
    std::vector<void*> slots;  // ForEachSlot's, in its order
    LuaApiTable lua{};
    std::uint8_t luaBound = 0;
    hostapi::GameMallocFn malloc = nullptr;
    hostapi::GameFreeFn free = nullptr;

    static TestState Now() {
        TestState state;
        ForEachSlot([&](void** slot) { state.slots.push_back(*slot); });
        state.lua = LuaApi;
        state.luaBound = LuaApiBound;
        state.malloc = hostapi::GameMalloc();
        state.free = hostapi::GameFree();
        return state;
    }

    void PutBack() const {
        std::size_t i = 0;
        ForEachSlot([&](void** slot) { *slot = slots[i++]; });
        LuaApi = lua;
        LuaApiBound = luaBound;
        hostapi::SetGameAllocator(malloc, free);
    }

    bool operator==(const TestState& other) const {
        return slots == other.slots && std::memcmp(&lua, &other.lua, sizeof lua) == 0 && luaBound == other.luaBound &&
               malloc == other.malloc && free == other.free;
    }

    // Every single pointer: the binding table's slots in table order, then the objects tests set.
    template <class Visit>
    static void ForEachSlot(Visit visit) {
        for (const host::HostBinding& b : host::HostFunctionTable()) visit(b.slot);
        for (const host::HostBinding& b : host::HostGlobalTable()) visit(b.slot);
        for (const host::HostPatternPointer& p : host::HostPatternTable()) visit(p.slot);
        visit(reinterpret_cast<void**>(&MainAppObject));
        visit(&HotkeyThreadHandle);
    }
};

// The state when made, put back when it goes out of scope.
class TestStateSnapshot {
public:
    TestStateSnapshot() : saved_(TestState::Now()) {}
    ~TestStateSnapshot() { saved_.PutBack(); }
    TestStateSnapshot(const TestStateSnapshot&) = delete;
    TestStateSnapshot& operator=(const TestStateSnapshot&) = delete;

    // What stands now is what this snapshot puts back.
    void Retake() { saved_ = TestState::Now(); }

private:
    TestState saved_;
};

// Hooks are never removed. A test program that lays them for the rest of its run (in a suite's set-up) calls this
// once they are in: what stands then (the hooks' trampolines in the binding table, the game functions they lead to,
// `MainAppObject`) is what every later test and suite starts from. Defined by test_main.cpp.
void KeepTestStateForTheProcess();
