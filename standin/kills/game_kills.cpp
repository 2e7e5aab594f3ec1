// Game.dll's side of kills, deaths and leaving play (mingw): monsters that die through the game's combat, the
// main player's death, the game leaving play, and who dealt a character's last hit.
#define STANDIN_GAME_BUILD
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "game_entry.h"
#include "impl_api.h"
#include "kills/kills_api.h"
#include "kills/kills_standin.h"
#include "objects/host_objects.h"
#include "overlay/combat.h"
#include "overlay/session_standin.h"
#include "runtime/standin_runtime.h"
#include "standin_objects.h"

namespace {

constexpr double kMonsterLife = 500.0;

using standin::Get;

// The game library's string at `at`: the text inline below 16 characters, else on the game's heap.
void PutString(void* at, const char* text) {
    char* s = static_cast<char*>(at);
    const size_t n = std::strlen(text);
    std::memset(s, 0, 32);
    uint64_t capacity = 15;
    if (n < 16) {
        std::memcpy(s, text, n);
    } else {
        char* heap = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(heap, text, n + 1);
        std::memcpy(s, &heap, sizeof heap);
        capacity = n;
    }
    const uint64_t size = n;
    std::memcpy(s + 16, &size, sizeof size);
    std::memcpy(s + 24, &capacity, sizeof capacity);
}

// The exported entries, called as the game's code calls them.
using CharacterEntry = void (*)(void* character);
using PlayStatsEntry = void* (*)(const void* character);
using GameEngineEntry = void (*)(void* gameEngine);
std::atomic<FARPROC> g_isDying{nullptr};
std::atomic<FARPROC> g_imDying{nullptr};
std::atomic<FARPROC> g_playStats{nullptr};
std::atomic<FARPROC> g_exitPlaying{nullptr};

}  // namespace

// ---- behind the exported stubs

extern "C" unsigned int Standin_CharacterAttackerId(const void* character) {
    const void* manager = Get<const void*>(character, standin::kCharacterCombatManager);
    return manager != nullptr ? Standin_CombatAttackerId(manager) : 0;
}

extern "C" unsigned int Standin_NumberOfDeaths(const void* playStats) {
    return Get<uint32_t>(playStats, standin::kPlayStatsDeaths);
}

extern "C" void Standin_ExitPlay() { Standin_SetResult("?GetMainPlayer@GameEngine@GAME@@", 0); }

// ---- the stand-in's world

STANDIN_KILLS_GAME_API void* Standin_NewMonster(const char* record, int classification, unsigned level,
                                                const char* descriptionTag, bool countsOutsideDungeon) {
    char* monster = static_cast<char*>(Standin_NewCombatant("Monster", record, kMonsterLife));
    if (monster == nullptr) return nullptr;
    Standin_SetObjectResult("?GetMonsterClassification@Monster@GAME@@", monster, static_cast<uint64_t>(classification));
    Standin_SetObjectResult("?GetCharLevel@Character@GAME@@", monster, level);
    PutString(monster + standin::kMonsterDescriptionTag, descriptionTag);
    monster[standin::kMonsterCountsOutsideDungeon] = countsOutsideDungeon ? 1 : 0;
    return monster;
}

STANDIN_KILLS_GAME_API void Standin_KillMonster(void* monster, uint32_t attackerId) {
    Standin_Hit(monster, attackerId, static_cast<float>(Standin_Life(monster) + 1.0), 0);
    // A character whose life has run out dies.
    GameEntry<CharacterEntry>(g_isDying, "?CharacterIsDying@Character@GAME@@UEAAXXZ")(monster);
}

STANDIN_KILLS_GAME_API void Standin_MainPlayerDies() {
    void* player = Standin_HostObjects()->player;
    // The death counts the moment it happens, before the character goes through it.
    void* stats = GameEntry<PlayStatsEntry>(g_playStats, "?GetPlayStats@Character@GAME@@QEBAPEAVPlayStats@2@XZ")(player);
    if (stats != nullptr)
        standin::Put(stats, standin::kPlayStatsDeaths, Get<uint32_t>(stats, standin::kPlayStatsDeaths) + 1);
    GameEntry<CharacterEntry>(g_imDying, "?ImDying@Character@GAME@@UEAAXXZ")(player);
}

STANDIN_KILLS_GAME_API void Standin_LeavePlay() {
    const auto exitPlayingMode = GameEntry<GameEngineEntry>(g_exitPlaying, "?ExitPlayingMode@GameEngine@GAME@@QEAAXXZ");
    exitPlayingMode(Standin_HostObjects()->gameEngine);
}

// The console's "character.GrantPlayerToken" (content/game_msvc.cpp): the main player has the token from now on.
extern "C" void Standin_GrantPlayerToken(const char* token, unsigned long long length) {
    char text[256];
    const size_t n = length < sizeof text ? length : sizeof text - 1;
    std::memcpy(text, token, n);
    text[n] = 0;
    Standin_AddPlayerToken(text);
}
