// What the game tells the damage statistics: the replacements that see every hit and every attack (on whichever
// game thread deals them), and the per-frame driver's steps that keep the area flag and the roll clock.
//
// Settings read: ShowDetailedDPS, ShowDetailedDPSPets, ShowDetailedIncomingDamage.
#pragma once

#include <atomic>
#include <cstdint>

#include "hostapi/game_types.h"

bool Hook_CombatManager_ApplyDamage(GAME::CombatManager* self, float damage, const GAME::PlayStatsDamageType& kind,
                                    GAME::CombatAttributeType type, const mem::vector<std::uint32_t>& ids) noexcept;
bool Hook_CombatManager_TakeAttack(GAME::CombatManager* self, GAME::ParametersCombat& params,
                                   GAME::SkillManager& skills, GAME::CharacterBio& bio) noexcept;

// The current area is the home area with the training dummy: decided by the per-frame driver every frame, read
// by the damage threads (nothing of the game's area text is kept across frames).
extern std::atomic<bool> InHomesteadArea;

// ---- steps of the per-frame driver (game's main thread)

// Every frame: the area flag; Shift held in the home area clears the training dummy's bests.
void TrackHomesteadArea() noexcept;
// Every frame; starts the roll clock the first time only.
void StartDamageRollClock() noexcept;
// Any of the damage lists is on; a reset request waits until one is.
bool DamageListsOn() noexcept;
// On a rebuild tick: whether the game's time runs and more than a second of frames has passed since the last roll,
// with the current frame count.
bool IsDamageRollTick(std::uint32_t& frameCount) noexcept;
