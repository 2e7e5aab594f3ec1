// A stand-in function that start-up finds by pattern (not exported). It records its call; the
// features that call or replace one give it the behaviour they rely on.
#pragma once
#include <cstdint>

#include "runtime/standin_runtime.h"

#define STANDIN_PATTERN_FUNCTION(name)                                                              \
    extern "C" __attribute__((noipa)) uint64_t Standin_##name(void*, uint64_t, uint64_t, uint64_t) \
    {                                                                                               \
        Standin_JournalNote(kStandinGameCall, #name, "");                                           \
        return 0;                                                                                   \
    }
