// Our console command records in the hands of the game's console: it reads the description through the game's
// string layout and runs the command through the first entry of its table with Microsoft's calling rules, the
// words after the command's name in a vector of game strings on the game's heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hostapi/console_command.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_globals.h"
#include "objects/host_objects.h"
#include "runtime/standin_runtime.h"

extern "C" __declspec(dllimport) void* Standin_SetupGame(void* window);

namespace {

struct HandlerCall {
    int count = 0;
    void* owner = nullptr;
    const void* arguments = nullptr;
    size_t argumentCount = 0;
    ConsoleCommand* record = nullptr;
};
HandlerCall g_calls[2];

template <int I>
void Handler(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record) {
    HandlerCall& call = g_calls[I];
    ++call.count;
    call.owner = owner;
    call.arguments = arguments;
    call.argumentCount = arguments->size();
    call.record = record;
}

class ConsoleRunsCommands : public testing::Test {
protected:
    static void SetUpTestSuite() {
        MainAppObject = static_cast<GAME::AppObject*>(Standin_SetupGame(nullptr));
        ASSERT_TRUE(hostapi::ResolveGameAllocator());
    }
};

TEST_F(ConsoleRunsCommands, OurRecordsRunOnlyWithoutArgumentsAndGiveTheHandlerOwnerListAndRecord) {
    const uint64_t foreign = Standin_HeapForeignFrees();
    {
        auto* app = reinterpret_cast<char*>(MainAppObject);
        struct Command {
            const char* description;
            int32_t ownerOffset;
            ConsoleCommandHandler handler;
            void* expectedOwner;
        } commands[] = {
            // Longer than the inline buffer: the description lives on the game's heap.
            {"Dumps the play stats to the console window.", 0, &Handler<0>, app},
            // Our records carry offset 0; one set beforehand, which the fill leaves as it is, shows it is added.
            {"Short text.", 0x18, &Handler<1>, app + 0x18},
        };
        ConsoleCommand records[2];
        for (int i = 0; i < 2; ++i) {
            records[i].ownerOffset = commands[i].ownerOffset;
            InitConsoleCommand(&records[i], commands[i].handler, commands[i].description);
        }

        const std::vector<std::vector<const char*>> argumentLists = {
            {},
            {"now"},
            {"1", "a word of more than fifteen characters"},
        };
        const uint64_t live = Standin_HeapLiveBlocks();
        for (int i = 0; i < 2; ++i) {
            for (const auto& words : argumentLists) {
                SCOPED_TRACE(testing::Message() << "record " << i << ", " << words.size() << " words");
                for (HandlerCall& call : g_calls) call = {};
                StandinConsoleRun run;
                const bool accepted = Standin_ConsoleRunCommand(&records[i], words.data(), words.size(), &run);

                EXPECT_STREQ(run.description, commands[i].description);
                EXPECT_EQ(accepted, words.empty());
                EXPECT_EQ(run.accepted, accepted);
                EXPECT_EQ(g_calls[1 - i].count, 0) << "another record's handler ran";
                if (!words.empty()) {
                    EXPECT_EQ(g_calls[i].count, 0);
                    continue;
                }
                ASSERT_EQ(g_calls[i].count, 1);
                EXPECT_EQ(g_calls[i].owner, commands[i].expectedOwner);
                EXPECT_EQ(g_calls[i].arguments, run.arguments);
                EXPECT_EQ(g_calls[i].argumentCount, 0u);
                EXPECT_EQ(g_calls[i].record, &records[i]);
            }
        }
        // The console gave back every word and list it made.
        EXPECT_EQ(Standin_HeapLiveBlocks(), live);
    }
    EXPECT_EQ(Standin_HeapForeignFrees(), foreign);
}

}  // namespace
