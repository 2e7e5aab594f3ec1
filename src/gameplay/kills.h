// Kills of the main player and his pets, counted by monster classification: shown in the kills line of the info
// boxes, zeroed when play ends. The kill classification fills them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
