/*
 * Checks that InitConsoleCommand lays out a ConsoleCommand as the game's console reads it, using
 * ConsoleReader, which knows only raw offsets. These are the call table pointer at 0, a game
 * string description at 0x08, the owner at 0x28, the handler at 0x30, and two fields at 0x38 and
 * 0x3c that must be zero. Running slot 0 of the table must reach the handler with owner, arguments
 * and record, which RecordingHandler stores in the global handled. Before each test the fixture
 * points MainAppObject at a zeroed buffer, installs malloc and free as the game allocator, and
 * clears handled.
 */
#include "hostapi/console_command.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hostapi/host_globals.h"

namespace {

// The game's console as it treats a command object, by raw offsets only: slot 0 of the object's table runs
// the command with the argument words; the description is a game string at 0x08.
struct ConsoleReader {
    static bool Run(void* record, const void* arguments) {
        // The record's first word is the table; slot 0 is called with the record as its object and
        // the argument vector.
        void* const* table = *static_cast<void* const* const*>(record);
        return reinterpret_cast<bool (*)(void*, const void*)>(table[0])(record, arguments);
    }
    static std::string Description(const void* record) {
        const auto* field = static_cast<const uint8_t*>(record) + 0x08;
        uint64_t size, capacity;
        std::memcpy(&size, field + 16, 8);
        std::memcpy(&capacity, field + 24, 8);
        // The string keeps its size at +16 and its capacity at +24. A capacity under 16 means the
        // text sits inline in the first 16 bytes; otherwise those bytes hold a pointer. "Short
        // text." (11 bytes) is inline with capacity 15, while the longer description lives on the
        // heap.
        const char* text = capacity < 16 ? reinterpret_cast<const char*>(field) : *reinterpret_cast<const char* const*>(field);
        return std::string(text, size);
    }
    template <typename T>
    static T At(const void* record, size_t offset) {
        T value;
        // memcpy reads the field at any offset without alignment or aliasing trouble.
        std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
        return value;
    }
};

// The argument words: the game's vector of narrow strings, three pointers.
struct ArgumentWords {
    GameString* first = nullptr;
    GameString* last = nullptr;
    GameString* end = nullptr;
    // Passed where the console passes its argument vector; three null pointers read as an empty
    // vector.
    const void* AsVector() const { return this; }
};
static_assert(sizeof(ArgumentWords) == sizeof(mem::vector<GameString>));

// The handler is a plain function pointer with no context, so its call is recorded in this global.
struct HandlerCall {
    int count = 0;
    void* owner = nullptr;
    const void* arguments = nullptr;
    ConsoleCommand* record = nullptr;
} handled;

void RecordingHandler(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record) {
    ++handled.count;
    handled.owner = owner;
    handled.arguments = arguments;
    handled.record = record;
}

class ConsoleCommandRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // InitConsoleCommand stores this object as the record's owner, which the test reads back
        // as app_ at 0x28.
        MainAppObject = reinterpret_cast<GAME::AppObject*>(app_);
        // The description is copied through the game allocator, so a heap-length text needs one
        // outside the game.
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        handled = {};
    }
    alignas(16) uint8_t app_[0x100] = {};
};

TEST_F(ConsoleCommandRecord, ReadsAsTheConsoleReadsACommand) {
    for (const char* text : {"Short text.", "(Toggle) Hide/Unhide the player model."}) {
        ConsoleCommand record;
        std::string callers(text);
        InitConsoleCommand(&record, &RecordingHandler, callers.c_str());
        // Overwriting the caller's buffer after init checks that the description was copied, not
        // referenced.
        callers.assign(callers.size(), 'x');  // the record holds its own copy

        EXPECT_EQ(ConsoleReader::Description(&record), text);
        EXPECT_EQ(ConsoleReader::At<void*>(&record, 0x28), app_);
        EXPECT_EQ(ConsoleReader::At<void*>(&record, 0x30), reinterpret_cast<void*>(&RecordingHandler));
        EXPECT_EQ(ConsoleReader::At<int32_t>(&record, 0x38), 0);
        EXPECT_EQ(ConsoleReader::At<uint32_t>(&record, 0x3c), 0u);

        const ArgumentWords none;
        handled = {};
        EXPECT_TRUE(ConsoleReader::Run(&record, none.AsVector()));
        EXPECT_EQ(handled.count, 1);
        EXPECT_EQ(handled.owner, app_);
        EXPECT_EQ(handled.arguments, none.AsVector());
        EXPECT_EQ(handled.record, &record);
    }
}

TEST_F(ConsoleCommandRecord, OwnerOffsetIsAddedAndArgumentsRefuseTheCommand) {
    ConsoleCommand record;
    // Set before init and kept by it; running then passes app_ + 0x18 as the owner.
    record.ownerOffset = 0x18;  // left as it is by the fill
    InitConsoleCommand(&record, &RecordingHandler, "offset");
    const ArgumentWords none;
    EXPECT_TRUE(ConsoleReader::Run(&record, none.AsVector()));
    EXPECT_EQ(handled.owner, app_ + 0x18);

    GameString word("now");
    // One argument word makes the adapter return false without calling the handler.
    const ArgumentWords one{&word, &word + 1, &word + 1};
    handled = {};
    EXPECT_FALSE(ConsoleReader::Run(&record, one.AsVector()));
    EXPECT_EQ(handled.count, 0);
}

TEST_F(ConsoleCommandRecord, AllRecordsShareOneReadOnlyCallTable) {
    ConsoleCommand first, second;
    InitConsoleCommand(&first, &RecordingHandler, "first");
    InitConsoleCommand(&second, &RecordingHandler, "second");
    ASSERT_NE(first.callTable, nullptr);
    EXPECT_EQ(first.callTable, second.callTable);
    // Every record shares one table whose slot 0 is ConsoleCommandAdapter.
    EXPECT_EQ(first.callTable[0], reinterpret_cast<const void*>(&ConsoleCommandAdapter));

    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(VirtualQuery(first.callTable, &info, sizeof info), 0u);
    // MEM_IMAGE with PAGE_READONLY places the table in the module's constant data.
    EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_IMAGE));  // in our module's data, not on the heap
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
}

}  // namespace
