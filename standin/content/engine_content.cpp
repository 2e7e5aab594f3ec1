// Engine.dll's side of the content group (mingw): the databases and file-system sources the engine loads, the
// engine's log in its table of virtual functions, and the set-up of a Lua state. What the DLL reads at fixed
// offsets is the game's layout; the rest is ours.
//
// No function-local statics here: their guards would take the threads library's memory, which this module's
// heap (the game's) does not own.
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "content/content_impl.h"
#include "content/game_content.h"
#include "localization/localization.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

extern "C" void** Standin_EngineGlobal();  // &GAME::gEngine (stubs_engine.cpp)

namespace {

constexpr size_t kArchiveStamp = 0x10;    // u32 the DLL copies into the engine (game)
constexpr size_t kEntityVisibility = 0x184;  // i32: 0 hidden (game, as the player's field)

void Note(const char* kind, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Standin_JournalNote(kStandinNote, kind, text);
}

char* Block(size_t size) {
    return static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

using standin::Get;

// ---- the engine's table of virtual functions: slots 2 and 3 log a formatted line

void EngineLog(void*, int severity, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Note("engine log", "%d|%s", severity, text);
}

void EngineLog2(void*, uint64_t, uint64_t, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Note("engine log2", "%s", text);
}

void EngineSlot(void*) {}

// Read-only, as the game's tables are: a replacement has to make it writable first.
void* const kEngineVTable[8] = {
    reinterpret_cast<void*>(&EngineSlot), reinterpret_cast<void*>(&EngineSlot),
    reinterpret_cast<void*>(&EngineLog2), reinterpret_cast<void*>(&EngineLog),
    reinterpret_cast<void*>(&EngineSlot), reinterpret_cast<void*>(&EngineSlot),
    reinterpret_cast<void*>(&EngineSlot), reinterpret_cast<void*>(&EngineSlot)};

// ---- databases and sources

char* g_archive = nullptr;
uint32_t g_loads = 0;

// Every database loaded changes the archive's stamp.
void Stamp() {
    ++g_loads;
    const uint32_t stamp = 0x4b560000u + g_loads;
    std::memcpy(g_archive + kArchiveStamp, &stamp, sizeof stamp);
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ---- the game's Lua state

using LuaState = void;
template <class Fn>
Fn LuaEntry(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"lua51.dll"), name));
}

int LuaPrint(LuaState* L) {
    const auto top = LuaEntry<int (*)(LuaState*)>("lua_gettop");
    const auto text = LuaEntry<const char* (*)(LuaState*, int, size_t*)>("lua_tolstring");
    std::string line;
    for (int i = 1, n = top(L); i <= n; ++i) {
        if (i > 1) line += '\t';
        const char* s = text(L, i, nullptr);
        line += s ? s : "?";
    }
    Standin_JournalNote(kStandinNote, "lua print", line.c_str());
    return 0;
}

int g_luaSetupResult = 1;

}  // namespace

// ---- set-up

STANDIN_CONTENT_ENGINE_API void Standin_SetupEngineContent(void* engine) {
    LoadLibraryW(L"lua51.dll");  // the game's runtime, in its folder: loaded with the engine, as an import would be
    void* const* table = kEngineVTable;
    std::memcpy(engine, &table, sizeof table);
    g_archive = Block(0x100);
    Standin_SetResult("?GetDatabaseArchive@Engine@GAME@@", reinterpret_cast<uint64_t>(g_archive));
}

STANDIN_CONTENT_ENGINE_API void* const* Standin_EngineVTable() {
    void* const* table;
    std::memcpy(&table, *Standin_EngineGlobal(), sizeof table);
    return table;
}

STANDIN_CONTENT_ENGINE_API void* Standin_DatabaseArchive() { return g_archive; }

// ---- behind the exports

extern "C" void Standin_LoadMainDatabase(void*) {
    Stamp();
    Note("database", "main");
}

extern "C" bool Standin_LoadDatabase(void*, const char* path, unsigned long long n) {
    const std::string file(path, n);
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        Note("database", "%s|missing", file.c_str());
        return false;
    }
    // Our archives list their records, one path a line after the header.
    int records = 0;
    char line[512];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "records/", 8) == 0) ++records;
    std::fclose(f);
    Stamp();
    Note("database", "%s|%d records", file.c_str(), records);
    return true;
}

extern "C" bool Standin_AddSource(void*, int partition, const char* path, unsigned long long n, const char* name,
                                  unsigned long long nameLength, bool a, bool b, bool c) {
    const std::string folder(path, n);
    const bool exists = IsFolder(folder);
    Note("mount", "%d|%s|%.*s|%d%d%d|%s", partition, folder.c_str(), static_cast<int>(nameLength), name, a, b, c,
         exists ? "folder" : "missing");
    if (exists) Standin_AddTextSource(partition, folder.c_str());
    return exists;
}

extern "C" void Standin_NoteInternalLog(int priority, unsigned int channel, const char* text) {
    Note("internal log", "%d|%u|%s", priority, channel, text ? text : "(null)");
}

extern "C" bool Standin_EntityVisible(const void* entity) { return Get<int32_t>(entity, kEntityVisibility) != 0; }

// ---- the game's set-up of a Lua state (found by pattern). The state is the first field of `owner`; a new one is
// made when it holds none. Returns what a scenario chose (true unless told otherwise).
extern "C" __declspec(dllexport) __attribute__((noipa)) uint64_t Standin_LuaStateSetup(void* owner, uint64_t arg,
                                                                                      uint64_t, uint64_t) {
    Standin_JournalNote(kStandinGameCall, "LuaStateSetup", "");
    Note("lua setup", "%u", static_cast<unsigned>(arg));
    if (owner == nullptr || GetModuleHandleW(L"lua51.dll") == nullptr) return 0;
    LuaState* L = Get<LuaState*>(owner, 0);
    if (L == nullptr) {
        L = LuaEntry<LuaState* (*)()>("luaL_newstate")();
        std::memcpy(owner, &L, sizeof L);
    }
    LuaEntry<void (*)(LuaState*, int (*)(LuaState*), int)>("lua_pushcclosure")(L, &LuaPrint, 0);
    LuaEntry<void (*)(LuaState*, int, const char*)>("lua_setfield")(L, -10002, "print");
    return static_cast<uint64_t>(g_luaSetupResult);
}

STANDIN_CONTENT_ENGINE_API void Standin_SetLuaSetupResult(int result) { g_luaSetupResult = result; }
