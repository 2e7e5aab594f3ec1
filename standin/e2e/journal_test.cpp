// Game functions without behaviour of their own record what the DLL passed them (object, arguments in order,
// floats as passed in XMM registers) and return what a test configured, so later scenarios can assert on both.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "hostapi/host_functions.h"
#include "runtime/standin_runtime.h"

namespace {

// Walks the journal from index 0 until Standin_JournalEntry reports no entry, and keeps the last
// game call whose name contains `key` as a substring. A partial mangled name therefore matches the
// function whatever its parameter encoding. If nothing matches, the result is value-initialized,
// so `self` is null and `argc` is 0, and the asserts fail cleanly instead of reading garbage.
StandinEntry LastCallOf(const char* key) {
    StandinEntry e{}, found{};
    for (uint64_t i = 0; Standin_JournalEntry(i, &e); ++i)
        if (e.kind == kStandinGameCall && std::strstr(e.name, key)) found = e;
    return found;
}

// memcpy reinterprets the 64 recorded bits without breaking aliasing rules. The SetTime check
// below reads a float argument back this way, so the journal holds it widened to a double.
double AsDouble(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The inverse of AsDouble: it gives Standin_SetResult the bit pattern of a double.
uint64_t Bits(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

TEST(Journal, GameCallsAreRecordedWithObjectAndArguments) {
    alignas(16) unsigned char engine[64] = {};
    const char* text = "KV: Resources added!";
    // The priority (2) and the 5 must appear as the first two arguments in that order, and the
    // text as its pointer value.
    host::Engine::InternalLog(reinterpret_cast<GAME::Engine*>(engine), GAME::LogPriority(2), 5, text);
    StandinEntry e = LastCallOf("?InternalLog@Engine@GAME@@");
    EXPECT_EQ(e.self, engine);
    ASSERT_EQ(e.argc, 3);
    EXPECT_EQ(e.args[0], 2u);
    EXPECT_EQ(e.args[1], 5u);
    EXPECT_EQ(e.args[2], reinterpret_cast<uint64_t>(text));

    alignas(16) unsigned char ambiance[64] = {};
    host::AmbianceManager::SetTime(reinterpret_cast<GAME::AmbianceManager*>(ambiance), 13.5f);
    e = LastCallOf("?SetTime@AmbianceManager@GAME@@");
    EXPECT_EQ(e.self, ambiance);
    ASSERT_EQ(e.argc, 1);
    EXPECT_EQ(AsDouble(e.args[0]), 13.5);
}

TEST(Journal, ConfiguredResultsComeBackInTheRightRegister) {
    // With no result configured, the call returns zero.
    EXPECT_EQ(host::GetTimeScale(), 0.0f);
    // The result is configured as double bits but read back as a float; 2.5 is exact in both
    // widths, so an exact compare holds.
    Standin_SetResult("?GetTimeScale@GAME@@", Bits(2.5));
    EXPECT_EQ(host::GetTimeScale(), 2.5f);

    alignas(16) unsigned char engine[64] = {};
    EXPECT_FALSE(host::Engine::GetIdle(reinterpret_cast<GAME::Engine*>(engine)));
    Standin_SetResult("?GetIdle@Engine@GAME@@", 1);
    EXPECT_TRUE(host::Engine::GetIdle(reinterpret_cast<GAME::Engine*>(engine)));
    // Configured results outlive the test, so they are cleared here; another test calling
    // GetTimeScale first would otherwise not see 0.
    Standin_ClearResults();
}

}  // namespace
