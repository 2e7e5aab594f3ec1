// The DLL's binding table against the stand-in game, whose exports come from its own declarations: every name
// the DLL spells must be one the game exports, or one it binds by the game's own declaration, and each slot must
// hold exactly that export.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>

#include "hostapi/decorated_name.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "startup/binding_report.h"

namespace {

std::string Describe(const host::HostBinding& b) {
    char module[32];
    std::snprintf(module, sizeof module, "%ls", b.module);
    return std::string(b.pointerName) + " in " + module + ": " + b.decoratedName;
}

// Each slot holds the export of its own name or, where the stand-in reads the declaration otherwise, of the
// game's name it was bound to.
void ExpectBoundToTheExport(std::span<const host::HostBinding> table) {
    for (const host::HostBinding& b : table) {
        const host::HostBindingOutcome outcome = host::OutcomeOf(b);
        const char* name = outcome.by == host::BoundBy::GameDeclaration ? outcome.gameName : b.decoratedName;
        const void* exported = reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(b.module), name));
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

// The stand-in's other readings of open declarations (game_decls.h), each bound by the game's own declaration,
// and only those.
TEST(Bindings, TheStandinsOtherReadingsBindByTheGamesDeclaration) {
    struct Expected {
        const char* pointer;
        std::uint8_t relaxations;
    };
    const Expected expected[] = {
        {"Engine::Initialize", host::kAnyParameters},
        {"FileSystem::AddSource", host::kBoolResultUnread},
        {"Character::GetActionState", host::kIntegerKinds},
        {"Character::GetLifeState", host::kIntegerKinds},
        {"Character::GetTotalCharAttribute", host::kIntegerKinds},
        {"Character::SetActionState", host::kIntegerKinds},
        {"GameEngine::GetGameDifficulty", host::kIntegerKinds},
        {"Monster::DropIfNotBroken", host::kIntegerKinds},
        {"Player::IsInventorySpaceAvailable", host::kPointeeConst},
        {"Skill::CreateUISkillName", host::kBoolAsInteger},
        {"Skill_DispelMagic::CreateProjectile", host::kAnyParameters | host::kAnyResult},
    };
    std::string byDeclaration;
    for (const host::HostBinding& b : host::HostFunctionTable())
        if (host::OutcomeOf(b).by == host::BoundBy::GameDeclaration) byDeclaration += std::string(b.pointerName) + "\n";
    std::string listed;
    for (const Expected& e : expected) listed += std::string(e.pointer) + "\n";
    EXPECT_EQ(byDeclaration, listed);
    for (const Expected& e : expected) {
        for (const host::HostBinding& b : host::HostFunctionTable()) {
            if (std::strcmp(b.pointerName, e.pointer) != 0) continue;
            EXPECT_EQ(host::OutcomeOf(b).relaxations, e.relaxations) << e.pointer;
            EXPECT_EQ(GetProcAddress(GetModuleHandleW(b.module), b.decoratedName), nullptr) << e.pointer;
        }
    }
}

// The game's CreateUISkillName takes an integer, Kelvane's pointer a bool: every bool arrives as 0 or 1 in the
// whole 32 bits, however the caller came by it (the stand-in checks each call on arrival).
TEST(Bindings, ABoolPassedWhereTheGameTakesAnIntegerArrivesWidened) {
    alignas(16) unsigned char skill[64] = {};
    auto* self = reinterpret_cast<GAME::Skill*>(skill);
    const uint64_t faults = Standin_ArgumentFaults();
    const uint64_t from = Standin_JournalSize();
    for (volatile int value : {0, 1, 0x100, 0x5a5a5a01, -1}) {
        GameWString name;
        host::Skill::CreateUISkillName(self, name, (value & 0x100) != 0);
        host::Skill::CreateUISkillName(self, name, value != 0);
    }
    EXPECT_EQ(Standin_ArgumentFaults(), faults);
    const std::vector<StandinEntry> calls = JournalCalls("?CreateUISkillName@Skill@GAME@@", from);
    const uint64_t expected[] = {0, 0, 0, 1, 1, 1, 0, 1, 1, 1};
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].args[1], expected[i]) << i;

    // The check itself: a flag in the low byte alone, the rest of the register left as it was, is a fault.
    GameWString name;
    reinterpret_cast<void (*)(GAME::Skill*, GameWString&, int)>(host::Skill::CreateUISkillName)(self, name, 0x5a5a5a01);
    EXPECT_EQ(Standin_ArgumentFaults(), faults + 1);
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

// Run against the variant Game.dll, whose Character::IsGod is declared without const and Player::HasToken with a
// C text: exactly those pointers come back null, and the list of unbound functions names them. Its
// Item::Sparkle takes an integer: bound for Kelvane's own calls, undone where Kelvane replaces it.
TEST(Variant, DeclarationsTheRuleRefusesLeaveTheirPointersNull) {
    EXPECT_EQ(host::Character::IsGod, nullptr);
    EXPECT_EQ(host::Player::HasToken, nullptr);
    const auto unbound = host::ListUnboundHostFunctions();
    ASSERT_EQ(unbound.size(), 2u);
    EXPECT_STREQ(unbound[0]->decoratedName, "?IsGod@Character@GAME@@QEBA_NXZ");
    EXPECT_STREQ(unbound[1]->pointerName, "Player::HasToken");
    EXPECT_NE(host::Character::SetGod, nullptr);

    const auto names = host::GameNamesLike(*unbound[0]);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "?IsGod@Character@GAME@@QEAA_NXZ");
    EXPECT_EQ(names[0].why, "the const of the object differs");

    ASSERT_NE(host::Item::Sparkle, nullptr);
    const host::HostBinding* sparkle = nullptr;
    for (const host::HostBinding& b : host::HostFunctionTable())
        if (std::strcmp(b.pointerName, "Item::Sparkle") == 0) sparkle = &b;
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(host::OutcomeOf(*sparkle).relaxations, host::kBoolAsInteger);
    startup::RefuseBindingsUnsafeToReplace(HookSettings{.PowerOff = true});  // Item::Sparkle not replaced
    EXPECT_NE(host::Item::Sparkle, nullptr);
    startup::RefuseBindingsUnsafeToReplace(HookSettings{});
    EXPECT_EQ(host::Item::Sparkle, nullptr);
    EXPECT_EQ(host::ListUnboundHostFunctions().size(), 3u);
}

}  // namespace
