// The Crucible group of the stand-in game: the main menu's list of installed mods and its rows, the game modes,
// sessions and the player's character, the save folders on disk with the shared saves (transfer stash, formulas,
// transmutes), and the Crucible's survival content with a mod's scripts, resources and databases. Game.dll keeps
// it (crucible/game_crucible.cpp, and crucible/crucible_msvc.cpp for what the game's own code does with its
// library's strings and vectors), Engine.dll its scripts and survival content (crucible/engine_crucible.cpp), and
// Ashvale.exe the four functions that start-up finds by pattern (crucible/exe_crucible.cpp).
//
// On disk, under the game's folder (the root):
//   mods\<name>\                   an installed mod: listed when it has a "resources" folder, its resource being
//                                  the first ".arc" file in it (by name), or none
//   save\main\_<name>\player.gdc   a character; "save\user\" holds the characters of mod games
//   save\<file>, save\<mod>\<file> the shared saves of the game's own content and of a mod game: "formulas.gst"
//                                  (kind 0), "transfer.gst" (1), "achievements.gst" (2), "options.gst" (3),
//                                  "transmutes.gst" (4)
// A character file is text: "GDC1" on its first line, then "name=", "class=" (a tag), "level=" and "mark="
// lines; the mark is what the game's reader keeps at + 0x410. An archive (".arc") is text too: a line "@<member>"
// begins each member, whose text follows. The game's Lua manager finds a script in the folders the file system
// has mounted (the folder's file, or the member of the archive named after the script's first folder) and runs it
// in the game's Lua state.
#pragma once
#include <cstddef>
#include <cstdint>

#include "crucible/crucible_api.h"

#ifdef STANDIN_GAME_BUILD
#define STANDIN_CRUCIBLE_API extern "C" __declspec(dllexport)
#else
#define STANDIN_CRUCIBLE_API extern "C" __declspec(dllimport)
#endif

namespace standin::crucible {
// The game-state object (game).
constexpr size_t kStateSessionDescription = 0x218;  // may be null
constexpr size_t kStateMods = 0x260;                // vector of 64-byte entries: name, resource (game strings)
constexpr size_t kStateMainMenu = 0x278;
constexpr size_t kStateCrucibleLabel = 0x5f0;       // text widget
// The main menu's way to its selected mod row (game): menu + 0x3b8, + 0xa8, + 0x2e8, then the row's i32 index.
constexpr size_t kMenuModBrowser = 0x3b8;
constexpr size_t kBrowserList = 0xa8;
constexpr size_t kListSelectedRow = 0x2e8;
constexpr size_t kRowIndex = 0x17c;
// A text widget's wide text (game).
constexpr size_t kWidgetText = 0x98;
// The session description's texts (game).
constexpr size_t kDescriptionResourceText = 0x48;
constexpr size_t kDescriptionModName = 0x68;
constexpr size_t kDescriptionResourcePath = 0x88;
// The game engine (game): its queue of on-screen messages (48-byte records), and the name of the save it writes.
constexpr size_t kGameEngineMessages = 0x38;
constexpr size_t kGameEngineSaveName = 0x34f90;

// The shared saves by kind, as the game's GetSharedSavePath names them.
constexpr int kSharedFormulas = 0;
constexpr int kSharedTransfer = 1;
constexpr int kSharedTransmutes = 4;
}  // namespace standin::crucible

// ---- the main menu
// Lays out the menu's mod rows, the Crucible label and the session description (once per process).
STANDIN_CRUCIBLE_API void Standin_SetupCrucible();
// The main menu refreshes its list of mods (the pattern-found function: Ashvale.exe's), and updates its region
// `updates` times through Region::Update.
void Standin_CrucibleRefreshMods();
STANDIN_CRUCIBLE_API void Standin_CrucibleUpdateMenu(int updates);
// The row picked in the menu's mod list (the way to it made whole); a way cut at one link (-1 the browser, -2 the
// list, -3 the row).
STANDIN_CRUCIBLE_API void Standin_CrucibleSelectRow(int32_t index);
STANDIN_CRUCIBLE_API void Standin_CrucibleCutRowLink(int link);
// The game's list of mods: how many, and entry i's name and resource. False past the end.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleModCount();
STANDIN_CRUCIBLE_API bool Standin_CrucibleModEntry(size_t i, char* name, size_t nameCap, char* resource,
                                                  size_t resourceCap);
// The Crucible label's text, cut to bytes (its characters are ASCII).
STANDIN_CRUCIBLE_API size_t Standin_CrucibleLabel(char* out, size_t cap);
// The session description's texts: 0 the mod name, 1 the resource path, 2 the resource text; and setting them.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleDescription(int which, char* out, size_t cap);
STANDIN_CRUCIBLE_API void Standin_CrucibleSetDescription(const char* name, const char* path, const char* text);
// The game's mode (GetGameMode answers it; SetGameMode changes it).
STANDIN_CRUCIBLE_API void Standin_CrucibleSetGameMode(uint32_t mode);

// ---- sessions and saves
// The character the player picked in the menu.
STANDIN_CRUCIBLE_API void Standin_CrucibleSelectCharacter(const char* name);
// The game starts a session with `mod` (the session-start function found by pattern, with its two flags): it sets
// its mode from the mod ("" 0, "survivalmode" 1, any other 2 and the game's mod name), reads the character's
// header and loads the transfer stash, formulas and transmutes. Returns the function's result.
STANDIN_CRUCIBLE_API bool Standin_CrucibleStartSession(const char* mod, bool a, bool b);
// What the game holds of a shared save (kind as above) since it loaded it; and what it will write.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleShared(int kind, char* out, size_t cap);
STANDIN_CRUCIBLE_API void Standin_CrucibleSetShared(int kind, const char* text);
// The path the game's GetSharedSavePath gives now for a shared save of `kind`.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleSharedSavePathNow(int kind, char* out, size_t cap);
// The game saves: the character, then the transfer stash, formulas and transmutes.
STANDIN_CRUCIBLE_API void Standin_CrucibleSaveAll();
// The folder of the character the game read last, as GetPlayerFolder gave it.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleCharacterFolder(char* out, size_t cap);

// ---- the other Crucible functions found by pattern, called as the game calls them
// Returns the mode the game's function was handed.
STANDIN_CRUCIBLE_API int32_t Standin_CrucibleRunForceMode(int32_t mode);
// The quest reset with two texts passed by value; returns its result. The game's function notes what it got.
STANDIN_CRUCIBLE_API bool Standin_CrucibleRunQuestReset(void* player, const char* text1, const char* text2);

// ---- on-screen messages
STANDIN_CRUCIBLE_API size_t Standin_CrucibleMessageCount();
// Message i: its text cut to bytes, and its number and three flag bytes as "<number>|<a><b><c>".
STANDIN_CRUCIBLE_API bool Standin_CrucibleMessage(size_t i, char* text, size_t textCap, char* fields, size_t fieldsCap);

// ---- the Crucible's survival content and scripts
// The game starts a Crucible session's content: Engine::InitializeMod(`modName`, base data path), then its Lua
// start (LuaManager::Load of "scripts/main.lua"), then GameEngine::PostLuaInitialize. The game-state object's
// phase is `phase` meanwhile.
STANDIN_CRUCIBLE_API bool Standin_CrucibleStartContent(const char* modName, uint32_t phase);
// The game's event records as the game engine keeps them: record path and whether its sound is set.
STANDIN_CRUCIBLE_API size_t Standin_CrucibleEventRecord(size_t offset, char* out, size_t cap);
