// Kelvane's functions in the game's Lua: called by scripts in the game's own state, with good and wrong
// arguments, and registered again whenever the game sets a state up.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "frames/game_frames.h"
#include "objects/host_objects.h"
#include "runtime/journal_reading.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

namespace sc = standin::content;
using Results = std::vector<std::string>;

// What a chunk returned and what it wrote to the standard output meanwhile.
struct ChunkRun {
    Results results;
    std::string output;
};

ChunkRun RunCapturingOutput(const char* chunk) {
    const char* file = "lua_stdout.txt";
    std::fflush(stdout);
    const int saved = _dup(1);
    FILE* f = std::fopen(file, "wb");
    _dup2(_fileno(f), 1);
    ChunkRun run{Standin_RunLua(chunk), {}};
    std::fflush(stdout);
    _dup2(saved, 1);
    _close(saved);
    std::fclose(f);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    // The runtime's line ends, whatever they are, read as "\n".
    for (size_t at; (at = run.output.find("\r\n")) != std::string::npos;) run.output.erase(at, 1);
    return run;
}

// The game sets its Lua state up again (as when a game is loaded); its answer comes back.
uint64_t SetUpLuaAgain() {
    const auto setup = reinterpret_cast<uint64_t (*)(void*, uint64_t, uint64_t, uint64_t)>(
        GetProcAddress(GetModuleHandleW(L"engine.dll"), "Standin_LuaStateSetup"));
    return setup(Standin_HostObjects()->luaManager, 7, 0, 0);
}

int LuaTop() {
    void* L;
    std::memcpy(&L, Standin_HostObjects()->luaManager, sizeof L);
    return reinterpret_cast<int (*)(void*)>(GetProcAddress(GetModuleHandleW(L"lua51.dll"), "lua_gettop"))(L);
}

}  // namespace

TEST(Scripts, EveryFunctionWithGoodAndWrongArguments) {
    // The world camera's coordinates.
    const StandinWorldCoords where{nullptr, {1.5f, -2.25f, 1e6f}, 0, {}};
    std::memcpy(static_cast<char*>(Standin_HostObjects()->gameEngine) + sc::kGameEngineCamera + sc::kCameraCoords,
                &where, sizeof where);
    const std::string wrongCount = " wrong number of input arguments #";
    struct Case {
        const char* chunk;
        Results results;
        std::string output;
    };
    const Case cases[] = {
        {"return kv_getVersion()", {"1.107.0"}, ""},
        {"return kv_getVersion(1, {})", {"1.107.0"}, ""},
        {"return kv_getCrucibleMode()", {"false", ""}, ""},
        {"return kv_getCrucibleMode('ignored')", {"false", ""}, ""},
        {"return Camera.GetCoords()", {"1.5", "-2.25", "1000000"}, ""},
        {"return Camera.GetCoords(9)", {"1.5", "-2.25", "1000000"}, ""},
        {"return Camera.SetCoords(1, 2, 3)", {"1", "2", "3"}, ""},
        {"return Camera.SetCoords('4', true, {})", {"4", "0", "0"}, ""},
        {"return Camera.SetCoords(1, 2)", {}, wrongCount + "2: \n input argument #2: 2\n"},
        {"return Camera.SetCoords()", {}, wrongCount + "0: \n"},
        {"return Camera.SetCoords(1, 2, 3, 'four')", {}, wrongCount + "4: \n input argument #4: four\n"},
        {"return Camera.SetCoords(1, {})", {}, wrongCount + "2: \n input argument #2: table\n"},
        {"return Camera.SetCoords(nil)", {}, wrongCount + "1: \n input argument #1: nil\n"},
        {"return Camera.SetCoords(false)", {}, wrongCount + "1: \n input argument #1: boolean\n"},
        {"return Camera.SetCoords(1, kv_getVersion)", {}, wrongCount + "2: \n input argument #2: function\n"},
        // A method call passes the table first: four arguments.
        {"return Camera:SetCoords(1, 2, 3)", {}, wrongCount + "4: \n input argument #4: 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const ChunkRun run = RunCapturingOutput(c.chunk);
        EXPECT_EQ(run.results, c.results);
        EXPECT_EQ(run.output, c.output);
    }
}

TEST(Scripts, RegisteredAgainInEveryStateTheGameSetsUp) {
    struct Case {
        const char* before;  // what the game's scripts made of Camera
        const char* check;
        Results results;
    };
    const Case cases[] = {
        {"Camera = 5", "return Camera.GetCoords, Camera.SetCoords", {"function", "function"}},
        {"Camera = {foo = 'kept'}", "return Camera.foo, Camera.GetCoords, Camera.SetCoords",
         {"kept", "function", "function"}},
        {"kv_getVersion = nil", "return kv_getVersion()", {"1.107.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(Standin_RunLua(c.before), Results{});
        const int top = LuaTop();
        EXPECT_EQ(SetUpLuaAgain(), 1u);
        EXPECT_EQ(LuaTop(), top);  // nothing left on the state's stack
        EXPECT_EQ(Standin_RunLua(c.check), c.results);
    }
    // The game's answer comes back, whatever it is; the functions are there all the same.
    Standin_SetLuaSetupResult(0);
    EXPECT_EQ(SetUpLuaAgain(), 0u);
    Standin_SetLuaSetupResult(1);
    EXPECT_EQ(Standin_RunLua("return kv_getVersion()"), Results{"1.107.0"});
}

TEST(Scripts, OurOwnScriptRunsWithOurFunctions) {
    std::ifstream in("_KelvaneData/resources/scripts/kv_main.lua", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream script;
    script << in.rdbuf();
    const uint64_t from = Standin_JournalSize();
    EXPECT_EQ(Standin_RunLua(script.str().c_str()), Results{});
    EXPECT_EQ(JournalNotes("lua print", from), Results{"Kelvane\t1.107.0"});
}
