// The game's Crucible mode with one installed mod (settings [CrucibleMod]). The main menu finds the mod in the
// game's list of installed mods and leaves only that one there; a session starts only with the mod or with the
// game's own survival content; the mod's scripts, resources and databases are loaded into its sessions. Where the
// player's saves go is crucible_saves.h's.
//
// Settings read: CrucibleMod.active (switched off in memory when the menu does not find the mod), ModName (never
// changed: the mod as the game's list spells it is kept beside it), MainMenuSkillsAllowed.
#pragma once

#include <cstdint>
#include <string_view>

#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

namespace GAME {
class GameState;
}

// The configured mod's name: as the game's list spells it once the main menu has found it there, until then as
// configured (`ModName`, the setting, keeps the player's spelling, in memory and in the file). Any thread may ask.
const char* ModNameAsListed() noexcept;
// The same as a folder name; empty while the name is no plain folder name.
std::string_view CrucibleModName() noexcept;

// The mod's "scripts_crucible/main.lua" was loaded in this session; cleared at each session start, and by the exit
// from play when play ends.
extern RelaxedAtomic<bool> ScriptsCrucibleLoaded;

// ---- the main menu's part, on the calls of the menu's update that do the menu work (game's update thread)
// Looks the configured mod up in the game's list while Crucible with a mod is on and the mod is not found yet:
// found, the list keeps only the mod; not found, Crucible with a mod is off for the rest of the process. A list
// that is empty because the game has not filled it yet gives no verdict. Then shows the Crucible label.
void DetectCrucibleMod(GAME::GameState* state) noexcept;
// On every menu update while Crucible with a mod is on: in a mod game the session description names the mod, or the
// row picked in the menu's mod list; in the game's own mode its resource text is kept for that.
void KeepSessionDescription(GAME::GameState* state) noexcept;

// ---- replacements
bool Hook_SessionStart(void* self, void* session, bool a, bool b) noexcept;
void Hook_ModListRefresh(void* gameState) noexcept;
std::uint64_t Hook_CrucibleForceMode(void* self, std::int32_t mode, void* a, void* b, bool flag) noexcept;
// `text1` and `text2` are the caller's strings passed by value: whoever runs last destroys them.
bool Hook_CrucibleQuestReset(void* self, GAME::Player* player, GameString* text1, GameString* text2,
                             std::uint32_t number, bool flag) noexcept;

// Replaces the game's LuaManager::Load; also called directly, with the engine's Lua manager.
bool Hook_LuaManager_Load(GAME::LuaManager* self, const GameString& script) noexcept;
void Hook_GameEngine_PostLuaInitialize(GAME::GameEngine* self) noexcept;
bool Hook_Engine_InitializeMod(GAME::Engine* self, const GameString& modName, const GameString& basePath) noexcept;
