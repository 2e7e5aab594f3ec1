#include "gameplay/kills.h"

std::array<RelaxedAtomic<std::uint32_t>, kMonsterClassificationCount> KillCounters;
