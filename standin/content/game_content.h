// The content group of the stand-in game: its databases and mounted folders, the console and the engine's log, the
// hero records, characters entering the world and the Lua state (Engine.dll, Game.dll and Ashvale.exe). Scenarios
// and the demo use the entry points below.
//
// The game's language files are localization/'s (localization/localization.h). An archive the game loads lists its
// records, one "records/..." path a line. GetBaseDataPathFromOptions is the game root (the working folder),
// GetModBaseFolder the root's "docs\" folder.
//
// Ashvale.exe's knobs (before Kelvane loads):
//   --make=PATH               makes the file PATH under the root ("PATH/" a folder), with the folders above it;
//                             "%XX" stands for the byte XX, and PATH is read as UTF-8
//   --delete=PATH             deletes the file or folder PATH under the root
//   --delete-after-load=PATH  the same once Kelvane has started, before the game's start
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Engine.dll is built with STANDIN_CONTENT_ENGINE, Game.dll with STANDIN_CONTENT_GAME.
#if defined(STANDIN_CONTENT_ENGINE)
#define STANDIN_CONTENT_ENGINE_API extern "C" __declspec(dllexport)
#else
#define STANDIN_CONTENT_ENGINE_API extern "C" __declspec(dllimport)
#endif
#if defined(STANDIN_CONTENT_GAME)
#define STANDIN_CONTENT_GAME_API extern "C" __declspec(dllexport)
#else
#define STANDIN_CONTENT_GAME_API extern "C" __declspec(dllimport)
#endif

namespace standin::content {
// The engine (game): the u32 copied from the database archive (+ 0x10).
constexpr size_t kEngineDatabaseStamp = 0xb78;
// The game engine: its world camera is embedded at + 0x1258 (game) and keeps its coordinates at + 0x40 (ours).
constexpr size_t kGameEngineCamera = 0x1258;
constexpr size_t kCameraCoords = 0x40;
// A character (game): its record path at + 0x08, its description tag at + 0x408; the player's visibility at
// + 0x184 (0 hidden, 3 shown), which the stand-in keeps for every entity.
constexpr size_t kCharacterRecord = 0x08;
constexpr size_t kCharacterDescriptionTag = 0x408;
constexpr size_t kEntityVisibility = 0x184;
// The frame object (game).
constexpr size_t kFrameDebugCursor = 0x1d4;        // byte
constexpr size_t kFrameDebugCursorRegion = 0x2d8;  // Region*
// The game-state object (game): the selected object's region.
constexpr size_t kStateDebugCursorRegion = 0x398;
}  // namespace standin::content

// ---- Engine.dll
// The engine's table of virtual functions as it is now (slot 2 and 3 log a formatted line).
STANDIN_CONTENT_ENGINE_API void* const* Standin_EngineVTable();
STANDIN_CONTENT_ENGINE_API void* Standin_DatabaseArchive();
// The game's answer of its next Lua state set-ups (1 unless set).
STANDIN_CONTENT_ENGINE_API void Standin_SetLuaSetupResult(int result);
STANDIN_CONTENT_ENGINE_API void Standin_SetupEngineContent(void* engine);

// ---- Game.dll
STANDIN_CONTENT_GAME_API void Standin_SetupContent(void* app, void* engine, void* console, void* player);
// Types a line into the game's console (its own slot 8).
STANDIN_CONTENT_GAME_API void Standin_ConsoleType(const char* line);
// Adds a command of the game's to its console.
STANDIN_CONTENT_GAME_API void Standin_ConsoleAddCommand(const char* name);
// The console's command names, in list order.
STANDIN_CONTENT_GAME_API size_t Standin_ConsoleCommandName(size_t i, char* out, size_t cap);
// The game's list of hero records for the next HeroRecordList: `count` records, or null when negative.
STANDIN_CONTENT_GAME_API void Standin_SetHeroList(int count);
STANDIN_CONTENT_GAME_API void* Standin_HeroList();
STANDIN_CONTENT_GAME_API size_t Standin_HeroListText(int i, char* out, size_t cap);

// ---- Ashvale.exe (content/exe_content.cpp)
void Standin_PrepareContent(int argc, char** argv);
// The game's start, after Kelvane is in: the main database, the language, the console's start-up, the Lua state.
void Standin_StartGame();
// The functions of Ashvale.exe found by pattern.
extern "C" uint64_t Standin_ConsoleInit(void*, uint64_t, uint64_t, uint64_t);
// The list of hero records takes further arguments of mixed kinds, three of them on the stack (scale, level and weight).
extern "C" uint64_t Standin_HeroRecordList(void* gameState, uint32_t difficulty, float chance, uint64_t seed,
                                          double scale, uint32_t level, float weight);
// The text the game's GetText gives for `tag` (ASCII texts; other units become '?').
std::string Standin_TagText(const char* tag);
// Empty when the tag map is sound, else what is wrong.
std::string Standin_TagTableCheck(bool second);
// The demo's part: what the game's start loaded and mounted, what Kelvane printed on the console, a command typed
// and a script that asks Kelvane. True when all of it happened.
bool Standin_DemoContent();
// Writes a game string at `where` that lends `text` (which must outlive it; the game never frees it).
void Standin_PutGameString(void* where, const char* text);
// Runs a Lua chunk on the game's state; its results (as text: numbers "%.14g", "true"/"false", "nil", strings
// as they are, "table", "function"), or one "error: ..." entry.
std::vector<std::string> Standin_RunLua(const char* chunk);
