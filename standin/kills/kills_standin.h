// The kills group of the stand-in: monsters that die through the game's combat and its CharacterIsDying, the main
// player's death through ImDying, leaving play through GameEngine::ExitPlayingMode (Game.dll: game_kills.cpp),
// and the screenshots the game saves and the player name its session keeps (Engine.dll: engine_kills.cpp).
//
// Each of the three is called at its exported entry, as the game's own code calls it, so it runs through any hook
// laid there. The character whose hit killed a monster is its attacker (Character::GetAttackerId).
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef STANDIN_GAME_BUILD
#define STANDIN_KILLS_GAME_API extern "C" __declspec(dllexport)
#else
#define STANDIN_KILLS_GAME_API extern "C" __declspec(dllimport)
#endif
#ifdef STANDIN_ENGINE_BUILD
#define STANDIN_KILLS_ENGINE_API extern "C" __declspec(dllexport)
#else
#define STANDIN_KILLS_ENGINE_API extern "C" __declspec(dllimport)
#endif

namespace standin {
// A monster (game): its description tag, and whether its kills may count outside the endless dungeon.
constexpr size_t kMonsterDescriptionTag = 0x408;  // narrow string
constexpr size_t kMonsterCountsOutsideDungeon = 0x46b4;  // byte
// The play statistics (stand-in's choice): the character's deaths, u32, as PlayStats::GetNumberOfDeaths answers.
constexpr size_t kPlayStatsDeaths = 0x30;
}  // namespace standin

// A living monster in the object manager: its record path, classification (Monster::GetMonsterClassification),
// level (Character::GetCharLevel) and description tag; null once the manager is full.
STANDIN_KILLS_GAME_API void* Standin_NewMonster(const char* record, int classification, unsigned level,
                                                const char* descriptionTag, bool countsOutsideDungeon);
// `attackerId` deals `monster` a killing blow through the game's combat, then the game has it die.
STANDIN_KILLS_GAME_API void Standin_KillMonster(void* monster, uint32_t attackerId);
// The main player dies: his play statistics (Character::GetPlayStats) count the death, then the game has him go
// through it (Character::ImDying).
STANDIN_KILLS_GAME_API void Standin_MainPlayerDies();
// The player leaves play (GameEngine::ExitPlayingMode); a new session begins with Standin_SetupFrames.
STANDIN_KILLS_GAME_API void Standin_LeavePlay();

// The name the game's session keeps for its player (GameInfo::GetPlayerName); "Hero" until set.
STANDIN_KILLS_ENGINE_API void Standin_SetGameInfoPlayerName(const wchar_t* name);
