// A stand-in function that start-up finds by pattern. The game does not export it; the stand-in does,
// under a name of its own, so that tests can tell where it is. It records its call; the features that
// call or replace one give it the behaviour they rely on.
#pragma once
#include <cstdint>

#include "runtime/standin_runtime.h"

#define STANDIN_PATTERN_FUNCTION(name)                                                              \
    extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_##name(void*, uint64_t, uint64_t, uint64_t) \
    {                                                                                               \
        Standin_JournalNote(kStandinGameCall, #name, "");                                           \
        return 0;                                                                                   \
    }
