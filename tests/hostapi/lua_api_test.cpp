/*
 * Tests BindLuaApi and its two shims against three builds of a Lua 5.1 runtime DLL. The LuaRuntime
 * helper resets the global LuaApi table and the LuaApiBound flag before loading a build and again
 * after unloading it. BindLuaApi fills LuaApi from the loaded runtime's exports and sets
 * LuaApiBound to 1 only when the entry points it needs are present. It puts LuaGetGlobalShim in
 * place of lua_getglobal, and in the build that exports lua_compare it puts LuaEqualShim in place
 * of lua_equal. Later tests drive the runtime only through the bound pointers, and use the
 * runtime's extra exports to read fault counts and recorded chunk runs.
 */
#include "hostapi/lua_api.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../standin/lua51/lua51_standin.h"

namespace {

// The three builds of the stand-in runtime, relative to the build folder (the tests' working folder).
constexpr const char* kComplete = KV_LUA51_DLL;
// This build lacks lua_settable and shows that one missing entry point leaves LuaApiBound at 0.
constexpr const char* kWithoutSettable = KV_LUA51_INCOMPLETE_DLL;
// This build exports lua_compare, and under it lua_equal binds to LuaEqualShim.
constexpr const char* kCompareNotEqual = KV_LUA51_COMPARE_DLL;

// Loads one build of the runtime as the game would have, and gives it a state; unloads at the end.
class LuaRuntime {
public:
    // The globals are cleared first so each test starts from an unbound table, whatever an earlier
    // test left behind.
    explicit LuaRuntime(const char* relativePath) {
        LuaApi = {};
        LuaApiBound = 0;
        char full[MAX_PATH];
        GetFullPathNameA(relativePath, MAX_PATH, full, nullptr);
        module_ = LoadLibraryA(full);
        // When loading fails, state_ stays null and Loaded() reports false. Every test asserts
        // Loaded() before using anything else.
        if (module_ == nullptr) return;
        // luaL_newstate is fetched straight from the module rather than through LuaApi, which is
        // not bound yet at this point.
        auto newState = Entry<standin_newstate_fn>("luaL_newstate");
        state_ = newState();
    }
    // The state is closed before the module is freed, because lua_close's code lives in that
    // module. The table is cleared afterwards so that no pointer into the unloaded DLL is left
    // behind.
    ~LuaRuntime() {
        if (state_ != nullptr) Entry<standin_close_fn>("lua_close")(state_);
        if (module_ != nullptr) FreeLibrary(module_);
        LuaApi = {};
        LuaApiBound = 0;
    }
    // A copy would close the same state and free the same module a second time.
    LuaRuntime(const LuaRuntime&) = delete;
    LuaRuntime& operator=(const LuaRuntime&) = delete;

    bool Loaded() const { return module_ != nullptr && state_ != nullptr; }
    lua_State* L() const { return state_; }
    template <typename F>
    F Entry(const char* name) const {
        // Returns null when the module has no export of that name.
        return reinterpret_cast<F>(GetProcAddress(module_, name));
    }
    // Gives the address the module exports, so a test can check that a bound pointer is that
    // address and not a wrapper.
    void* Export(const char* name) const { return reinterpret_cast<void*>(GetProcAddress(module_, name)); }
    // Faults and LastFault read the runtime's own error record for the state, so a test can end by
    // checking that nothing failed inside the runtime.
    int Faults() const { return Entry<standin_faultcount_fn>("standin_lua_faultcount")(state_); }
    std::string LastFault() const { return Entry<standin_lastfault_fn>("standin_lua_lastfault")(state_); }

private:
    HMODULE module_ = nullptr;
    lua_State* state_ = nullptr;
};

// With no runtime loaded, binding must leave the flag at 0 and every byte of LuaApi equal to a
// value-initialised table.
TEST(BindLuaApi, BindsNothingWhileTheRuntimeIsNotLoaded) {
    ASSERT_EQ(GetModuleHandleA("lua51.dll"), nullptr);
    LuaApi = {};
    LuaApiBound = 0;
    BindLuaApi();
    EXPECT_EQ(LuaApiBound, 0);
    const LuaApiTable unbound{};
    EXPECT_EQ(std::memcmp(&LuaApi, &unbound, sizeof unbound), 0);
}

TEST(BindLuaApi, BindsEveryEntryPointOfAFiveOneRuntime) {
    LuaRuntime lua(kComplete);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    EXPECT_EQ(LuaApiBound, 1);

    const struct {
        const char* name;
        void* bound;
    } exported[] = {
        {"luaJIT_setmode", reinterpret_cast<void*>(LuaApi.luaJIT_setmode)},
        {"lua_gettop", reinterpret_cast<void*>(LuaApi.lua_gettop)},
        {"lua_settop", reinterpret_cast<void*>(LuaApi.lua_settop)},
        {"lua_tolstring", reinterpret_cast<void*>(LuaApi.lua_tolstring)},
        {"lua_type", reinterpret_cast<void*>(LuaApi.lua_type)},
        {"lua_createtable", reinterpret_cast<void*>(LuaApi.lua_createtable)},
        {"lua_pushboolean", reinterpret_cast<void*>(LuaApi.lua_pushboolean)},
        {"lua_pushnumber", reinterpret_cast<void*>(LuaApi.lua_pushnumber)},
        {"lua_pushinteger", reinterpret_cast<void*>(LuaApi.lua_pushinteger)},
        {"lua_pushstring", reinterpret_cast<void*>(LuaApi.lua_pushstring)},
        {"lua_pushcclosure", reinterpret_cast<void*>(LuaApi.lua_pushcclosure)},
        {"lua_getfield", reinterpret_cast<void*>(LuaApi.lua_getfield)},
        {"lua_setfield", reinterpret_cast<void*>(LuaApi.lua_setfield)},
        {"lua_settable", reinterpret_cast<void*>(LuaApi.lua_settable)},
        {"lua_equal", reinterpret_cast<void*>(LuaApi.lua_equal)},
        {"lua_tonumber", reinterpret_cast<void*>(LuaApi.lua_tonumber)},
        {"luaL_loadbuffer", reinterpret_cast<void*>(LuaApi.luaL_loadbuffer)},
        {"lua_pcall", reinterpret_cast<void*>(LuaApi.lua_pcall)},
    };
    // Every bound pointer must be non-null and equal to the module's export of the same name.
    for (const auto& e : exported) {
        EXPECT_NE(e.bound, nullptr) << e.name;
        EXPECT_EQ(e.bound, lua.Export(e.name)) << e.name;
    }
    // In this build, lua_getglobal is the shim and lua_compare stays null.
    EXPECT_EQ(LuaApi.lua_getglobal, &LuaGetGlobalShim);
    EXPECT_EQ(LuaApi.lua_compare, nullptr);

    // Binding again changes nothing.
    const LuaApiTable first = LuaApi;
    BindLuaApi();
    EXPECT_EQ(std::memcmp(&LuaApi, &first, sizeof first), 0);
    EXPECT_EQ(LuaApiBound, 1);
}

// A single missing lua_settable keeps the flag at 0 and that pointer null. A second attempt gives
// the same result.
TEST(BindLuaApi, ARuntimeLackingAnEntryPointWeCallIsUnusable) {
    LuaRuntime lua(kWithoutSettable);
    ASSERT_TRUE(lua.Loaded());
    ASSERT_EQ(lua.Export("lua_settable"), nullptr);
    BindLuaApi();
    EXPECT_EQ(LuaApiBound, 0);
    EXPECT_EQ(LuaApi.lua_settable, nullptr);
    BindLuaApi();  // the caller tries again at its next Lua set-up
    EXPECT_EQ(LuaApiBound, 0);
}

TEST(LuaGetGlobalShim, PushesTheGlobalOfThatName) {
    LuaRuntime lua(kComplete);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    ASSERT_EQ(LuaApiBound, 1);
    lua_State* L = lua.L();

    // The global is stored through lua_setfield on LUA_GLOBALSINDEX, independently of the shim,
    // and the stack is empty afterwards.
    LuaApi.lua_pushnumber(L, 42);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "answer");
    ASSERT_EQ(LuaApi.lua_gettop(L), 0);

    LuaApi.lua_getglobal(L, "answer");
    ASSERT_EQ(LuaApi.lua_gettop(L), 1);
    EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TNUMBER);
    EXPECT_EQ(LuaApi.lua_tonumber(L, -1), 42);
    // An absent global pushes nil rather than failing.
    LuaApi.lua_getglobal(L, "nothing");
    EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TNIL);
    EXPECT_EQ(lua.Faults(), 0) << lua.LastFault();
}

TEST(LuaEqualShim, ComparesThroughLuaCompare) {
    LuaRuntime lua(kCompareNotEqual);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    EXPECT_EQ(LuaApiBound, 1);
    ASSERT_EQ(LuaApi.lua_equal, &LuaEqualShim);
    ASSERT_EQ(LuaApi.lua_compare, lua.Export("lua_compare"));
    lua_State* L = lua.L();

    // With five values on the stack, the index -2 used below is slot 4, one of the two strings.
    LuaApi.lua_pushnumber(L, 1.5);    // 1
    LuaApi.lua_pushnumber(L, 1.5);    // 2
    LuaApi.lua_pushstring(L, "1.5");  // 3
    LuaApi.lua_pushstring(L, "1.5");  // 4
    LuaApi.lua_pushboolean(L, 1);     // 5
    EXPECT_EQ(LuaApi.lua_equal(L, 1, 2), 1);
    EXPECT_EQ(LuaApi.lua_equal(L, 3, -2), 1);
    // Slot 1 against slot 3 compares the number 1.5 with the string "1.5" and must give 0. Slot 4
    // against slot 5 compares a string with a boolean.
    EXPECT_EQ(LuaApi.lua_equal(L, 1, 3), 0);
    EXPECT_EQ(LuaApi.lua_equal(L, 4, 5), 0);
    EXPECT_EQ(lua.Faults(), 0) << lua.LastFault();

    LuaApi.lua_compare = nullptr;  // a runtime with neither entry point
    // With lua_compare cleared, the shim returns 0.
    EXPECT_EQ(LuaEqualShim(L, 1, 2), 0);
}

// A script function registered and called as the game's scripts call it, through the bound
// pointers only: arguments in, several results out, numbers read as text the way 5.1 writes them.
int DescribeArguments(lua_State* L) {
    // Sums the arguments with lua_tonumber and returns three results: the sum, the sum as text,
    // and whether exactly three arguments came in.
    const int n = LuaApi.lua_gettop(L);
    lua_Number sum = 0;
    for (int i = 1; i <= n; ++i) sum += LuaApi.lua_tonumber(L, i);
    LuaApi.lua_pushnumber(L, sum);
    // In 5.1, lua_tolstring converts the number at -1 to a string in place, so the first result is
    // text as well once this line has run.
    LuaApi.lua_pushstring(L, LuaApi.lua_tolstring(L, -1, nullptr));  // the sum as text
    LuaApi.lua_pushboolean(L, n == 3);
    return 3;
}

TEST(LuaApi, RegisteredFunctionRunsWithArgumentsAndResults) {
    LuaRuntime lua(kComplete);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    ASSERT_EQ(LuaApiBound, 1);
    lua_State* L = lua.L();
    auto call = lua.Entry<standin_callglobal_fn>("standin_lua_callglobal");

    LuaApi.lua_pushcclosure(L, &DescribeArguments, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "describe");

    // The expected text is the 5.1 "%.14g" form of a + b + tonumber(c), where text that is not a
    // number counts as 0. For example, 0.5 − 1 + 0.6 gives "0.1", and 1e15 + 0 + 16 gives "1e+15"
    // at 14 significant digits.
    const struct {
        lua_Number a, b;
        const char* c;
        const char* sumText;
    } rows[] = {
        {1, 1, "0", "2"},
        {0.5, -1, "0.6", "0.1"},
        {1e15, 0, " 0x10 ", "1e+15"},
        {1.0 / 3, 0, "", "0.33333333333333"},
        {123456789012345678.0, 0, "x", "1.2345678901235e+17"},
    };
    for (const auto& row : rows) {
        LuaApi.lua_pushnumber(L, row.a);
        LuaApi.lua_pushnumber(L, row.b);
        LuaApi.lua_pushstring(L, row.c);
        // The helper calls the named global with the three pushed values as arguments and returns
        // how many results came back.
        ASSERT_EQ(call(L, "describe", 3), 3);
        size_t length = 0;
        // Index -2 holds the sum pushed as text and index -1 the boolean.
        const char* text = LuaApi.lua_tolstring(L, -2, &length);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, row.sumText) << row.c;
        EXPECT_EQ(length, std::strlen(row.sumText));
        EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TBOOLEAN);
        // Clears the stack so that each row starts again at index 1.
        LuaApi.lua_settop(L, 0);
    }
    // " 0x10 " reads as 16 (hexadecimal, blanks around it).
    LuaApi.lua_pushstring(L, " 0x10 ");
    EXPECT_EQ(LuaApi.lua_tonumber(L, -1), 16);
    // A negative lua_settop of -2 pops the one value pushed above.
    LuaApi.lua_settop(L, -2);

    // A table of functions stored under a global, as the camera functions are.
    LuaApi.lua_createtable(L, 0, 1);
    LuaApi.lua_pushstring(L, "Describe");
    LuaApi.lua_pushcclosure(L, &DescribeArguments, 0);
    LuaApi.lua_settable(L, -3);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "Probe");
    EXPECT_EQ(LuaApi.lua_gettop(L), 0);
    LuaApi.lua_getfield(L, LUA_GLOBALSINDEX, "Probe");
    ASSERT_EQ(LuaApi.lua_type(L, -1), LUA_TTABLE);
    LuaApi.lua_getfield(L, -1, "Describe");
    EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TFUNCTION);
    LuaApi.lua_settop(L, 0);

    // Calling a global that does not exist gives -1 instead of a result count.
    EXPECT_EQ(call(L, "missing", 0), -1);
    LuaApi.lua_settop(L, 0);
    EXPECT_EQ(lua.Faults(), 0) << lua.LastFault();
}

TEST(LuaApi, LoadedChunkIsRecordedAndRunWhenRun) {
    LuaRuntime lua(kComplete);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    lua_State* L = lua.L();
    // The variable is static because the lambda below must have no captures in order to convert to
    // a plain function pointer.
    static std::string printed;
    printed.clear();
    LuaApi.lua_pushcclosure(L, [](lua_State* S) {
        printed = LuaApi.lua_tolstring(S, 1, nullptr);
        return 0;
    }, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "print");
    const char* chunk = "print('hello')";
    // The chunk text also serves as its chunk name, which the runtime's record returns below.
    ASSERT_EQ(LuaApi.luaL_loadbuffer(L, chunk, std::strlen(chunk), chunk), 0);
    EXPECT_EQ(LuaApi.lua_type(L, -1), LUA_TFUNCTION);
    ASSERT_EQ(LuaApi.lua_pcall(L, 0, 0, 0), 0);
    EXPECT_EQ(LuaApi.lua_gettop(L), 0);
    EXPECT_EQ(printed, "hello");

    auto chunkRun = lua.Entry<standin_chunkrun_fn>("standin_lua_chunkrun");
    const char* text = nullptr;
    const char* name = nullptr;
    size_t length = 0;
    int arguments[3] = {-1, -1, -1};
    // Run record 0 gives back the chunk's text, length and name and the three integers the chunk
    // was run with, all 0 here. Record 1 does not exist because only one chunk ran, so that call
    // returns 0.
    ASSERT_EQ(chunkRun(L, 0, &text, &length, &name, arguments), 1);
    EXPECT_EQ(std::string(text, length), chunk);
    EXPECT_STREQ(name, chunk);
    EXPECT_EQ(arguments[0], 0);
    EXPECT_EQ(arguments[1], 0);
    EXPECT_EQ(arguments[2], 0);
    EXPECT_EQ(chunkRun(L, 1, &text, &length, &name, arguments), 0);
    EXPECT_EQ(lua.Faults(), 0) << lua.LastFault();
}

// The stand-in runtime reads the part of Lua that scenarios and the game's scripts use; a chunk's results come back
// as pcall leaves them. Not the DLL's code: the fixture its script scenarios stand on.
TEST(LuaApi, StandinRuntimeReadsTheScriptsScenariosUse) {
    LuaRuntime lua(kComplete);
    ASSERT_TRUE(lua.Loaded());
    BindLuaApi();
    lua_State* L = lua.L();
    // A global function that returns its arguments, and one that returns how many it got.
    LuaApi.lua_pushcclosure(L, [](lua_State* S) { return LuaApi.lua_gettop(S); }, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "echo");
    LuaApi.lua_pushcclosure(L, [](lua_State* S) {
        const int n = LuaApi.lua_gettop(S);
        LuaApi.lua_pushnumber(S, n);
        return 1;
    }, 0);
    LuaApi.lua_setfield(L, LUA_GLOBALSINDEX, "count");

    // Loads and calls the chunk with -1 (LUA_MULTRET). It turns every new slot above base into
    // text, or into "nil", "table" or "other", then puts the stack back to base. Any load or call
    // error gives the single result "error".
    const auto run = [&](const char* chunk) {
        std::vector<std::string> out;
        const int base = LuaApi.lua_gettop(L);
        if (LuaApi.luaL_loadbuffer(L, chunk, std::strlen(chunk), "test") != 0 || LuaApi.lua_pcall(L, 0, -1, 0) != 0) {
            out.push_back(std::string("error"));
        } else {
            for (int i = base + 1; i <= LuaApi.lua_gettop(L); ++i) {
                const int t = LuaApi.lua_type(L, i);
                // Only numbers and strings go through lua_tolstring. Its in-place conversion of
                // numbers does no harm here, because these slots are dropped afterwards.
                const char* text = t == LUA_TNUMBER || t == LUA_TSTRING ? LuaApi.lua_tolstring(L, i, nullptr) : nullptr;
                out.push_back(text ? text : t == LUA_TNIL ? "nil" : t == LUA_TTABLE ? "table" : "other");
            }
        }
        LuaApi.lua_settop(L, base);
        return out;
    };
    using V = std::vector<std::string>;
    // Example: a call that is not in the last position is cut to one result, so "echo(1, 2),
    // echo(3, 4)" yields 1, 3, 4.
    struct Case {
        const char* chunk;
        V results;
    } cases[] = {
        {"return", {}},
        {"return 1, 'two', \"three\", -4.5, nil", {"1", "two", "three", "-4.5", "nil"}},
        {"return echo(1, 2), echo(3, 4)", {"1", "3", "4"}},
        {"return count(echo())", {"0"}},
        {"return count(echo(1, 2, 3))", {"3"}},
        {"local a, b = echo(7, 8, 9) return b, a", {"8", "7"}},
        {"x = 5 t = {y = 6, 'first'} t.z = x return t.y, t.z, t[1], x", {"6", "5", "first", "5"}},
        {"o = {f = echo} return o:f(2)", {"table", "2"}},
        {"-- a comment\nreturn echo'text', count{1, 2}", {"text", "1"}},
        {"return missing()", {"error"}},
        {"return 1 +", {"error"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
    // After every chunk has run, including the failing ones, the stack must be back to empty.
    EXPECT_EQ(LuaApi.lua_gettop(L), 0);
    EXPECT_EQ(lua.Faults(), 0) << lua.LastFault();
}

}  // namespace
