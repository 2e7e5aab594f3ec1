// The game's console object (`MainAppObject` + 0x80).
#pragma once

#include "hostapi/game/layout.h"

struct ConsoleCommand;

namespace GAME {

// One entry of the console's command list: the command's name and its record.
struct ConsoleCommandEntry {
    GameString name;          // 0x00
    ConsoleCommand* record;   // 0x20
};
KV_GAME_FIELD(ConsoleCommandEntry, record, 0x20);
static_assert(sizeof(ConsoleCommandEntry) == 40);

class GameConsole {
public:
    // Slots of its table of virtual functions, by byte offset.
    static constexpr std::size_t kPrintLineSlot = 0x38;  // (console, narrow standard string): prints a line
    static constexpr std::size_t kRunLineSlot = 0x40;    // (console, narrow standard string): runs a command line

    VTable vtable;                    // 0x000
    std::uint8_t pad_008[0x10 - 0x08];
    std::uint8_t open;                // 0x010: lines may be printed while non-zero
    std::uint8_t pad_011[0x118 - 0x11];
    mem::vector<ConsoleCommandEntry> commands;  // 0x118: begin, end, capacity
};
KV_GAME_FIELD(GameConsole, open, 0x10);
KV_GAME_FIELD(GameConsole, commands, 0x118);
static_assert(sizeof(mem::vector<ConsoleCommandEntry>) == 24, "begin 0x118, end 0x120, capacity 0x128");

}  // namespace GAME
