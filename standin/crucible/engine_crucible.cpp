// Engine.dll's side of the Crucible group (mingw): the Lua manager that runs scripts from the folders the file
// system has mounted, and what the engine does for the Crucible's survival content of its own. No function-local
// statics here: their guards would take the threads library's memory, which this module's heap (the game's) does
// not own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "crucible/crucible_api.h"
#include "localization/localization.h"
#include "runtime/standin_runtime.h"

namespace {

void Note(const char* kind, const std::string& text) { Standin_JournalNote(kStandinNote, kind, text.c_str()); }

bool ReadWhole(const std::string& path, std::string& text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char buffer[4096];
    text.clear();
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) != 0;) text.append(buffer, n);
    std::fclose(f);
    return true;
}

// The member `name` of an archive's text: the lines after "@<name>" up to the next member.
bool ArchiveMember(const std::string& archive, const std::string& name, std::string& text) {
    const std::string start = "@" + name;
    for (size_t at = 0; at < archive.size();) {
        size_t end = archive.find('\n', at);
        if (end == std::string::npos) end = archive.size();
        std::string line = archive.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;
        if (line != start) continue;
        size_t next = archive.find("\n@", end);
        text = archive.substr(at > archive.size() ? archive.size() : at,
                              next == std::string::npos ? std::string::npos : next + 1 - at);
        return true;
    }
    return false;
}

// A script of the mounted folders, the last mounted first: the folder's file, or the member of the archive named
// after the script's first folder. `where` says which it was.
bool FindScript(const std::string& script, std::string& text, std::string& where) {
    const size_t slash = script.find('/');
    for (size_t i = Standin_MountedFolderCount(); i-- > 0;) {
        const std::string folder = Standin_MountedFolder(i);
        if (ReadWhole(folder + "\\" + script, text)) {
            where = folder;
            return true;
        }
        std::string archive;
        if (slash != std::string::npos && ReadWhole(folder + "\\" + script.substr(0, slash) + ".arc", archive) &&
            ArchiveMember(archive, script.substr(slash + 1), text)) {
            where = folder + "\\" + script.substr(0, slash) + ".arc";
            return true;
        }
    }
    return false;
}

template <class Fn>
Fn LuaEntry(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleW(L"lua51.dll"), name));
}

}  // namespace

extern "C" bool Standin_CrucibleLuaLoad(void* manager, const char* script, unsigned long long n) {
    const std::string name(script, n);
    std::string text, where;
    void* L = nullptr;
    if (manager != nullptr) std::memcpy(&L, manager, sizeof L);
    if (!FindScript(name, text, where) || L == nullptr) {
        Note("lua load", name + "|missing");
        return false;
    }
    const bool ran = LuaEntry<int (*)(void*, const char*, size_t, const char*)>("luaL_loadbuffer")(
                         L, text.data(), text.size(), name.c_str()) == 0 &&
                     LuaEntry<int (*)(void*, int, int, int)>("lua_pcall")(L, 0, 0, 0) == 0;
    if (!ran) LuaEntry<void (*)(void*, int)>("lua_settop")(L, -2);  // the error message
    Note("lua load", name + "|" + where + (ran ? "" : "|failed"));
    return ran;
}

extern "C" bool Standin_CrucibleInitializeMod(const char* name, unsigned long long n, const char* base,
                                              unsigned long long baseLength) {
    Note("initialize mod", std::string(name, n) + "|" + std::string(base, baseLength));
    return true;
}

extern "C" void Standin_CrucibleLoadSurvivalDatabase(int which) {
    Note("database", "survival" + std::to_string(which));
}

extern "C" void Standin_CrucibleCacheObject(const char* path) { Note("cache object", path != nullptr ? path : ""); }

extern "C" void Standin_CrucibleRemoveSources(int partition) {
    Note("unmount", std::to_string(partition));
    Standin_RemoveMountedFolders(partition);
}
