// The stand-in itself keeps Microsoft's rules, so that a DLL that breaks them fails here
// and not only in the real game: exports looked up by decorated name and called with
// hand-lowered signatures, independent of the DLL's own binding table.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "runtime/standin_runtime.h"
#include "standin_objects.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(HWND window);

namespace {
// The game's string as the stand-in's tests read it (32 bytes, inline below 16 bytes).
template <class T> struct MsvcString {
    union {
        T buf[16 / sizeof(T)];
        T* ptr;
    };
    size_t size;
    size_t cap;
    const T* data() const { return cap >= 16 / sizeof(T) ? ptr : buf; }
};
static_assert(sizeof(MsvcString<char>) == 32);

template <class F> F game_export(const char* module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

using FreeFn = void (*)(void*);
FreeFn game_free() { return game_export<FreeFn>("ashcrt.dll", "free"); }

class StandinAbi : public testing::Test {
protected:
    static void SetUpTestSuite() { Standin_SetupGame(nullptr); }
};

TEST_F(StandinAbi, MemberReturningStringTakesResultPointerAfterObject) {
    using Fn = MsvcString<char>* (*)(const void* self, MsvcString<char>* out, const MsvcString<char>* name, bool, bool);
    auto fn = game_export<Fn>("game.dll",
        "?GetPlayerFolder@GameEngine@GAME@@QEBA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@AEBV34@_N1@Z");
    ASSERT_NE(fn, nullptr);
    MsvcString<char> name{};
    std::memcpy(name.buf, "Wenna", 6);
    name.size = 5;
    name.cap = 15;
    alignas(16) unsigned char engine[64] = {};
    MsvcString<char> out;
    const uint64_t liveBefore = Standin_HeapLiveBlocks();
    const uint64_t foreignBefore = Standin_HeapForeignFrees();
    EXPECT_EQ(fn(engine, &out, &name, true, false), &out);
    const std::string text(out.data(), out.size);
    EXPECT_NE(text.find("save\\user\\_Wenna\\"), std::string::npos) << text;
    ASSERT_GE(out.cap, 16u);  // long enough to live on the game's heap
    EXPECT_TRUE(Standin_HeapOwns(out.ptr));
    EXPECT_EQ(Standin_HeapLiveBlocks(), liveBefore + 1);
    game_free()(out.ptr);
    EXPECT_EQ(Standin_HeapLiveBlocks(), liveBefore);
    EXPECT_EQ(Standin_HeapForeignFrees(), foreignBefore);
}

TEST_F(StandinAbi, CoordinatesRecordByHiddenPointerAndNaiveCallCorruptsTheObject) {
    const char* name = "?GetCoords@Entity@GAME@@QEAA?AVWorldCoords@2@XZ";
    alignas(16) unsigned char entity[0x100] = {};
    const StandinWorldCoords where{reinterpret_cast<void*>(0x1234), {1.5f, -2.0f, 300.25f}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    std::memcpy(entity + kEntityCoords, &where, sizeof where);

    using Right = StandinWorldCoords* (*)(void* self, StandinWorldCoords* out);
    StandinWorldCoords out{};
    EXPECT_EQ(game_export<Right>("engine.dll", name)(entity, &out), &out);
    EXPECT_EQ(std::memcmp(&out, &where, sizeof out), 0);

    // The mingw-natural spelling passes its result storage first: the game then takes it
    // for the object and writes the record over the entity.
    using Naive = StandinWorldCoords (*)(void* self);
    unsigned char before[sizeof entity];
    std::memcpy(before, entity, sizeof entity);
    (void)game_export<Naive>("engine.dll", name)(entity);
    EXPECT_NE(std::memcmp(before, entity, sizeof entity), 0);
}

TEST_F(StandinAbi, StaticStringResultFreeBoolAndDataExports) {
    using Folder = MsvcString<char>* (*)(MsvcString<char>* out);
    auto folder = game_export<Folder>(
        "game.dll", "?GetBaseFolder@GameEngine@GAME@@SA?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@XZ");
    ASSERT_NE(folder, nullptr);
    MsvcString<char> out;
    EXPECT_EQ(folder(&out), &out);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    EXPECT_EQ(std::string(out.data(), out.size), std::string(cwd) + "\\");
    if (out.cap >= 16) game_free()(out.ptr);

    auto paused = game_export<bool (*)()>("engine.dll", "?IsGameTimePaused@GAME@@YA_NXZ");
    ASSERT_NE(paused, nullptr);
    EXPECT_FALSE(paused());
    Standin_SetResult("?IsGameTimePaused@GAME@@", 1);
    EXPECT_TRUE(paused());
    Standin_ClearResults();
    EXPECT_GE(Standin_JournalCount(kStandinGameCall, "?IsGameTimePaused@GAME@@"), 2u);

    auto engine = game_export<void**>("engine.dll", "?gEngine@GAME@@3PEAVEngine@1@EA");
    auto gameEngine = game_export<void**>("game.dll", "?gGameEngine@GAME@@3PEAVGameEngine@1@EA");
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(gameEngine, nullptr);
    EXPECT_NE(*engine, nullptr);
    EXPECT_NE(*gameEngine, nullptr);
    EXPECT_NE(game_export<void*>("engine.dll", "?noName@Name@GAME@@2V12@B"), nullptr);
}

TEST_F(StandinAbi, TaggedHeapRecordsAndRefusesAForeignFree) {
    const uint64_t before = Standin_HeapForeignFrees();
    void* ours = HeapAlloc(GetProcessHeap(), 0, 64);
    game_free()(ours);
    EXPECT_EQ(Standin_HeapForeignFrees(), before + 1);
    EXPECT_EQ(Standin_HeapLastForeign(), ours);
    EXPECT_GE(Standin_JournalCount(kStandinForeignFree, nullptr), 1u);
    // The block was left alone, so its real owner can still free it.
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, ours));
}

// Run against the variant Game.dll, whose Character::IsGod is declared without const.
TEST(Variant, OneQualifierApartIsAnotherExport) {
    HMODULE game = GetModuleHandleA("game.dll");
    EXPECT_EQ(GetProcAddress(game, "?IsGod@Character@GAME@@QEBA_NXZ"), nullptr);
    EXPECT_NE(GetProcAddress(game, "?IsGod@Character@GAME@@QEAA_NXZ"), nullptr);
}
}  // namespace
