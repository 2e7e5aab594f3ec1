// Load-time lookup against a real module: what is exported binds, what is not (or differs in one letter) stays
// null and is listed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "hostapi/host_functions.h"

namespace {

bool Listed(std::string_view pointerName) {
    const auto unbound = host::ListUnboundHostFunctions();
    return std::any_of(unbound.begin(), unbound.end(),
                       [&](const host::HostBinding* b) { return pointerName == b->pointerName; });
}

TEST(HostLookup, OutsideTheGameEveryPointerIsNullAndListed) {
    ASSERT_EQ(GetModuleHandleW(L"engine.dll"), nullptr);
    ASSERT_EQ(GetModuleHandleW(L"game.dll"), nullptr);
    // The load-time initialisers of this program ran without the game's modules.
    for (const host::HostBinding& b : host::HostFunctionTable()) EXPECT_EQ(*b.slot, nullptr) << b.pointerName;
    for (const host::HostPatternPointer& p : host::HostPatternTable()) EXPECT_EQ(*p.slot, nullptr) << p.pointerName;
    EXPECT_EQ(host::ListUnboundHostFunctions().size(),
              host::HostFunctionTable().size() + host::HostGlobalTable().size());
}

TEST(HostLookup, BindsWhatTheModuleExportsByExactName) {
    HMODULE engine = LoadLibraryA(KV_FAKE_ENGINE_DLL);
    ASSERT_NE(engine, nullptr) << GetLastError();
    host::BindHostFunctions();

    ASSERT_NE(host::IsGameTimePaused, nullptr);
    EXPECT_TRUE(host::IsGameTimePaused());
    ASSERT_NE(host::GetTimeScale, nullptr);
    EXPECT_FLOAT_EQ(host::GetTimeScale(), 2.5f);
    EXPECT_EQ(reinterpret_cast<void*>(host::GetTimeScale),
              reinterpret_cast<void*>(GetProcAddress(engine, "?GetTimeScale@GAME@@YAMXZ")));
    // The module exports SetTimeScale(double); the game's SetTimeScale takes a float.
    EXPECT_EQ(host::SetTimeScale, nullptr);
    ASSERT_NE(host::gEngine, nullptr);
    EXPECT_NE(*host::gEngine, nullptr);

    EXPECT_FALSE(Listed("IsGameTimePaused"));
    EXPECT_FALSE(Listed("GetTimeScale"));
    EXPECT_FALSE(Listed("gEngine"));
    EXPECT_TRUE(Listed("SetTimeScale"));
    EXPECT_TRUE(Listed("gGameEngine"));
    EXPECT_TRUE(Listed("Engine::GetGameInfo"));
    EXPECT_EQ(host::ListUnboundHostFunctions().size(),
              host::HostFunctionTable().size() + host::HostGlobalTable().size() - 3);

    ASSERT_TRUE(FreeLibrary(engine));
    host::BindHostFunctions();
    EXPECT_EQ(host::IsGameTimePaused, nullptr);
    EXPECT_EQ(host::gEngine, nullptr);
}

}  // namespace
