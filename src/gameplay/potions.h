// The health and energy potions' cooldowns and counts as the game last reported them for the potion slots:
// shown by the potion lines of the info boxes and by the globe texts. The potion slot's replacement fills them.
#pragma once

#include <cstdint>

#include "startup/relaxed_atomic.h"

// The part of the cooldown already run (0: none running), the potions available, the seconds left.
extern RelaxedAtomic<float> HealthPotionCooldownFraction;
extern RelaxedAtomic<std::int32_t> HealthPotionCount;
extern RelaxedAtomic<std::int32_t> HealthPotionCooldownSeconds;
extern RelaxedAtomic<float> EnergyPotionCooldownFraction;
extern RelaxedAtomic<std::int32_t> EnergyPotionCount;
extern RelaxedAtomic<std::int32_t> EnergyPotionCooldownSeconds;
