// Kills of the main player and his pets, counted by monster classification: shown in the kills line of the info
// boxes, zeroed when play ends. The kill classification fills them.
//
// Also here: the log of killed heroes, nemeses and bosses, written as a CSV file into the game's log folder when
// play ends; the main player's death (the hardcore token, and the death held back until the per-frame driver has
// saved the kill shot); and leaving play, which ends the session for every subsystem.
// Everything but the counters runs on the game's main thread only.
//
// Settings read: SaveCSV, PlayerDeathScreenShot, SkillDebug.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// The game's monster classifications, as the counters are indexed.
enum MonsterClassification : std::size_t {
    kMonsterCommon,
    kMonsterChampion,
    kMonsterHero,
    kMonsterNemesis,
    kMonsterBoss,
    kMonsterClassificationCount,
};

extern std::array<RelaxedAtomic<std::uint32_t>, kMonsterClassificationCount> KillCounters;

// The class word of the last classified kill: "Common", "Champion", "Hero", "Nemesis", "Boss" or "???".
extern std::string_view MonsterClassWord;
// Kills of the beast nemesis outside the endless dungeon still to go before one counts.
inline constexpr std::int32_t kNemesisCountdownStart = 4;
extern std::int32_t NemesisCountdown;

// One logged kill, its texts in UTF-8 as they go into the log's row.
struct HeroKill {
    std::string time;  // "%H:%M:%S"
    std::string_view classWord;
    std::string name;  // cleaned (CleanMonsterName)
    std::int32_t level = 0;
    std::string region;
};
// The kills of this stay in play, in order; written and emptied when play ends.
extern std::vector<HeroKill> HeroKillLog;

// The game's CharacterIsDying, then the kill's classification, count and log row.
void Hook_Character_CharacterIsDying(GAME::Character* character) noexcept;
// Ends the session for every subsystem around the game's own ExitPlayingMode, then writes the log.
void Hook_GameEngine_ExitPlayingMode(GAME::GameEngine* gameEngine) noexcept;
// The main player's death: the hardcore token, and the death held back while a kill shot is wanted.
void Hook_Character_ImDying(GAME::Character* character) noexcept;

// ---- the per-frame driver, at its first roll tick after a death was held back

// Has the game save the kill shot: "<base folder>/Screenshots/_KillShot_HC.jpg" (or _SC) for a hardcore (or
// softcore) main player. A path that does not fit the game's 260 characters is not used.
void SaveKillShotScreenshot() noexcept;
// Clears DeathScreenshotPendingFlag and lets the game's own death of `player` run.
void LetHeldBackDeathProceed(GAME::Player* player) noexcept;

// ---- the log's file, without the game

inline constexpr char kHeroKillLogHeader[] = "Time,Class,Name,MonsterLevel,Region\r\n";

// A monster's name as the log keeps it: one blank before its first double quote, every double quote an apostrophe,
// a leading "^e" left out.
std::string CleanMonsterName(std::string name);
// One row with its line end: time, class, the name in double quotes, level, and the region quoted as CSV quotes a
// field that needs it (RFC 4180).
std::string FormatHeroKillRow(const HeroKill& kill);
// "<folder>\<player name>_<stamp>_HeroKillslog.csv"; characters that Windows refuses in a file name become '_'.
std::wstring HeroKillLogPath(std::wstring_view folder, std::wstring_view playerName, std::string_view stamp);
// Creates `folder` and every missing folder above it. True when it stands as a folder afterwards.
bool CreateFolderChain(std::wstring_view folder) noexcept;
