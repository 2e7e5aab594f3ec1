// Game.dll's side of the content group (mingw): the console set up with the game's commands, typing a line, the
// hero records, sound paks, the folder of mods and the monsters' colours.
#include "content/game_content.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "content/content_impl.h"
#include "drops/drops.h"
#include "runtime/standin_runtime.h"

extern "C" {
// content/game_msvc.cpp (MSVC target)
void Standin_SetupConsole(void* console, void* app);
void Standin_ConsoleAddGameCommand(void* console, const char* name);
void* Standin_MakeHeroList(int count);
size_t Standin_HeroEntryText(int i, char* out, size_t cap);
}

namespace {

// Set only by Standin_SetupContent; Standin_ConsoleType, Standin_ConsoleAddCommand and
// Standin_ConsoleCommandName all dereference it, so setup must run before any of them.
void* g_console = nullptr;
void* g_heroList = nullptr;

// Byte offset of the console's command list, matching the offset that Console::commands is
// asserted to have in game_msvc.cpp.
constexpr size_t kConsoleCommands = 0x118;  // game
// Matches the size asserted for CommandEntry: a 32-byte game string followed by an 8-byte record
// pointer.
constexpr size_t kCommandEntrySize = 40;    // name string, record pointer
// Slot 8 of 8-byte table entries is byte 0x40, which is Console::Run after Slot0 to Slot6 and
// Print.
constexpr size_t kRunLineSlot = 8;          // game: byte offset 0x40 of the console's table

// A game string that only lends its text (the callee reads it through a const reference).
struct LentString {
    // A text shorter than 16 characters is copied inline with its terminator. A longer one is only
    // pointed to, so the caller's text must outlive the object.
    union {
        char inline_text[16];
        const char* heap;
    };
    uint64_t size;
    uint64_t capacity;
    // Capacity 15 marks inline text, and any capacity of 16 or more marks a pointer;
    // ReadGameString uses the same test. "help" gives size 4 and capacity 15, while a 20-character
    // line gives capacity 20.
    explicit LentString(const char* text) : size(std::strlen(text)) {
        if (size < 16) {
            std::memcpy(inline_text, text, size + 1);
            capacity = 15;
        } else {
            heap = text;
            capacity = size;
        }
    }
};
// 16 bytes of text or pointer, plus 8 for size and 8 for capacity.
static_assert(sizeof(LentString) == 32, "game string layout");

// A string of the game's layout read in place.
size_t ReadGameString(const char* s, char* out, size_t cap) {
    // Size sits at +16 and capacity at +24. cap must be at least 1. With size 30 and cap 16, 15
    // characters are copied and terminated, and 15 is returned.
    uint64_t size, capacity;
    std::memcpy(&size, s + 16, sizeof size);
    std::memcpy(&capacity, s + 24, sizeof capacity);
    const char* text = s;
    if (capacity >= 16) std::memcpy(&text, s, sizeof text);
    const size_t n = size < cap - 1 ? size : cap - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
    return n;
}

}  // namespace

// The engine's content is set up before the console is built in the caller's block. The player's
// visibility is then set to 3, which the header calls shown.
STANDIN_CONTENT_GAME_API void Standin_SetupContent(void* app, void* engine, void* console, void* player) {
    Standin_SetupEngineContent(engine);
    Standin_SetupConsole(console, app);
    g_console = console;
    const int32_t shown = 3;
    std::memcpy(static_cast<char*>(player) + standin::content::kEntityVisibility, &shown, sizeof shown);
}

STANDIN_CONTENT_GAME_API void Standin_ConsoleType(const char* line) {
    void* const* table;
    // The first 8 bytes of the console object are its table of virtual functions; slot 8 is called
    // with the console as its object and the line passed by reference.
    std::memcpy(&table, g_console, sizeof table);
    const LentString text(line);
    reinterpret_cast<void (*)(void*, const LentString&)>(table[kRunLineSlot])(g_console, text);
}

STANDIN_CONTENT_GAME_API void Standin_ConsoleAddCommand(const char* name) {
    Standin_ConsoleAddGameCommand(g_console, name);
}

STANDIN_CONTENT_GAME_API size_t Standin_ConsoleCommandName(size_t i, char* out, size_t cap) {
    // The list's first pointer is at +0 and its last at +8. Index i is valid while first + i*40 is
    // below last, so with 101 entries i = 100 is read and i = 101 returns 0.
    const char* list = static_cast<const char*>(g_console) + kConsoleCommands;
    const char *first, *last;
    std::memcpy(&first, list, sizeof first);
    std::memcpy(&last, list + 8, sizeof last);
    if (cap == 0 || first + i * kCommandEntrySize >= last) return 0;
    // Each entry begins with its name string, so the entry's address is the string's address.
    return ReadGameString(first + i * kCommandEntrySize, out, cap);
}

// Standin_MakeHeroList destroys the previous list first; the stored pointer is the list's address,
// or null for a negative count.
STANDIN_CONTENT_GAME_API void Standin_SetHeroList(int count) { g_heroList = Standin_MakeHeroList(count); }
STANDIN_CONTENT_GAME_API void* Standin_HeroList() { return g_heroList; }
STANDIN_CONTENT_GAME_API size_t Standin_HeroListText(int i, char* out, size_t cap) {
    return Standin_HeroEntryText(i, out, cap);
}

// The game's sound of a database record (found by pattern), from the sound manager (drops/engine_drops.cpp).
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_GetSoundPak(void*, uint64_t record, uint64_t,
                                                                                    uint64_t) {
    // record is read as a path text; a null record is journalled as "" but is passed on unchanged.
    const char* path = reinterpret_cast<const char*>(record);
    Standin_JournalNote(kStandinGameCall, "GetSoundPak", path ? path : "");
    return reinterpret_cast<uint64_t>(Standin_SoundPakOf(path));
}

extern "C" unsigned long long Standin_ModBaseFolder(char* out, unsigned long long cap) {
    char dir[MAX_PATH];
    // GetCurrentDirectoryA returns the needed size when the buffer is too small, so a result of n
    // not below MAX_PATH uses no directory text. "C:\game" gives "C:\game\docs\", length 13.
    const DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
    const int len = snprintf(out, cap, "%.*s\\docs\\", static_cast<int>(n < sizeof dir ? n : 0), dir);
    // snprintf returns the untruncated length, so the result is clamped to the cap - 1 characters
    // actually written.
    return len < 0 ? 0 : (static_cast<unsigned long long>(len) < cap ? len : cap - 1);
}

extern "C" unsigned long long Standin_MonsterColorText(int classification, unsigned short* out,
                                                      unsigned long long cap) {
    static const char* const kColours[] = {"{^w}", "{^y}", "{^o}", "{^r}", "{^p}"};
    // Classifications 0 to 4 choose their tag; any other value falls back to the first.
    const char* colour = classification >= 0 && classification < 5 ? kColours[classification] : "{^w}";
    unsigned long long n = 0;
    // Each byte is widened to one UTF-16 unit, with no terminator written. Classification 3 writes
    // 4 units and returns 4.
    for (; colour[n] && n < cap; ++n) out[n] = static_cast<unsigned char>(colour[n]);
    return n;
}

extern "C" void Standin_NoteDebugText(const char* line, unsigned long long n) {
    char text[512];
    // n is narrowed to int for %.*s, and the note keeps at most 511 characters.
    snprintf(text, sizeof text, "%.*s", static_cast<int>(n), line);
    Standin_JournalNote(kStandinNote, "debug text", text);
}
