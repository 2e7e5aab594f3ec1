// Settings read: SetCPUAffinity, MaxLevel200, MaxLevel200EasyMode, MaxRollItemStats, CorpsePersist,
// RemoveEnvironmentDamage, CritStyleScaleFactor, DisableKilledHeroExpNotification, DisableFactionRepNotification.
#include "gameplay/rule_tweaks.h"

#include <windows.h>

#include <atomic>
#include <cmath>
#include <numbers>

#include "hooking/pass_through.h"
#include "hostapi/game/character.h"
#include "hostapi/game/day_night_cycle.h"
#include "hostapi/game/jitter_attribute.h"
#include "hostapi/game/proxy.h"
#include "hostapi/game/random_uniform.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "startup/settings.h"

namespace {

constexpr DWORD_PTR kFirstSixteenProcessors = 0xFFFF;
constexpr GAME::LogPriority kLogPriority{2};
constexpr std::uint32_t kLogChannel = 5;

constexpr std::uint32_t kMaxLevel = 200;
constexpr std::uint32_t kSurvivalMode = 1;
constexpr int kMaxRolls = 101;
constexpr float kMaxRolledValue = 100.0f;
constexpr float kStateToUnit = 4.6566129e-10f;  // 1 / (2^31 - 1)

// Set by RequestGameBalanceLevel and cleared by ServeGameBalanceRequest; several requests before
// the next frame collapse into one apply.
std::atomic<bool> g_balanceRequested{false};

// The engine's start-up on the first sixteen processors that this process may run on.
DWORD_PTR EngineAffinityMask() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    // Zero on failure, or when none of the first sixteen processors is allowed; SetOwnAffinity
    // then leaves the thread as it is.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
    return process & kFirstSixteenProcessors;
}

// A zero mask is refused before the system call; the result is true only when the thread's mask
// was changed.
bool SetOwnAffinity(DWORD_PTR mask) { return mask != 0 && SetThreadAffinityMask(GetCurrentThread(), mask) != 0; }

template <auto& GameJitter, class Attribute>
float MaxRollJitter(Attribute* self, float value, float percent, GAME::RandomUniform& generator) noexcept {
    // A zero value, a zero percent or an unseeded generator returns the value untouched, without
    // calling the game's jitter, so the generator does not advance.
    if (value == 0 || generator.state == 0 || percent == 0) return value;
    const float rolled = GameJitter(self, value, percent, generator);  // the generator moves on as the game expects
    // With MaxRollItemStats the game's roll is discarded but its generator steps are kept, so
    // later rolls draw the same numbers as they would without the setting. Example: value 20,
    // percent 10 gives 22.
    return MaxRollItemStats ? MaxRollValue(value, percent) : rolled;
}

// The share `percent` of `value`, truncated, as the best roll adds it: at least 1.
double BestRollStep(float value, float percent) {
    // Example: value 20, percent 10 gives trunc(2.0) = 2; value 5, percent 10 gives trunc(0.5) =
    // 0, raised to 1, so the best roll of 5 is 6.
    const double step = std::trunc(static_cast<double>(value) * percent * 0.01);
    return step == 0 ? 1.0 : step;
}

}  // namespace

// Difficulty 1 gives 5 (easy: 3) and difficulty 2 gives 9 (easy: 4). These pairs match
// EasyBalanceLevel, which remaps the levels the game asks for itself.
std::uint32_t GameBalanceLevel(std::uint32_t difficulty, bool easyMode) noexcept {
    switch (difficulty) {
        case 1: return easyMode ? 3 : 5;
        case 2: return easyMode ? 4 : 9;
        default: return 1;
    }
}

std::int32_t EasyBalanceLevel(std::int32_t level) noexcept {
    switch (level) {
        case 5: return 3;
        case 9: return 4;
        default: return level;
    }
}

std::uint32_t ParkMillerNext(std::uint32_t state) noexcept {
    // Schrage's method keeps 16807 x state within 32 bits.
    const std::int64_t s = static_cast<std::int32_t>(state);
    // Schrage's split of the modulus 2147483647 as 16807 x 127773 + 2836 keeps each product below
    // 2^31. Example: state 1 gives 16807.
    std::int64_t next = 16807 * (s % 127773) - 2836 * (s / 127773);
    if (next < 0) next += 2147483647;
    return static_cast<std::uint32_t>(next);
}

float MaxRollValue(float value, float percent) noexcept {
    return std::roundf(static_cast<float>(value + BestRollStep(value, percent)));
}

void RollValues(float* values, float* end, float percent, std::uint32_t& state, bool maxRoll) noexcept {
    // A roll scales the value by a factor between 1 - p and 1 + p, then clamps it to 0 .. 100.
    // Example: value 20, percent 10 gives p = 0.1, rolls in 18 .. 22, and best = ceil(22) = 22.
    const float p = percent * 0.01f;
    for (float* at = values; at != end; ++at) {
        const float value = *at;
        const float best = std::ceil(static_cast<float>(value + BestRollStep(value, percent)));
        float rolled = 0;
        float largest = -INFINITY;
        std::uint32_t largestState = state;
        // Without maxRoll the loop runs once. With it, the loop stops when a roll's ceiling equals
        // best (in the example, any roll above 21) or after kMaxRolls rolls.
        for (int rolls = 1;; ++rolls) {
            state = ParkMillerNext(state);
            const float r = static_cast<float>(state) * kStateToUnit;
            rolled = std::fminf(std::fmaxf(((r * 2 * p) - p + 1.0f) * value, 0.0f), kMaxRolledValue);
            // Strict comparison keeps the first of equal largest rolls, together with the
            // generator state that produced it.
            if (rolled > largest) {
                largest = rolled;
                largestState = state;
            }
            if (!maxRoll || std::ceil(rolled) == best || rolls == kMaxRolls) break;
        }
        // If the loop ended on a smaller roll, the value and the generator state go back to the
        // largest roll, so the next value continues from that roll's state.
        if (largest > rolled) {
            state = largestState;
            rolled = largest;
        }
        *at = rolled;
    }
}

// True for a non-breakable character whose death effect is exactly Dissolve, and for every record
// under the gazer path, whatever its tag or effect.
bool LeavesCorpse(std::string_view descriptionTag, std::string_view deathEffect, std::string_view recordPath) noexcept {
    return (!descriptionTag.starts_with("tagBreakable") && deathEffect == "Dissolve") ||
           recordPath.starts_with("records/creatures/enemies/gazer_");
}

GAME::Vec3 LightDirection(float dawn, float dusk, const float (&angles)[4], float hour) noexcept {
    constexpr float pi = std::numbers::pi_v<float>;
    // Where `hour` lies in the phase from `start` to `end` (a day later when it would end before it starts), as
    // 0 .. 1; outside it, or for a phase of no length, a value outside 0 .. 1.
    auto progress = [hour](float start, float end) {
        // An hour before start is read as the next day's hour, so a phase from 18 to 30 covers
        // hour 3 as 27.
        const float at = hour < start ? hour + 24 : hour;
        const float length = end - start;
        // A zero or negative length yields -1, which fails both phase tests below.
        return length > 0 ? (at - start) / length : -1.0f;
    };
    float elevation = angles[1];
    float azimuth = angles[0];
    // Equal dawn and dusk keep the day's first elevation and azimuth for every hour.
    if (dawn != dusk) {
        // Example: dawn 6, dusk 18, hour 12 gives day = 0.5 and elevation = pi / 2. Day 0 and day
        // 1 give angles[1] and pi - angles[1], an arc symmetric about noon.
        const float day = progress(dawn, dawn > dusk ? dusk + 24 : dusk);
        float nightEnd = dawn + 24;
        if (dusk > nightEnd) nightEnd += 24;
        // The night runs from dusk to the next dawn. Example: dawn 6, dusk 18, hour 3 gives night
        // = (27 - 18) / 12 = 0.75, with azimuth angles[2].
        const float night = progress(dusk, nightEnd);
        // The day test comes first, so at dusk itself (day 1, night 0) the day's arc is used.
        if (day >= 0 && day <= 1) {
            elevation = angles[1] + (pi - 2 * angles[1]) * day;
        } else if (night >= 0 && night <= 1) {
            elevation = angles[3] + (pi - 2 * angles[3]) * night;
            azimuth = angles[2];
        }
    }
    return GAME::Vec3{-std::cos(elevation), std::sin(azimuth) * std::sin(elevation),
                      -std::cos(azimuth) * std::sin(elevation)};
}

namespace {

// Around the engine's start, whatever its arguments: the mask and whether the first setting held, for the log.
void SetAffinityBeforeInitialize(const PassThroughCall& call) noexcept {
    // Runs before the game's engine start: scratch[0] keeps the mask and scratch[1] whether the
    // first setting succeeded, for the after-step.
    const DWORD_PTR mask = EngineAffinityMask();
    call.scratch[0] = mask;
    call.scratch[1] = SetOwnAffinity(mask) ? 1 : 0;
}

void SetAffinityAfterInitialize(const PassThroughCall& call) noexcept {
    // The mask is set again after the engine start. The line is logged only when both settings
    // succeeded and an engine exists to log through.
    const bool after = SetOwnAffinity(static_cast<DWORD_PTR>(call.scratch[0]));
    if (call.scratch[1] != 0 && after) {
        if (GAME::Engine* logger = GetEngine(); logger != nullptr)
            host::Engine::InternalLog(logger, kLogPriority, kLogChannel, "CPU Affinity set!");
    }
}

}  // namespace

KV_PASS_THROUGH_HOOK(Hook_Engine_Initialize, host::Engine::Initialize, &SetAffinityBeforeInitialize,
                     &SetAffinityAfterInitialize);

void Hook_GameEngineInboundInterface_GameBalanceUpdate(GAME::GameEngineInboundInterface* self,
                                                       std::int32_t level) noexcept {
    // In single player with the easy mode, the level the game asks for is remapped (5 to 3, 9 to
    // 4) before the game applies it; other levels pass unchanged.
    if (MaxLevel200EasyMode && IsSinglePlayer()) level = EasyBalanceLevel(level);
    host::GameEngineInboundInterface::GameBalanceUpdate(self, level);
}

void Hook_FactionPack_AdjustValue(GAME::FactionPack* self, GAME::FactionType faction, float amount,
                                  bool notify) noexcept {
    // The reputation change is applied as asked; only its notification is dropped.
    host::FactionPack::AdjustValue(self, faction, amount, notify && !DisableFactionRepNotification);
}

void Hook_GameEngine_HandleExperienceNotification(GAME::GameEngine* self, std::uint32_t a, std::uint32_t b,
                                                  std::uint32_t c) noexcept {
    if (DisableKilledHeroExpNotification) return;
    host::GameEngine::HandleExperienceNotification(self, a, b, c);
}

void Hook_Jitter(void* attribute, float percent, GAME::RandomUniform* generator) noexcept {
    // The negated comparison also rejects a NaN percent. Nothing is rolled without an attribute, a
    // seeded generator and a non-empty value range.
    if (!(percent > 0) || generator == nullptr || generator->state == 0 || attribute == nullptr) return;
    auto* values = static_cast<GAME::JitterAttribute*>(attribute);
    if (values->valuesBegin == nullptr || values->valuesBegin == values->valuesEnd) return;
    // The values are rolled in place, and the game's generator state advances through the same
    // reference.
    RollValues(values->valuesBegin, values->valuesEnd, percent, generator->state, MaxRollItemStats);
}

float Hook_CharAttribute_Jitter(GAME::CharAttribute* self, float value, float percent,
                                GAME::RandomUniform& generator) noexcept {
    return MaxRollJitter<host::CharAttribute::Jitter>(self, value, percent, generator);
}

float Hook_SkillAttribute_Jitter(GAME::SkillAttribute* self, float value, float percent,
                                 GAME::RandomUniform& generator) noexcept {
    return MaxRollJitter<host::SkillAttribute::Jitter>(self, value, percent, generator);
}

float Hook_DamageAttributeAbs_Jitter(GAME::DamageAttributeAbs* self, float value, float percent,
                                     GAME::RandomUniform& generator) noexcept {
    return MaxRollJitter<host::DamageAttributeAbs::Jitter>(self, value, percent, generator);
}

void Hook_Character_InitialUpdate(GAME::Character* character) noexcept {
    // Survival mode is excluded. The death effect is rewritten before the game's InitialUpdate
    // runs, so the game sets the character up with Corpse.
    if (character != nullptr && CorpsePersist && host::GameEngine::GetGameMode(GetGameEngine()) != kSurvivalMode &&
        LeavesCorpse(character->descriptionTag.view(), character->deathEffectName.view(),
                     character->recordName.view()))
        character->deathEffectName.assign("Corpse");  // within the string's own room: nothing is allocated
    host::Character::InitialUpdate(character);
}

void Hook_TickManager_Tick(GAME::TickManager* manager) noexcept {
    // With the setting on, the whole tick is skipped, not only its damage.
    if (!RemoveEnvironmentDamage) host::TickManager::Tick(manager);
}

GAME::Vec3* Hook_DayNightCycle_GetLightDirection(GAME::DayNightCycle* cycle, GAME::Vec3* result, float hour,
                                                 bool) noexcept {
    *result = LightDirection(cycle->hourA, cycle->hourB, cycle->angles, hour);
    return result;
}

bool Hook_GameEngine_GetLevelLimits(const GAME::GameEngine* self, std::uint32_t position, std::uint32_t difficulty,
                                    std::uint32_t& first, std::uint32_t& second, std::uint32_t& third) noexcept {
    // The game fills all three limits first; only the second is overridden, and the game's return
    // value is kept.
    const bool result = host::GameEngine::GetLevelLimits(self, position, difficulty, first, second, third);
    if (MaxLevel200) second = kMaxLevel;
    return result;
}

void Hook_Proxy_SetDesignerLimits(GAME::Proxy* proxy) noexcept {
    // After the game's limits are set, the proxy's level limit becomes the current player level;
    // it stays the game's when no game info exists.
    host::Proxy::SetDesignerLimits(proxy);
    if (!MaxLevel200 || proxy == nullptr) return;
    GAME::Engine* engine = GetEngine();
    if (GAME::GameInfo* info = engine != nullptr ? host::Engine::GetGameInfo(engine) : nullptr; info != nullptr)
        proxy->levelLimit = host::GameInfo::GetPlayerLevel(info);
}

float Hook_Player_RegisterCombatTextCrit(GAME::Player* player, float value) noexcept {
    return host::Player::RegisterCombatTextCrit(player, value) * CritStyleScaleFactor;
}

void ApplyGameBalanceLevel() noexcept {
    if (!IsSinglePlayer()) return;
    GAME::GameEngine* gameEngine = GetGameEngine();
    host::GameEngine::SetGameBalanceLevel(
        gameEngine, GameBalanceLevel(host::GameEngine::GetGameDifficulty(gameEngine), MaxLevel200EasyMode));
}

void RequestGameBalanceLevel() noexcept { g_balanceRequested.store(true, std::memory_order_relaxed); }

void ServeGameBalanceRequest() noexcept {
    // The relaxed load is a cheap per-frame check. The exchange clears the flag, so each request
    // is applied once, and a request made during the apply is served on the next frame.
    if (g_balanceRequested.load(std::memory_order_relaxed) && g_balanceRequested.exchange(false))
        ApplyGameBalanceLevel();
}
