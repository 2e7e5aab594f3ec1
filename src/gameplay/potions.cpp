#include "gameplay/potions.h"

RelaxedAtomic<float> HealthPotionCooldownFraction;
RelaxedAtomic<std::int32_t> HealthPotionCount;
RelaxedAtomic<std::int32_t> HealthPotionCooldownSeconds;
RelaxedAtomic<float> EnergyPotionCooldownFraction;
RelaxedAtomic<std::int32_t> EnergyPotionCount;
RelaxedAtomic<std::int32_t> EnergyPotionCooldownSeconds;
