// Game.dll's content code as the game's own (clang, MSVC target): the console object with its table of virtual
// functions, its list of commands and the game's own commands, and the list of hero records the game draws from.
#include "../objects/console_command.h"

extern "C" {
size_t __cdecl strlen(const char*);
int __cdecl memcmp(const void*, const void*, size_t);
int __cdecl snprintf(char*, size_t, const char*, ...);
__declspec(dllimport) void Standin_JournalNote(int kind, const char* name, const char* text);
bool Standin_ConsoleExecute(GAME::ConsoleCommand* command, const char* const* words, size_t count, char* description,
                            size_t capacity, const void** arguments);  // objects/console.cpp
void Standin_GrantPlayerToken(const char* token, unsigned long long length);  // kills/game_kills.cpp
}

inline void* operator new(size_t, void* where) noexcept { return where; }

namespace {
constexpr int kNote = 5;  // the journal's kind for notes
}

namespace GAME {

// One entry of the console's command list: the command's name and its record.
struct CommandEntry {
    std::string name;
    ConsoleCommand* record;
};

// The game's console. The DLL relies on: the byte at + 0x10 (lines are printed while it is not 0), slot 7 (print
// a line) and slot 8 (run a line as if typed) of its table, and the command list at + 0x118.
class Console {
public:
    virtual void Slot0() {}
    virtual void Slot1() {}
    virtual void Slot2() {}
    virtual void Slot3() {}
    virtual void Slot4() {}
    virtual void Slot5() {}
    virtual void Slot6() {}
    virtual void Print(const std::string& line);
    virtual void Run(const std::string& line);

    unsigned char pad08[8];
    unsigned char open;
    unsigned char pad11[0x118 - 0x11];
    mem::vector<CommandEntry> commands;
};

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CommandEntry) == 40, "command entry");
static_assert(__builtin_offsetof(Console, open) == 0x10, "console open byte");
static_assert(__builtin_offsetof(Console, commands) == 0x118, "console command list");
#pragma clang diagnostic pop

// A line longer than the journal holds is noted by its start and its length.
void Console::Print(const std::string& line) {
    char text[512];
    if (line.size() < sizeof text) {
        memcpy(text, line.data(), line.size());
        text[line.size()] = 0;
    } else {
        snprintf(text, sizeof text, "%.400s ...(%u characters)", line.data(), static_cast<unsigned>(line.size()));
    }
    Standin_JournalNote(kNote, "console", text);
}

// Words split at blanks; "..." is one word without its quotes.
void Console::Run(const std::string& line) {
    char text[1024];
    const size_t n = line.size() < sizeof text - 1 ? line.size() : sizeof text - 1;
    memcpy(text, line.data(), n);
    text[n] = 0;
    Standin_JournalNote(kNote, "console line", text);

    const char* words[16];
    size_t count = 0;
    for (char* p = text; *p && count < 16;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const bool quoted = *p == '"';
        if (quoted) ++p;
        words[count++] = p;
        while (*p && (quoted ? *p != '"' : *p != ' ')) ++p;
        if (*p) *p++ = 0;
    }
    if (count == 0) return;
    const size_t nameLength = strlen(words[0]);
    for (CommandEntry* e = commands.first; e != commands.last; ++e) {
        if (e->name.size() != nameLength || memcmp(e->name.data(), words[0], nameLength) != 0) continue;
        char description[256];
        const void* arguments = nullptr;
        const bool accepted = Standin_ConsoleExecute(e->record, words + 1, count - 1, description, sizeof description,
                                                     &arguments);
        Standin_JournalNote(kNote, "console answer", accepted ? "accepted" : "refused");
        return;
    }
    Standin_JournalNote(kNote, "console answer", "unknown command");
}

// The game's commands: one that hands its first word, read as a bool, to its handler (object + offset, bool); the
// others only record that they ran.
class BoolCommand : public ConsoleCommand {
public:
    bool Execute(const mem::vector<std::string>& arguments) override {
        bool value = true;
        if (arguments.first != arguments.last) {
            const std::string& w = *arguments.first;
            value = !(w.size() == 1 && w.data()[0] == '0') && !(w.size() == 5 && memcmp(w.data(), "false", 5) == 0);
        }
        reinterpret_cast<void (*)(void*, bool)>(handler)(static_cast<char*>(object) + objectOffset, value);
        return true;
    }
};

class NotedCommand : public ConsoleCommand {
public:
    bool Execute(const mem::vector<std::string>& arguments) override {
        char text[512];
        size_t n = static_cast<size_t>(snprintf(text, sizeof text, "%s", name));
        for (const std::string* w = arguments.first; w != arguments.last && n < sizeof text; ++w) {
            const int length = static_cast<int>(w->size());
            n += static_cast<size_t>(snprintf(text + n, sizeof text - n, " %.*s", length, w->data()));
        }
        Standin_JournalNote(kNote, "console command", text);
        return true;
    }
    const char* name;
};

// "character.GrantPlayerToken": the main player has the token of its first word from now on.
class TokenCommand : public NotedCommand {
public:
    bool Execute(const mem::vector<std::string>& arguments) override {
        NotedCommand::Execute(arguments);
        if (arguments.first != arguments.last) Standin_GrantPlayerToken(arguments.first->data(), arguments.first->size());
        return true;
    }
};

}  // namespace GAME

namespace {
using GAME::BoolCommand;
using GAME::CommandEntry;
using GAME::Console;
using GAME::NotedCommand;
using GAME::TokenCommand;

// The game's own handler of "game.ShowHud": the frame object's HUD byte (application object + 0x90, + 0x1d2).
void ShowHud(void* app, bool show) {
    unsigned char* frame = *reinterpret_cast<unsigned char**>(static_cast<char*>(app) + 0x90);
    if (frame) frame[0x1d2] = show ? 1 : 0;
    Standin_JournalNote(kNote, "console command", show ? "game.ShowHud 1" : "game.ShowHud 0");
}

// A console of a hundred and one commands, its list just full: the next one added reallocates it.
constexpr size_t kGameCommands = 101;
const char* const kNamedCommands[] = {"game.ShowHud", "character.GrantPlayerToken", "game.spawn", "game.help"};
constexpr size_t kNamed = sizeof kNamedCommands / sizeof kNamedCommands[0];
constexpr size_t kGrantToken = 1;  // "character.GrantPlayerToken"

alignas(16) unsigned char g_showHud[sizeof(BoolCommand)];
alignas(16) unsigned char g_noted[kGameCommands][sizeof(NotedCommand)];
alignas(16) unsigned char g_grantToken[sizeof(TokenCommand)];
char g_filler[kGameCommands][24];

void SetEntry(CommandEntry* e, const char* name, GAME::ConsoleCommand* record) {
    new (&e->name) std::string(name, strlen(name));
    e->record = record;
}

mem::vector<std::string> g_heroes;
}  // namespace

extern "C" {

void Standin_SetupConsole(void* block, void* app) {
    Console* console = new (block) Console;
    console->commands.first = static_cast<CommandEntry*>(si::game_allocate(kGameCommands * sizeof(CommandEntry)));
    console->commands.last = console->commands.end = console->commands.first + kGameCommands;
    for (size_t i = 0; i < kGameCommands; ++i) {
        const char* name = i < kNamed ? kNamedCommands[i] : g_filler[i];
        if (i >= kNamed) snprintf(g_filler[i], sizeof g_filler[i], "game.option%03u", static_cast<unsigned>(i));
        GAME::ConsoleCommand* record;
        if (i == 0) {
            record = new (g_showHud) BoolCommand;
            record->handler = reinterpret_cast<void*>(&ShowHud);
        } else {
            NotedCommand* noted = i == kGrantToken ? new (g_grantToken) TokenCommand : new (g_noted[i]) NotedCommand;
            noted->name = name;
            noted->handler = nullptr;
            record = noted;
        }
        record->object = app;
        record->objectOffset = 0;
        SetEntry(console->commands.first + i, name, record);
    }
}

// Adds a command of the game's (as a later part of its start-up would), growing the list as the game's library
// does: whatever storage the list has then goes back to the game's heap.
void Standin_ConsoleAddGameCommand(void* block, const char* name) {
    Console* console = static_cast<Console*>(block);
    mem::vector<CommandEntry>& list = console->commands;
    if (list.last == list.end) {
        const size_t count = static_cast<size_t>(list.last - list.first);
        const size_t capacity = static_cast<size_t>(list.end - list.first);
        const size_t grown = capacity + capacity / 2 > count ? capacity + capacity / 2 : count + 1;
        CommandEntry* storage = static_cast<CommandEntry*>(si::game_allocate(grown * sizeof(CommandEntry)));
        for (size_t i = 0; i < count; ++i) {
            new (&storage[i].name) std::string(static_cast<std::string&&>(list.first[i].name));
            storage[i].record = list.first[i].record;
            list.first[i].name.~basic_string();
        }
        si::game_deallocate(list.first, capacity * sizeof(CommandEntry));
        list.first = storage;
        list.last = storage + count;
        list.end = storage + grown;
    }
    SetEntry(list.last, name, reinterpret_cast<GAME::ConsoleCommand*>(g_noted[1]));
    ++list.last;
}

// The game's list of hero records: `count` records of its own, or none at all (null) for a negative count. The
// strings are long enough to live on the game's heap.
void* Standin_MakeHeroList(int count) {
    for (std::string* s = g_heroes.first; s != g_heroes.last; ++s) s->~basic_string();
    si::game_deallocate(g_heroes.first, static_cast<size_t>(g_heroes.end - g_heroes.first) * sizeof(std::string));
    g_heroes.first = g_heroes.last = g_heroes.end = nullptr;
    if (count < 0) return nullptr;
    if (count > 0) {
        g_heroes.first = static_cast<std::string*>(si::game_allocate(static_cast<size_t>(count) * sizeof(std::string)));
        for (int i = 0; i < count; ++i) {
            char text[96];
            const int n = snprintf(text, sizeof text, "records/creatures/enemies/game_hero_%02d.dbr", i);
            new (g_heroes.first + i) std::string(text, static_cast<size_t>(n));
        }
        g_heroes.last = g_heroes.end = g_heroes.first + count;
    }
    return &g_heroes;
}

// The text of hero record i (at most cap - 1 characters, terminated); 0 past the list.
size_t Standin_HeroEntryText(int i, char* out, size_t cap) {
    if (i < 0 || g_heroes.first + i >= g_heroes.last || cap == 0) return 0;
    const std::string& s = g_heroes.first[i];
    const size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
    memcpy(out, s.data(), n);
    out[n] = 0;
    return n;
}

}  // extern "C"
