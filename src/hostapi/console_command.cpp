#include "hostapi/console_command.h"

#include "hostapi/host_globals.h"

namespace {

using ConsoleCommandCall = bool (*)(ConsoleCommand*, const mem::vector<GameString>*) noexcept;

// One table for every record, in read-only data: the console only reads it, so no memory of ours is ever
// made writable or executable for it.
const ConsoleCommandCall kCallTable[1] = {&ConsoleCommandAdapter};

}  // namespace

bool ConsoleCommandAdapter(ConsoleCommand* record, const mem::vector<GameString>* arguments) noexcept {
    if (!arguments->empty()) return false;
    record->handler(static_cast<char*>(record->owner) + record->ownerOffset, arguments, record);
    return true;
}

void InitConsoleCommand(ConsoleCommand* record, ConsoleCommandHandler handler, const char* description) {
    record->description.assign(description);
    record->owner = MainAppObject;
    record->handler = handler;
    record->callTable = reinterpret_cast<const void* const*>(kCallTable);
}
