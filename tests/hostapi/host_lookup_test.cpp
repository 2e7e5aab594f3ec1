// Load-time lookup against a real module: what is exported binds, by its name or by the module's own declaration
// where the rule lets the table's signature call it; the rest stays null and is listed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "hostapi/host_functions.h"

namespace {

const host::HostBinding* Binding(std::string_view pointerName) {
    for (const host::HostBinding& b : host::HostFunctionTable())
        if (pointerName == b.pointerName) return &b;
    return nullptr;
}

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

TEST(HostLookup, BindsByExactNameOrByTheModulesOwnDeclaration) {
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

    // Engine::GetFrameCount is exported returning a signed integer: bound by that name, read from the module's
    // export table, and called through the table's pointer.
    ASSERT_NE(host::Engine::GetFrameCount, nullptr);
    EXPECT_EQ(host::Engine::GetFrameCount(*host::gEngine), 4242u);
    const host::HostBinding* frameCount = Binding("Engine::GetFrameCount");
    ASSERT_NE(frameCount, nullptr);
    EXPECT_EQ(host::OutcomeOf(*frameCount).by, host::BoundBy::GameDeclaration);
    EXPECT_STREQ(host::OutcomeOf(*frameCount).gameName, "?GetFrameCount@Engine@GAME@@QEBAHXZ");
    EXPECT_FALSE(Listed("Engine::GetFrameCount"));
    // GameInfo::GetChallenge is exported in a reading the rule accepts, but forwarded: no code here to bind.
    EXPECT_EQ(host::GameInfo::GetChallenge, nullptr);
    EXPECT_TRUE(Listed("GameInfo::GetChallenge"));
    EXPECT_EQ(host::ListUnboundHostFunctions().size(),
              host::HostFunctionTable().size() + host::HostGlobalTable().size() - 4);

    // What the module has in place of a name the rule refuses.
    const auto names = host::GameNamesLike(*Binding("SetTimeScale"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "?SetTimeScale@GAME@@YAXN@Z");
    EXPECT_EQ(names[0].why, "parameter 1 differs");
    EXPECT_FALSE(names[0].taken);

    ASSERT_TRUE(FreeLibrary(engine));
    host::BindHostFunctions();
    EXPECT_EQ(host::IsGameTimePaused, nullptr);
    EXPECT_EQ(host::gEngine, nullptr);
    EXPECT_EQ(host::Engine::GetFrameCount, nullptr);
    EXPECT_EQ(host::OutcomeOf(*frameCount).by, host::BoundBy::Nothing);
}

}  // namespace
