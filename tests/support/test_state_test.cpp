// No fake outlives its test: the main of every test program that links Kelvane's code puts back every pointer that
// tests replace (test_state.h) after each test and each suite. Built into each of those programs.
#include <gtest/gtest.h>

#include "test_state.h"

namespace {

TestState g_beforeTheFakes;
bool g_faked = false;
void* const kFake = reinterpret_cast<void*>(0x5EED);
void* FakeMalloc(std::size_t) { return nullptr; }
void FakeFree(void*) {}
bool FakeIdle(const GAME::Engine*) { return true; }

// Every pointer a test may replace, replaced.
void FakeEverything() {
    g_beforeTheFakes = TestState::Now();
    g_faked = true;
    TestState::ForEachSlot([](void** slot) { *slot = kFake; });
    LuaApi.lua_gettop = reinterpret_cast<int (*)(lua_State*)>(kFake);
    LuaApiBound = 1;
    hostapi::SetGameAllocator(&FakeMalloc, &FakeFree);
}

// These run in this order: the fakes of one test or suite, then the tests that come after them.
TEST(FakesOfATest, ReplaceEveryPointer) {
    FakeEverything();
    EXPECT_EQ(host::gEngine, reinterpret_cast<GAME::Engine**>(kFake));
    EXPECT_EQ(MainAppObject, kFake);
}

TEST(FakesOfATest, AreGoneInTheNextTest) {
    if (!g_faked) GTEST_SKIP() << "runs after FakesOfATest.ReplaceEveryPointer";
    EXPECT_TRUE(TestState::Now() == g_beforeTheFakes);
    EXPECT_EQ(LuaApiBound, g_beforeTheFakes.luaBound);
    EXPECT_EQ(hostapi::GameMalloc(), g_beforeTheFakes.malloc);
}

class FakesOfASuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        FakeEverything();
        host::Engine::GetIdle = &FakeIdle;
    }
};

TEST_F(FakesOfASuite, LastForEachOfItsTests) {
    EXPECT_EQ(host::Engine::GetIdle, &FakeIdle);
    EXPECT_EQ(MainAppObject, kFake);
    host::IsGameTimePaused = reinterpret_cast<bool (*)()>(&FakeFree);
}

TEST_F(FakesOfASuite, AndOnlyThoseOfTheSuite) {
    EXPECT_EQ(host::Engine::GetIdle, &FakeIdle);
    EXPECT_EQ(host::IsGameTimePaused, reinterpret_cast<bool (*)()>(kFake));
}

TEST(TheNextSuite, StartsWithoutThem) {
    if (!g_faked) GTEST_SKIP() << "runs after the suite FakesOfASuite";
    EXPECT_TRUE(TestState::Now() == g_beforeTheFakes);
}

}  // namespace
