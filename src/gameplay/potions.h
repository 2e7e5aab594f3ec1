// The potions' cooldowns and counts, the player's alerts and the reset on an equipment change: the potion slots
// report their cooldowns and counts for the potion lines of the info boxes and the globe texts; an enemy's dispel
// aimed at the main player sounds and raises the nullification alert; a look that joins the player's collection
// raises the new-illusion alert; the main player's equipment changes reset the damage statistics, so that the
// figures belong to the gear worn. The alerts are timed out by the per-frame driver and drawn by the render hook.
//
// Settings read: none at run time; NullificationNotify and NewIllusionAlert decide at start-up whether the dispel
// and the transmute rows are laid.
#pragma once

#include <cstdint>

#include "hooking/pass_through.h"
#include "hostapi/game_string.h"
#include "hostapi/game_types.h"
#include "startup/relaxed_atomic.h"

// The part of the cooldown already run (0: none running), the potions available, the seconds left.
extern RelaxedAtomic<float> HealthPotionCooldownFraction;
extern RelaxedAtomic<std::int32_t> HealthPotionCount;
extern RelaxedAtomic<std::int32_t> HealthPotionCooldownSeconds;
extern RelaxedAtomic<float> EnergyPotionCooldownFraction;
extern RelaxedAtomic<std::int32_t> EnergyPotionCount;
extern RelaxedAtomic<std::int32_t> EnergyPotionCooldownSeconds;

inline constexpr const char* kNullificationSoundRecord = "records/sounds/soundpak/spak_Nullification.dbr";

// ---- the replacements (hook rows 25, 72, 77, 78, 88), all on the game's main thread
float Hook_HotSlotOptionPotion_GetCooldownCompletion(GAME::HotSlotOptionPotion* option) noexcept;
// (skill, character, coords, targetId, ...): every argument passes on to the game's function.
KV_DECLARE_PASS_THROUGH(Hook_Skill_DispelMagic_CreateProjectile);
void Hook_GameEngine_AddItemToTransmutes(GAME::GameEngine* gameEngine, std::uint32_t itemId, const GameString& record,
                                         bool& added, bool flag) noexcept;
void Hook_Item_DetachItem(GAME::Item* item, GAME::Character* character) noexcept;
void Hook_Item_AttachItem(GAME::Item* item, GAME::Character* character, const GameString& slotName) noexcept;

// The looks in the collection: the entries of every slot's list.
std::size_t CountCollectedLooks(const GAME::GameEngine* gameEngine) noexcept;
