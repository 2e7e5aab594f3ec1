// Three small replacements around the HUD: the HUD update paces the monster health texts, holds the player still
// while the settings window is open and greys the globes after a hardcore death; the globes' number texts become
// "current/maximum" with the potion's cooldown; the life display gains a line with the mod "ReignOfTerror".
//
// Settings read: the wide copies of HealthPotionCDColorCode and EnergyPotionCDColorCode. Flags read:
// ConfiguratorOpenFlag, ReignOfTerrorActive.
#pragma once

#include <cstdint>

// ---- the replacements (hook rows 55, 57, 58); game's main thread
void Hook_HudUpdate(void* frame, std::int32_t elapsedMs) noexcept;
void Hook_BuildLifeDisplayLine(void* format, void* lines, std::uint64_t a, std::uint64_t b) noexcept;
void Hook_LifeManaValueText(void* globeText, std::uint64_t a, std::uint64_t b, double value) noexcept;

// Milliseconds until the next monster health-text scan; kept across sessions.
extern std::int32_t HudCountdown;
