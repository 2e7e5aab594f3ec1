// Between the exported stubs and the game's own code of the Crucible group (clang, MSVC target) on one side and
// its behaviour in Game.dll and Engine.dll (mingw) on the other. Plain C types only: both compilers see this header.
#pragma once

namespace standin::crucible {
// The session object: the mod it is started with (game).
constexpr unsigned long long kSessionModName = 0x60;
constexpr unsigned long long kSessionSize = 0x100;
// A character file's reader (game: the value at + 0x410); the file's text before it (ours).
constexpr unsigned long long kReaderText = 0;
constexpr unsigned long long kReaderTextSize = 0x400;
constexpr unsigned long long kReaderMark = 0x410;
constexpr unsigned long long kReaderSize = 0x420;
}  // namespace standin::crucible

extern "C" {
// ---- Game.dll, mingw (crucible/game_crucible.cpp)
// GetSharedSavePath: the path of a shared save of `kind` in game mode `mode` (in mode 2 the game's mod's). At most
// cap - 1 characters written and terminated; the full length returned.
unsigned long long Standin_CrucibleSharedSavePath(int kind, unsigned int mode, char* out, unsigned long long cap);
// A file's bytes, at most cap (false when it cannot be read); a file written whole, with the folders above it.
bool Standin_CrucibleReadFile(const char* path, unsigned long long n, char* out, unsigned long long cap,
                              unsigned long long* size);
bool Standin_CrucibleWriteFile(const char* path, unsigned long long n, const char* text, unsigned long long size);
// What the game holds of a shared save, loaded or to be saved.
void Standin_CrucibleKeepShared(int kind, const char* text, unsigned long long size);
const char* Standin_CrucibleSharedText(int kind, unsigned long long* size);
// ReadNewFormatHeader: the header of the character file in `reader`. False when it is no character file; else
// its name, class tag and level, and the mark kept in the reader.
bool Standin_CrucibleParseHeader(void* reader, char* name, unsigned long long nameCap, char* classTag,
                                 unsigned long long classCap, unsigned int* level);
// The character the game read last: its folder and its file's text; and its class tag.
void Standin_CrucibleKeepCharacter(const char* folder, unsigned long long n, const char* text);
const char* Standin_CrucibleCharacterText(unsigned long long* size);
// Player::GetClassNameA: the localized text of that class tag, at most cap units; returns the length.
unsigned long long Standin_CrucibleClassName(unsigned short* out, unsigned long long cap);
// The game's mode: what GetGameMode answers from now on.
void Standin_CrucibleModeSet(unsigned int mode);

// ---- Game.dll, the game's own code (crucible/crucible_msvc.cpp, MSVC target)
// The loads and saves of a shared save, each asking GetSharedSavePath through its exported entry.
void Standin_CrucibleLoadShared(void* gameEngine, int kind);
void Standin_CrucibleSaveShared(void* gameEngine, int kind);
// The path GetSharedSavePath gives for `kind`, asked through its exported entry; cut to cap - 1 characters.
unsigned long long Standin_CrucibleAskSharedSavePath(void* gameEngine, int kind, char* out, unsigned long long cap);
// Reads the character `name` from the folder GetPlayerFolder gives (first flag `modGame`) through
// ReadNewFormatHeader; false when there is none. Writes it back to the same place.
bool Standin_CrucibleReadCharacter(void* gameEngine, const char* name, bool modGame);
void Standin_CrucibleWriteCharacter(void* gameEngine, const char* name, bool modGame);
// The game's list of mods (a vector of 64-byte entries): emptied, and an entry appended.
void Standin_CrucibleClearMods(void* mods);
void Standin_CrucibleAddMod(void* mods, const char* name, const char* resource);
// Game strings the group's objects hold: made empty in place, read, assigned.
void Standin_CrucibleConstructText(void* where, bool wide);
unsigned long long Standin_CrucibleReadText(const void* where, bool wide, char* out, unsigned long long cap);
void Standin_CrucibleAssignText(void* where, const char* text);
// A session object for `mod` made in `where`, and taken apart after its start.
void Standin_CrucibleMakeSession(void* where, const char* mod);
void Standin_CrucibleEndSession(void* where);
// The game's call of its quest reset (the function at `entry`) with two texts passed by value, and that function's
// own body, which destroys them.
bool Standin_CrucibleCallQuestReset(void* entry, void* self, void* player, const char* text1, const char* text2);
// The game's own start of a Crucible session's content: InitializeMod, the Lua start, PostLuaInitialize.
bool Standin_CrucibleRunContent(void* engine, void* luaManager, void* gameEngine, const char* modName,
                                const char* basePath);

// ---- Engine.dll, mingw (crucible/engine_crucible.cpp)
// LuaManager::Load: runs `script` from the mounted folders in the manager's Lua state. False when it is not there
// or fails.
bool Standin_CrucibleLuaLoad(void* manager, const char* script, unsigned long long n);
// The game's own InitializeMod, its survival databases, the object cache, taking a partition's folders away.
bool Standin_CrucibleInitializeMod(const char* name, unsigned long long n, const char* base, unsigned long long baseLength);
void Standin_CrucibleLoadSurvivalDatabase(int which);
void Standin_CrucibleCacheObject(const char* path);
void Standin_CrucibleRemoveSources(int partition);
}
