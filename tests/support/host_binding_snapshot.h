// Every pointer of the binding table as it stands (game functions, the game's global objects, the pointers the
// start-up searches fill), put back when the snapshot goes out of scope. Unit tests replace game functions with
// fakes (`host::X = &Fake`); each unit-test program takes one snapshot around every test suite and every test
// (unit_test_main.cpp), so no fake outlives the test that set it.
#pragma once

#include <vector>

#include "hostapi/host_functions.h"

class HostBindingSnapshot {
public:
    HostBindingSnapshot() {
        ForEachSlot([this](void** slot) { saved_.push_back(*slot); });
    }
    ~HostBindingSnapshot() { Restore(); }
    HostBindingSnapshot(const HostBindingSnapshot&) = delete;
    HostBindingSnapshot& operator=(const HostBindingSnapshot&) = delete;

    void Restore() const {
        std::size_t i = 0;
        ForEachSlot([&](void** slot) { *slot = saved_[i++]; });
    }

    // Every slot of the binding table, in table order.
    template <class Visit>
    static void ForEachSlot(Visit visit) {
        for (const host::HostBinding& b : host::HostFunctionTable()) visit(b.slot);
        for (const host::HostBinding& b : host::HostGlobalTable()) visit(b.slot);
        for (const host::HostPatternPointer& p : host::HostPatternTable()) visit(p.slot);
    }

private:
    std::vector<void*> saved_;
};
