// The script functions' set-up against runtimes that lack what we call, and the camera before the game has one.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "../../standin/lua51/lua51_standin.h"
#include "gameplay/console.h"
#include "gameplay/scripts.h"
#include "hostapi/host_functions.h"

namespace {

// A game routine that sets a state up: the runtime's new state in the owner's first field.
struct GameSetup {
    // The state Setup writes to its owner. Load fills it from the loaded runtime's luaL_newstate.
    // A test may null it for one call, but must put it back before TearDown closes it.
    static inline lua_State* state = nullptr;
    static inline int calls = 0;
    // Load installs this as host::LuaStateSetup. Each time Hook_LuaStateSetup reaches the game's
    // own set-up, calls goes up by one and the state is written through the owner's first field.
    static bool Setup(void* owner, std::uint32_t) {
        ++calls;
        *static_cast<lua_State**>(owner) = state;
        return true;
    }
};

class ScriptSetup : public ::testing::Test {
protected:
    void Load(const char* path) {
        module_ = LoadLibraryA(path);
        ASSERT_NE(module_, nullptr) << path;
        // The state comes from the module under test, so the hook's Lua calls and GlobalType's
        // reads all work on one runtime's state.
        GameSetup::state = reinterpret_cast<standin_newstate_fn>(GetProcAddress(module_, "luaL_newstate"))();
        GameSetup::calls = 0;
        // Cleared so each test binds the runtime it loaded, not one an earlier test bound.
        LuaApi = {};
        LuaApiBound = 0;
        host::LuaStateSetup = &GameSetup::Setup;
    }
    void TearDown() override {
        if (module_ != nullptr) {
            // The state is closed through the same module's lua_close before the module is
            // unloaded; the other order would call into a freed module.
            reinterpret_cast<standin_close_fn>(GetProcAddress(module_, "lua_close"))(GameSetup::state);
            FreeLibrary(module_);
        }
    }
    // The global `name` of the state, by its type.
    int GlobalType(const char* name) {
        auto getfield =
            reinterpret_cast<void (*)(lua_State*, int, const char*)>(GetProcAddress(module_, "lua_getfield"));
        auto type = reinterpret_cast<int (*)(lua_State*, int)>(GetProcAddress(module_, "lua_type"));
        auto settop = reinterpret_cast<void (*)(lua_State*, int)>(GetProcAddress(module_, "lua_settop"));
        getfield(GameSetup::state, LUA_GLOBALSINDEX, name);
        const int t = type(GameSetup::state, -1);
        // Index -2 drops the one value lua_getfield pushed, leaving the stack as it was.
        settop(GameSetup::state, -2);
        return t;
    }
    HMODULE module_ = nullptr;
};

}  // namespace

TEST_F(ScriptSetup, ARuntimeLackingAnEntryPointWeCallGetsNothing) {
    // This runtime lacks an entry point the script set-up calls: the hook still reports success
    // and the game's set-up still ran, but no global is registered.
    Load(KV_LUA51_INCOMPLETE_DLL);
    lua_State* owner = nullptr;
    EXPECT_TRUE(Hook_LuaStateSetup(&owner, 0));
    EXPECT_EQ(GameSetup::calls, 1);
    EXPECT_EQ(owner, GameSetup::state);
    EXPECT_EQ(GlobalType("kv_getVersion"), LUA_TNIL);
    EXPECT_EQ(GlobalType("Camera"), LUA_TNIL);
}

TEST_F(ScriptSetup, AStateTheGameLeftUnsetGetsNothing) {
    Load(KV_LUA51_DLL);
    lua_State* const made = GameSetup::state;
    // The game's set-up will write null, so the hook finds no state to register into.
    GameSetup::state = nullptr;
    lua_State* owner = nullptr;
    EXPECT_TRUE(Hook_LuaStateSetup(&owner, 0));
    EXPECT_EQ(GameSetup::calls, 1);
    // Restored so GlobalType and TearDown work on the real state, which must show nothing
    // registered.
    GameSetup::state = made;
    EXPECT_EQ(GlobalType("kv_getVersion"), LUA_TNIL);
}

TEST_F(ScriptSetup, TheCameraGivesNothingBeforeTheConsoleKnowsTheGame) {
    Load(KV_LUA51_DLL);
    lua_State* owner = nullptr;
    ASSERT_TRUE(Hook_LuaStateSetup(&owner, 0));
    EXPECT_EQ(GlobalType("kv_getVersion"), LUA_TFUNCTION);
    EXPECT_EQ(GlobalType("Camera"), LUA_TTABLE);
    // CachedGameEngine is null: the console has not learned the game yet.
    ASSERT_EQ(static_cast<GAME::GameEngine*>(CachedGameEngine), nullptr);
    auto call = reinterpret_cast<standin_callglobal_fn>(GetProcAddress(module_, "standin_lua_callglobal"));
    // Called directly, Camera_GetCoords pushes no results while there is no game engine.
    EXPECT_EQ(Camera_GetCoords(GameSetup::state), 0);
    // kv_getVersion still answers with one result, called through the runtime as a global.
    EXPECT_EQ(call(GameSetup::state, "kv_getVersion", 0), 1);
}
