// Calls through the DLL's own pointers, with its own lowered signatures and game types, into the stand-in's
// MSVC-built exports: what comes back must be intact, and what the game allocated must go back to the game's
// heap without a foreign free.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "hostapi/game_allocator.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "overlay/world.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(HWND window);
extern "C" __declspec(dllimport) void Standin_SetEngine(void* engine);

namespace {

// Storage the game constructs a returned object in; the caller destroys it.
template <class T> struct ResultSlot {
    alignas(T) unsigned char bytes[sizeof(T)];
    T* get() { return reinterpret_cast<T*>(bytes); }
};

std::string CurrentFolder() {
    char cwd[MAX_PATH];
    const DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
    return std::string(cwd, n) + "\\";
}

class AbiRoundTrip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Standin_SetupGame(nullptr);
        ASSERT_TRUE(hostapi::ResolveGameAllocator());
    }
    void SetUp() override {
        live_ = Standin_HeapLiveBlocks();
        foreign_ = Standin_HeapForeignFrees();
    }
    // Everything the game handed out in the test went back to its heap, through its own free.
    void ExpectGameHeapBalanced() {
        EXPECT_EQ(Standin_HeapLiveBlocks(), live_);
        EXPECT_EQ(Standin_HeapForeignFrees(), foreign_);
    }
    uint64_t live_ = 0;
    uint64_t foreign_ = 0;
};

TEST_F(AbiRoundTrip, MemberReturningGameStringIsFreedThroughTheGamesAllocator) {
    // A short result, and one of 4096 bytes or more that the game aligns and prefixes.
    for (const size_t nameLength : {size_t{5}, size_t{5000}}) {
        SCOPED_TRACE(nameLength);
        const std::string nameText(nameLength, 'w');
        const GameString name{std::string_view(nameText)};
        ResultSlot<GameString> slot;
        const uint64_t liveBeforeCall = Standin_HeapLiveBlocks();
        GameString* folder = host::GameEngine::GetPlayerFolder(*host::gGameEngine, slot.get(), name, true, false);
        ASSERT_EQ(folder, slot.get());
        EXPECT_EQ(std::string(folder->view()), CurrentFolder() + "save\\user\\_" + nameText + "\\");
        EXPECT_EQ(Standin_HeapLiveBlocks(), liveBeforeCall + 1);
        folder->~GameString();
    }
    ExpectGameHeapBalanced();
}

TEST_F(AbiRoundTrip, ProtectedMemberReturningWideString) {
    ResultSlot<GameWString> slot;
    GAME::LocalizationManager* manager = host::LocalizationManager::Instance();
    ASSERT_NE(manager, nullptr);
    GameWString* text = host::LocalizationManager::GetText(manager, slot.get(), "tagKV_Kelvane");
    ASSERT_EQ(text, slot.get());
    EXPECT_EQ(std::wstring(text->view()), L"Tag not found: tagKV_Kelvane");
    text->~GameWString();
    ExpectGameHeapBalanced();
}

TEST_F(AbiRoundTrip, MemberReturningCoordinatesLeavesTheObjectAlone) {
    alignas(16) unsigned char entity[0x100] = {};
    const StandinWorldCoords where{reinterpret_cast<void*>(0x5678), {-7.25f, 0.5f, 1024.0f}, 0, {0, 1, 0, 1, 0, 0, 0, 0, 1}};
    std::memcpy(entity + kEntityCoords, &where, sizeof where);
    unsigned char before[sizeof entity];
    std::memcpy(before, entity, sizeof entity);

    GAME::WorldCoords out{};
    EXPECT_EQ(host::Entity::GetCoords(reinterpret_cast<GAME::Entity*>(entity), &out), &out);
    static_assert(sizeof(out) == sizeof(where));
    EXPECT_EQ(std::memcmp(&out, &where, sizeof out), 0);
    EXPECT_EQ(std::memcmp(before, entity, sizeof entity), 0);
    // Both pointers of the name reach the same function.
    GAME::WorldCoords again{};
    host::Entity::GetCoords2(reinterpret_cast<GAME::Entity*>(entity), &again);
    EXPECT_EQ(std::memcmp(&again, &where, sizeof again), 0);
}

TEST_F(AbiRoundTrip, StaticFunctionReturningString) {
    ResultSlot<GameString> slot;
    GameString* folder = host::GameEngine::GetBaseFolder(slot.get());
    ASSERT_EQ(folder, slot.get());
    EXPECT_EQ(std::string(folder->view()), CurrentFolder());
    folder->~GameString();
    ExpectGameHeapBalanced();
}

// The game's Name has a constructor of its own: the static Create returns it through storage the caller passes
// first, and the text comes second.
TEST_F(AbiRoundTrip, StaticFunctionReturningAClassWithAConstructor) {
    GAME::Name first{}, again{}, other{};
    std::memset(&first, 0xcc, sizeof first);
    EXPECT_EQ(host::Name::Create(&first, "HeadFXUP_roundtrip"), &first);
    host::Name::Create(&again, "HeadFXUP_roundtrip");
    host::Name::Create(&other, "Light_roundtrip");
    std::uint32_t ids[3];
    std::memcpy(&ids[0], &first, 4);
    std::memcpy(&ids[1], &again, 4);
    std::memcpy(&ids[2], &other, 4);
    EXPECT_EQ(ids[0], Standin_NameId("HeadFXUP_roundtrip"));
    EXPECT_NE(ids[0], 0u);
    EXPECT_EQ(ids[1], ids[0]);  // interned
    EXPECT_EQ(ids[2], Standin_NameId("Light_roundtrip"));
    EXPECT_NE(ids[2], ids[0]);
}

TEST_F(AbiRoundTrip, FreeFunctionReturningBool) {
    EXPECT_FALSE(host::IsGameTimePaused());
    Standin_SetResult("?IsGameTimePaused@GAME@@", 1);
    EXPECT_TRUE(host::IsGameTimePaused());
    Standin_ClearResults();
}

TEST_F(AbiRoundTrip, DataExportsAreTheGamesVariables) {
    alignas(16) static unsigned char engine[kEngineSize];
    void* const gameEngine = *host::gEngine;
    Standin_SetEngine(engine);
    EXPECT_EQ(static_cast<void*>(*host::gEngine), static_cast<void*>(engine));
    Standin_SetEngine(gameEngine);
    EXPECT_EQ(static_cast<const void*>(host::Name::noName),
              reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleW(L"engine.dll"), "?noName@Name@GAME@@2V12@B")));
}

}  // namespace
