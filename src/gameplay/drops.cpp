#include "gameplay/drops.h"

std::array<RelaxedAtomic<std::uint32_t>, kItemClassificationCount> ItemDropCounters;
