// Game.dll's Crucible code as the game's own (clang, MSVC target): its strings and its vector of mods on the game's
// heap, and the game's calls of its exported functions. Those that Kelvane may replace are called as members whose
// bodies lie in another object (the stubs), so each call runs through the function's entry, where a hook lies.
#include "crucible/crucible_api.h"
#include "game_decls.h"

extern "C" {
size_t __cdecl strlen(const char*);
void* __cdecl memset(void*, int, size_t);
__declspec(dllimport) void Standin_JournalNote(int kind, const char* name, const char* text);
}

// Placement new that hands back `where` unchanged; the mod entries, the session's mod name and the
// empty texts are all built in memory the game already owns.
inline void* operator new(size_t, void* where) noexcept { return where; }

namespace {

using namespace standin::crucible;
// The journal kind passed with every note written by Note below.
constexpr int kNote = 5;  // the journal's kind for notes
// Shared save text is read into a stack buffer of this size, so longer files are cut at 2048
// bytes.
constexpr size_t kFileBytes = 2048;  // stays below a page of stack

// One entry of the game's list of mods.
struct ModEntry {
    std::string name;
    std::string resource;
};
static_assert(sizeof(ModEntry) == 64, "mod list entry");
typedef mem::vector<ModEntry> Mods;

// Builds a game string from a C string, measured with strlen.
std::string Text(const char* text) { return std::string(text, strlen(text)); }

// Makes a string of the combined length filled with spaces, then copies both parts over it, e.g. a
// folder of 10 characters and "player.gdc" give a 20-character path.
std::string Joined(const std::string& a, const char* b) {
    const size_t n = strlen(b);
    std::string joined(a.size() + n, ' ');
    memcpy(joined.data(), a.data(), a.size());
    memcpy(joined.data() + a.size(), b, n);
    return joined;
}

// Journals "<a>|<b>": a is cut at 300 characters and b fills what is left of 511, so a
// 400-character a keeps 300 characters, then '|', then at most 210 of b.
void Note(const char* kind, const std::string& a, const char* b) {
    char text[512];
    size_t n = 0;
    for (size_t i = 0; i < a.size() && n < 300; ++i) text[n++] = a.data()[i];
    text[n++] = '|';
    for (size_t i = 0; b[i] && n < sizeof text - 1; ++i) text[n++] = b[i];
    text[n] = 0;
    Standin_JournalNote(kNote, kind, text);
}

// Allocated slots, not used ones; frees must pass this times the entry size.
size_t Capacity(const Mods& v) { return size_t(v.end - v.first); }

}  // namespace

// The path comes from the game's GetSharedSavePath with all three flags false. A file that cannot
// be read is kept as empty text, so a later save writes an empty file.
extern "C" void Standin_CrucibleLoadShared(void* gameEngine, int kind) {
    std::string path;
    static_cast<GAME::GameEngine*>(gameEngine)->GetSharedSavePath(GAME::SharedSave(kind), path, false, false, false);
    char text[kFileBytes];
    unsigned long long size = 0;
    const bool found = Standin_CrucibleReadFile(path.data(), path.size(), text, sizeof text, &size);
    Standin_CrucibleKeepShared(kind, text, found ? size : 0);
    Note("shared load", path, found ? "read" : "missing");
}

// Writes whatever KeepShared last stored for this kind, loaded or set since.
extern "C" void Standin_CrucibleSaveShared(void* gameEngine, int kind) {
    std::string path;
    static_cast<GAME::GameEngine*>(gameEngine)->GetSharedSavePath(GAME::SharedSave(kind), path, false, false, false);
    unsigned long long size = 0;
    const char* text = Standin_CrucibleSharedText(kind, &size);
    Note("shared save", path, Standin_CrucibleWriteFile(path.data(), path.size(), text, size) ? "written" : "failed");
}

// Returns the length ReadText wrote, at most cap - 1.
extern "C" unsigned long long Standin_CrucibleAskSharedSavePath(void* gameEngine, int kind, char* out,
                                                                unsigned long long cap) {
    std::string path;
    static_cast<GAME::GameEngine*>(gameEngine)->GetSharedSavePath(GAME::SharedSave(kind), path, false, false, false);
    return Standin_CrucibleReadText(&path, false, out, cap);
}

extern "C" bool Standin_CrucibleReadCharacter(void* gameEngine, const char* name, bool modGame) {
    const std::string folder = static_cast<GAME::GameEngine*>(gameEngine)->GetPlayerFolder(Text(name), modGame, false);
    const std::string file = Joined(folder, "player.gdc");
    // The zeroed reader always holds a terminated text, because at most 0x3ff bytes are read into
    // its 0x400-byte text area. The mark at + 0x410 stays zero until the header reader sets it.
    alignas(8) char reader[kReaderSize];
    memset(reader, 0, sizeof reader);
    unsigned long long size = 0;
    if (!Standin_CrucibleReadFile(file.data(), file.size(), reader + kReaderText, kReaderTextSize - 1, &size)) {
        Note("character", file, "missing");
        return false;
    }
    GAME::WString readName;
    bool a = false, b = false;
    std::string classTag;
    unsigned int level = 0;
    unsigned char c = 0;
    // Only the boolean result is used here; the name, class tag, level and flags it reads are
    // dropped when this function returns.
    const bool read = GAME::Player::ReadNewFormatHeader(*reinterpret_cast<GAME::CheckedReader*>(reader), readName, a,
                                                        classTag, level, b, c);
    Note("character", file, read ? "read" : "unreadable");
    // The character is kept only when its header reads, so a later WriteCharacter writes the last
    // good file.
    if (read) Standin_CrucibleKeepCharacter(folder.data(), folder.size(), reader + kReaderText);
    return read;
}

extern "C" void Standin_CrucibleWriteCharacter(void* gameEngine, const char* name, bool modGame) {
    const std::string folder = static_cast<GAME::GameEngine*>(gameEngine)->GetPlayerFolder(Text(name), modGame, false);
    const std::string file = Joined(folder, "player.gdc");
    unsigned long long size = 0;
    const char* text = Standin_CrucibleCharacterText(&size);
    Note("character save", file, Standin_CrucibleWriteFile(file.data(), file.size(), text, size) ? "written" : "failed");
}

// Destroys every entry, frees the whole capacity, and leaves all three pointers null, so the next
// AddMod starts from empty storage.
extern "C" void Standin_CrucibleClearMods(void* mods) {
    Mods& v = *static_cast<Mods*>(mods);
    for (ModEntry* p = v.first; p != v.last; ++p) p->~ModEntry();
    if (v.first) si::game_deallocate(v.first, Capacity(v) * sizeof(ModEntry));
    v.first = v.last = v.end = nullptr;
}

// Full storage grows as the game library's vector does: to half again its capacity, or to what is needed.
extern "C" void Standin_CrucibleAddMod(void* mods, const char* name, const char* resource) {
    Mods& v = *static_cast<Mods*>(mods);
    if (v.last == v.end) {
        const size_t count = size_t(v.last - v.first);
        // A full capacity of 4 grows to 6. From empty, 0 + 0 is below 1, so one slot is made. A
        // full capacity of 1 grows to 2.
        size_t grown = Capacity(v) + Capacity(v) / 2;
        if (grown < count + 1) grown = count + 1;
        auto* fresh = static_cast<ModEntry*>(si::game_allocate(grown * sizeof(ModEntry)));
        // The library moves its strings; for these entries that is their bytes, the old ones left to be dropped.
        if (count) memcpy(fresh, v.first, count * sizeof(ModEntry));
        if (v.first) si::game_deallocate(v.first, Capacity(v) * sizeof(ModEntry));
        v.first = fresh;
        v.last = fresh + count;
        v.end = fresh + grown;
    }
    // Built in the first free slot; only then does `last` move past it.
    new (v.last) ModEntry{Text(name), Text(resource)};
    ++v.last;
}

// Builds an empty wide or narrow game string in raw memory, with no destructor run on what was
// there before.
extern "C" void Standin_CrucibleConstructText(void* where, bool wide) {
    if (wide)
        new (where) GAME::WString();
    else
        new (where) std::string();
}

// Cut to bytes (the group's texts are ASCII), terminated; returns the length.
extern "C" unsigned long long Standin_CrucibleReadText(const void* where, bool wide, char* out, unsigned long long cap) {
    // A zero cap writes nothing, not even the terminator.
    if (cap == 0) return 0;
    unsigned long long n = 0;
    if (wide) {
        const GAME::WString& s = *static_cast<const GAME::WString*>(where);
        // Each wide unit is cast to char, so L"abc" with cap 3 gives "ab" and returns 2.
        for (; n < s.size() && n + 1 < cap; ++n) out[n] = char(s.data()[n]);
    } else {
        const std::string& s = *static_cast<const std::string*>(where);
        for (; n < s.size() && n + 1 < cap; ++n) out[n] = s.data()[n];
    }
    out[n] = 0;
    return n;
}

// `where` must already hold a narrow game string, such as one made by ConstructText.
extern "C" void Standin_CrucibleAssignText(void* where, const char* text) {
    static_cast<std::string*>(where)->assign(text, strlen(text));
}

// Zeroes the whole 0x100-byte session, then places the mod name at 0x60. EndSession destroys only
// that string.
extern "C" void Standin_CrucibleMakeSession(void* where, const char* mod) {
    memset(where, 0, kSessionSize);
    new (static_cast<char*>(where) + kSessionModName) std::string(Text(mod));
}

extern "C" void Standin_CrucibleEndSession(void* where) {
    reinterpret_cast<std::string*>(static_cast<char*>(where) + kSessionModName)->~basic_string();
}

// The game's quest reset takes its two texts by value: the caller makes them, the function destroys them.
extern "C" bool Standin_CrucibleQuestResetBody(void*, void* player, std::string text1, std::string text2,
                                               unsigned int number, bool flag) {
    // With a player, flag true and number 7, the fields read "P17". The note's text is
    // "text1|text2", and the result is true only when text2 is not empty.
    char fields[64];
    fields[0] = player ? 'P' : '-';
    fields[1] = flag ? '1' : '0';
    fields[2] = char('0' + number % 10);
    fields[3] = 0;
    Note("quest reset", Joined(Joined(text1, "|"), text2.data()), fields);
    return text2.size() != 0;
}

extern "C" bool Standin_CrucibleCallQuestReset(void* entry, void* self, void* player, const char* text1,
                                               const char* text2) {
    // The signature matches the body's, so the callee receives the two strings by value and
    // destroys them.
    typedef bool (*QuestReset)(void*, void*, std::string, std::string, unsigned int, bool);
    // The number 7 and the flag true are fixed for every call.
    return reinterpret_cast<QuestReset>(entry)(self, player, Text(text1), Text(text2), 7, true);
}

extern "C" bool Standin_CrucibleRunContent(void* engine, void* luaManager, void* gameEngine, const char* modName,
                                           const char* basePath) {
    // The three steps always run in this order; only InitializeMod's result is returned, and a
    // failed Lua load does not stop PostLuaInitialize.
    const bool initialized = static_cast<GAME::Engine*>(engine)->InitializeMod(Text(modName), Text(basePath));
    static_cast<GAME::LuaManager*>(luaManager)->Load(Text("scripts/main.lua"));
    static_cast<GAME::GameEngine*>(gameEngine)->PostLuaInitialize();
    return initialized;
}
