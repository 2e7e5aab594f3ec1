// The DLL's binding table against the stand-in game, whose exports come from its own declarations: every name
// the DLL spells must be one the game exports, and each slot must hold exactly that export.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "hostapi/host_functions.h"

namespace {

std::string Describe(const host::HostBinding& b) {
    char module[32];
    std::snprintf(module, sizeof module, "%ls", b.module);
    return std::string(b.pointerName) + " in " + module + ": " + b.decoratedName;
}

void ExpectBoundToTheExport(std::span<const host::HostBinding> table) {
    for (const host::HostBinding& b : table) {
        const void* exported = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(b.module), b.decoratedName));
        EXPECT_NE(*b.slot, nullptr) << Describe(b);
        EXPECT_EQ(*b.slot, exported) << Describe(b);
    }
}

TEST(Bindings, EveryGameFunctionIsBoundToTheGameExport) {
    const auto table = host::HostFunctionTable();
    EXPECT_EQ(table.size(), 381u);
    ExpectBoundToTheExport(table);
    ExpectBoundToTheExport(host::HostGlobalTable());
    std::string unbound;
    for (const host::HostBinding* b : host::ListUnboundHostFunctions()) unbound += Describe(*b) + "\n";
    EXPECT_EQ(unbound, "");
}

TEST(Bindings, TwoPointersOfOneNameHoldTheSameAddress) {
    std::set<std::string> seen;
    int twice = 0;
    for (const host::HostBinding& b : host::HostFunctionTable()) {
        if (seen.insert(b.decoratedName).second) continue;
        ++twice;
        for (const host::HostBinding& other : host::HostFunctionTable()) {
            if (&other != &b && std::strcmp(other.decoratedName, b.decoratedName) == 0) {
                EXPECT_EQ(*other.slot, *b.slot);
            }
        }
    }
    EXPECT_EQ(twice, 2);  // Entity::GetCoords and Options::GetBool
}

// The names the game is known by, byte for byte, are in the DLL's table and bind in the stand-in.
TEST(Bindings, NamesTheGameIsKnownByAreInTheTableAndBind) {
    const char* const known[] = {
        "?GetPlayerFolder@GameEngine@GAME@@QEBA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@AEBV34@_N1@Z",
        "?GetText@LocalizationManager@GAME@@IEAA?AV?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@PEBD@Z",
        "?GetRTTIClassInfo@Monster@GAME@@UEBAAEBVRTTI_ClassInfo@2@XZ",
        "?GetEntitiesInSphere@World@GAME@@QEBAXAEAV?$vector@PEAVEntity@GAME@@@mem@@PEAVRegion@2@AEBVSphere@2@_NW4EntityListType@2@@Z",
        "?IsGameTimePaused@GAME@@YA_NXZ",
        "?InternalLog@Engine@GAME@@AEBAXW4LogPriority@2@IPEBD@Z",
        "?noName@Name@GAME@@2V12@B",
        "?gEngine@GAME@@3PEAVEngine@1@EA",
        "?gGameEngine@GAME@@3PEAVGameEngine@1@EA",
    };
    for (const char* name : known) {
        const host::HostBinding* found = nullptr;
        for (auto table : {host::HostFunctionTable(), host::HostGlobalTable()}) {
            for (const host::HostBinding& b : table) {
                if (std::strcmp(b.decoratedName, name) == 0) found = &b;
            }
        }
        ASSERT_NE(found, nullptr) << name;
        EXPECT_NE(*found->slot, nullptr) << name;
    }
}

// Run against the variant Game.dll, whose Character::IsGod is declared without const: exactly that pointer
// comes back null, and the list of unbound functions names it.
TEST(Variant, OneQualifierApartLeavesThatPointerNull) {
    EXPECT_EQ(host::Character::IsGod, nullptr);
    const auto unbound = host::ListUnboundHostFunctions();
    ASSERT_EQ(unbound.size(), 1u);
    EXPECT_STREQ(unbound[0]->decoratedName, "?IsGod@Character@GAME@@QEBA_NXZ");
    EXPECT_NE(host::Character::SetGod, nullptr);
}

}  // namespace
