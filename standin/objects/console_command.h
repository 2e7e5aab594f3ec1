// The game's console command objects as its console uses them. Only the game's MSVC-built code includes this
// (clang for the MSVC target), so the layout of a class with virtual functions and the call through its table
// are Microsoft's.
#pragma once
#include "../msvc_prelude.h"

namespace GAME {

// The console keeps a pointer to each command and runs it through the first entry of its table of virtual
// functions, passing the words typed after the command's name; the answer tells whether it took them.
class ConsoleCommand {
public:
    virtual bool Execute(const mem::vector<std::string>& arguments) = 0;

    std::string description;  // game: + 0x08, what the console shows for the command
    void* object;             // game: + 0x28, the object the handler works on
    void* handler;            // game: + 0x30
    int objectOffset;         // game: + 0x38, added to object before the handler is called
};

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
static_assert(__builtin_offsetof(ConsoleCommand, description) == 0x08, "command description");
static_assert(__builtin_offsetof(ConsoleCommand, object) == 0x28, "command object");
static_assert(__builtin_offsetof(ConsoleCommand, handler) == 0x30, "command handler");
static_assert(__builtin_offsetof(ConsoleCommand, objectOffset) == 0x38, "command object offset");
static_assert(sizeof(ConsoleCommand) == 0x40, "command size");
#pragma clang diagnostic pop

}  // namespace GAME
