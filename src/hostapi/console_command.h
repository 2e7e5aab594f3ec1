// A console command of ours, laid out as the game's console reads its own command objects: it runs a command
// by calling the first entry of the object's table of functions with the object and the argument words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi/game_string.h"
#include "hostapi/game_vector.h"

struct ConsoleCommand;

// Carries a command out: (owner + owner offset, the argument words, the record).
using ConsoleCommandHandler = void (*)(void* owner, const mem::vector<GameString>* arguments, ConsoleCommand* record);

struct ConsoleCommand {
    const void* const* callTable = nullptr;  // 0x00: its one entry leads to ConsoleCommandAdapter
    GameString description;                  // 0x08
    void* owner = nullptr;                   // 0x28: MainAppObject when filled
    ConsoleCommandHandler handler = nullptr;  // 0x30
    std::int32_t ownerOffset = 0;            // 0x38: added to the owner before the handler is called
    std::uint32_t padding = 0;               // 0x3c
};
static_assert(offsetof(ConsoleCommand, callTable) == 0x00);
static_assert(offsetof(ConsoleCommand, description) == 0x08);
static_assert(offsetof(ConsoleCommand, owner) == 0x28);
static_assert(offsetof(ConsoleCommand, handler) == 0x30);
static_assert(offsetof(ConsoleCommand, ownerOffset) == 0x38);
static_assert(sizeof(ConsoleCommand) == 0x40);

// What the console calls for our records. Commands of ours take no arguments: with any argument word it
// returns false and runs nothing; otherwise it runs the handler and returns true.
bool ConsoleCommandAdapter(ConsoleCommand* record, const mem::vector<GameString>* arguments) noexcept;

// Fills a record: a copy of the description, MainAppObject as the owner, the handler, and the call table
// that all records share. The owner offset is left as it is.
void InitConsoleCommand(ConsoleCommand* record, ConsoleCommandHandler handler, const char* description);
