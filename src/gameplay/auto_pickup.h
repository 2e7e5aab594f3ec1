// The main player's update: every 75 ms of its time it picks up the items near it that the pickup settings name
// (with a floating text for what it took), and shows a floating text over it for each crowd-control and
// damage-over-time effect it suffers, some of them filtered out. Every 75 ms of frame time it also has the party's
// health texts rebuilt.
//
// Settings read: AutoPickup, AutoPickupRareItems, AutoPickupBP, AutoPickupLore, AutoPickupRadius,
// PotionConstitutionMin, AutoPickupOnly, HideFloatingCombatAttr, HidePoisonBleeding, HideFumble,
// CombatAttrFloatingScale. Flags read: ReignOfTerrorActive.
#pragma once

#include <cstdint>

#include "hostapi/game_types.h"

// Replaces Player::UpdateSelf (hook rows 6 and 56). Game's update thread.
void Hook_Player_UpdateSelf(GAME::Player* player, std::int32_t timeStep) noexcept;

// The pacing, shared by every call: milliseconds to the next party-text rebuild and to the next pickup pass.
extern std::int32_t PartyTextCountdown;
extern std::int32_t PickupCountdown;

// An item class the pickup may take, before the settings of its class and the item's own state are asked:
// enchantments always, rare items (class 2) with AutoPickupRareItems, classes 6 to 13 but 10.
bool IsPickupClass(std::int32_t itemClass, bool isEnchantment, bool pickRare) noexcept;

// A constitution potion is taken while constitution is at most `minPercent` of its limit (never with no limit).
bool NeedsConstitution(float current, float limit, float minPercent) noexcept;
