// The settings window's mailbox of game requests on the per-frame path: what serving an empty mailbox costs every
// frame (against an indirect call of an empty function, the least any step of the frame costs), what a request
// costs from asking to the game's call, how many game calls a dragged slider makes, and the heap allocations of
// all of it (none expected).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "allocation_count.h"
#include "bench_clock.h"
#include "configurator/game_requests.h"
#include "hostapi/game/engine.h"
#include "hostapi/host_functions.h"

namespace {

alignas(16) unsigned char g_engineBytes[sizeof(GAME::Engine)];
GAME::Engine* g_engine = reinterpret_cast<GAME::Engine*>(g_engineBytes);
volatile float g_scale = 0;
long long g_scaleCalls = 0;

void SetTimeScale(float scale) {
    g_scale = scale;
    ++g_scaleCalls;
}

__attribute__((noinline)) void NothingToDo() { asm volatile(""); }
void (*volatile g_step)() = &NothingToDo;

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 200000 : 5000000;
    host::gEngine = &g_engine;
    host::SetTimeScale = &SetTimeScale;

    const long long before = AllocationCount.load();
    const double floor = NanosecondsPerCall([] { g_step(); }, calls);
    const double empty = NanosecondsPerCall([] { ServeGameRequests(); }, calls);
    const double roundTrip = NanosecondsPerCall(
        [] {
            RequestTimeScale(1.5f);
            ServeGameRequests();
        },
        calls);
    // A slider dragged across its whole range between two frames.
    const long long callsBefore = g_scaleCalls;
    for (int position = 0; position <= 250; ++position) RequestTimeScale(static_cast<float>(position + 50) * 0.01f);
    ServeGameRequests();
    const long long dragCalls = g_scaleCalls - callsBefore;
    const long long allocations = AllocationCount.load() - before;

    std::printf("per frame: empty mailbox served in %.2f ns (x%.2f an indirect call of an empty function, %.2f ns)\n",
                empty, empty / floor, floor);
    std::printf("a request asked and served with its game call: %.2f ns (x%.2f the empty serve)\n", roundTrip,
                roundTrip / empty);
    std::printf("251 slider positions between two frames: %lld game call(s), the last value %.2f\n", dragCalls,
                static_cast<double>(g_scale));
    std::printf("heap allocations: %lld\n", allocations);
    return allocations == 0 && dragCalls == 1 && g_scale == 3.0f ? 0 : 1;
}
