// Load-time lookup outside the game: every pointer stays null and is listed. Inside the stand-in game, what it
// exports binds and a name one qualifier apart stays null (standin/e2e/binding_table_test.cpp).
#include <gtest/gtest.h>

#include <windows.h>

#include "hostapi/host_functions.h"

namespace {

TEST(HostLookup, OutsideTheGameEveryPointerIsNullAndListed) {
    ASSERT_EQ(GetModuleHandleW(L"engine.dll"), nullptr);
    ASSERT_EQ(GetModuleHandleW(L"game.dll"), nullptr);
    // The load-time initialisers of this program ran without the game's modules.
    for (const host::HostBinding& b : host::HostFunctionTable()) EXPECT_EQ(*b.slot, nullptr) << b.pointerName;
    for (const host::HostPatternPointer& p : host::HostPatternTable()) EXPECT_EQ(*p.slot, nullptr) << p.pointerName;
    EXPECT_EQ(host::ListUnboundHostFunctions().size(),
              host::HostFunctionTable().size() + host::HostGlobalTable().size());
}

}  // namespace
