// The game's console running a command object (clang, MSVC target), as it does when the command's line is typed.
#include "console_command.h"

extern "C" size_t __cdecl strlen(const char*);

// The library's placement form, which this code is built without.
inline void* operator new(size_t, void* where) noexcept { return where; }

// Reads the command's description into `description` (truncated to fit), then runs it with `words` as its
// argument list: game strings in storage from the game's heap, destroyed and freed by the console once the
// command returns. `arguments` receives the address of the list the command was given.
extern "C" bool Standin_ConsoleExecute(GAME::ConsoleCommand* command, const char* const* words, size_t count,
                                       char* description, size_t capacity, const void** arguments) {
    if (capacity != 0) {
        const std::string& text = command->description;
        const size_t n = text.size() < capacity ? text.size() : capacity - 1;
        memcpy(description, text.data(), n);
        description[n] = 0;
    }

    mem::vector<std::string> list;
    if (count != 0) {
        list.first = static_cast<std::string*>(si::game_allocate(count * sizeof(std::string)));
        for (size_t i = 0; i < count; ++i) new (list.first + i) std::string(words[i], strlen(words[i]));
        list.last = list.end = list.first + count;
    }
    *arguments = &list;
    const bool accepted = command->Execute(list);

    for (std::string* word = list.first; word != list.last; ++word) word->~basic_string();
    si::game_deallocate(list.first, static_cast<size_t>(list.end - list.first) * sizeof(std::string));
    return accepted;
}
