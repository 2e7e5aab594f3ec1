// Small changes to the game's rules, each behind its setting: items rolled at their best, no environment damage,
// level 200 and the easy balance levels, corpses that stay, a larger critical-hit text, two notifications switched
// off, the engine started on the first sixteen processors, and the sun's direction of the Crucible mod "b19". The
// speed caps are lifted by the replacement in startup/neutral_replacements.h.
//
// Settings read: SetCPUAffinity, MaxLevel200, MaxLevel200EasyMode, MaxRollItemStats, CorpsePersist,
// RemoveEnvironmentDamage, CritStyleScaleFactor, DisableKilledHeroExpNotification, DisableFactionRepNotification.
#pragma once

#include <cstdint>
#include <string_view>

#include "hooking/pass_through.h"
#include "hostapi/game_types.h"

// ---- the replacements (hook rows 29 to 34, 70, 71, 80, 83, 84, 92, 93, 99)
// The engine's start: every argument passes on to the game's, which runs on the first sixteen processors.
KV_DECLARE_PASS_THROUGH(Hook_Engine_Initialize);
void Hook_GameEngineInboundInterface_GameBalanceUpdate(GAME::GameEngineInboundInterface* self,
                                                       std::int32_t level) noexcept;
void Hook_FactionPack_AdjustValue(GAME::FactionPack* self, GAME::FactionType faction, float amount,
                                  bool notify) noexcept;
void Hook_GameEngine_HandleExperienceNotification(GAME::GameEngine* self, std::uint32_t a, std::uint32_t b,
                                                  std::uint32_t c) noexcept;
void Hook_Jitter(void* attribute, float percent, GAME::RandomUniform* generator) noexcept;
float Hook_CharAttribute_Jitter(GAME::CharAttribute* self, float value, float percent,
                                GAME::RandomUniform& generator) noexcept;
float Hook_SkillAttribute_Jitter(GAME::SkillAttribute* self, float value, float percent,
                                 GAME::RandomUniform& generator) noexcept;
float Hook_DamageAttributeAbs_Jitter(GAME::DamageAttributeAbs* self, float value, float percent,
                                     GAME::RandomUniform& generator) noexcept;
void Hook_Character_InitialUpdate(GAME::Character* character) noexcept;
void Hook_TickManager_Tick(GAME::TickManager* manager) noexcept;
GAME::Vec3* Hook_DayNightCycle_GetLightDirection(GAME::DayNightCycle* cycle, GAME::Vec3* result, float hour,
                                                 bool flag) noexcept;
bool Hook_GameEngine_GetLevelLimits(const GAME::GameEngine* self, std::uint32_t position, std::uint32_t difficulty,
                                    std::uint32_t& first, std::uint32_t& second, std::uint32_t& third) noexcept;
void Hook_Proxy_SetDesignerLimits(GAME::Proxy* proxy) noexcept;
float Hook_Player_RegisterCombatTextCrit(GAME::Player* player, float value) noexcept;

// ---- the game balance level
// Sets the balance level of the game's difficulty (single player only). Game's main thread.
void ApplyGameBalanceLevel() noexcept;
// The settings window, when MaxLevel200EasyMode changes: the per-frame driver applies the level at its next frame.
void RequestGameBalanceLevel() noexcept;
// The per-frame driver's step.
void ServeGameBalanceRequest() noexcept;

// ---- the rules, without the game
// The balance level of a game difficulty (0, 1, 2; any other counts as 0), with or without the easy mode.
std::uint32_t GameBalanceLevel(std::uint32_t difficulty, bool easyMode) noexcept;
// A balance level the game asks for, in the easy mode.
std::int32_t EasyBalanceLevel(std::int32_t level) noexcept;

// The game's random generator: one step of the Park-Miller minimal standard generator.
std::uint32_t ParkMillerNext(std::uint32_t state) noexcept;
// The best roll of `value` by `percent`: value plus its percentage (at least 1), rounded.
float MaxRollValue(float value, float percent) noexcept;
// Rolls each value of [values, end) by `percent` with the generator `state`; with `maxRoll`, rolls again (at most
// 101 times a value) until a roll reaches the best roll, keeping the best roll and its state.
void RollValues(float* values, float* end, float percent, std::uint32_t& state, bool maxRoll) noexcept;

// The character leaves a corpse instead of dissolving.
bool LeavesCorpse(std::string_view descriptionTag, std::string_view deathEffect, std::string_view recordPath) noexcept;

// The sun's direction at `hour` between the day's two hours `dawn` and `dusk` (the cycle's hours at + 0x1c and
// + 0x18) with the cycle's four angles. An hour in neither phase, or a phase of no length, gives the first phase's
// start.
GAME::Vec3 LightDirection(float dawn, float dusk, const float (&angles)[4], float hour) noexcept;
