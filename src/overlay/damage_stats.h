// The damage statistics behind the DPS lists: damage dealt by the main player, by his pets and taken by him, per
// combat attribute type; the once-a-second roll; the training dummy's moving average; the resets.
//
// This module does not call the game: the replacements that see the hits (overlay/damage_hooks) and the per-frame
// driver feed it plain values. Hits arrive on the game's damage threads while the main thread rolls, resets and
// prints: every function here takes the statistics lock, and so does whoever reads `DamageStatistics` besides
// the tests (DamageStatsGuard).
//
// Settings read: AvgDamageMeasurement.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "hostapi/lock_hold.h"
#include "startup/constants.h"

// A value per combat attribute type; only the direct types 1 to 63 ever receive damage.
using DamageTable = std::array<float, CombatAttributeTypeCount>;
inline constexpr std::int32_t kFirstDirectDamageType = 1;
inline constexpr std::int32_t kLastDirectDamageType = 63;
// Types from here on are the damage-over-time types; the totals cover the types below.
inline constexpr std::size_t kFirstDurationDamageType = 64;
inline constexpr std::size_t kMaxDummySamples = 30;
// Room for a printed 32-bit number with its separators.
inline constexpr std::size_t kNumberTextCapacity = 16;

// The distinct targets hit since the last roll. A fixed open-addressing set: recording never allocates, and a hit
// costs the same whether one target or a thousand were hit before it. Ids beyond its room are not counted.
class TargetIdSet {
public:
    static constexpr std::int32_t kCapacity = 4096;

    // False when the id is there already, or the set is full.
    bool Insert(std::uint32_t id) noexcept;
    std::int32_t size() const noexcept { return size_; }
    void Clear() noexcept;

private:
    static constexpr std::uint32_t kSlotBits = 13;  // twice the capacity: probes stay short
    struct Slot {
        std::uint32_t id;
        std::uint32_t generation;  // a slot of another generation is empty
    };
    std::uint32_t SlotOf(std::uint32_t id) const noexcept;

    std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
    std::uint32_t generation_ = 1;
    std::int32_t size_ = 0;
};

// Hits by the main player, or by any of his pets.
struct DealtDamageGroup {
    DamageTable DamageThisSecond;  // recorded since the last roll
    DamageTable DamageLastSecond;  // DamageThisSecond as it stood at the last roll
    DamageTable MaxHit;            // largest single hit; a row is shown while this is above 0
    DamageTable MaxSecond;         // largest value DamageThisSecond reached
    DamageTable BestPerTarget;     // largest damage per target and second, raised when the lines are printed
    TargetIdSet TargetIds;
    std::int32_t TargetCount;      // TargetIds' size at the last roll
    float TotalLastSecond;         // DamageLastSecond over the direct types at the last roll
    float BestPerTargetTotal;      // largest TotalLastSecond per target
};

// Hits taken by the main player.
struct IncomingDamageGroup {
    DamageTable DamageThisSecond;
    DamageTable DamageLastSecond;
    DamageTable MaxSecond;  // a row is shown while this is above 0
    float TotalThisSecond;  // all incoming damage since the last roll
    float TotalLastSecond;
    float BestSecond;       // largest TotalThisSecond seen when printing
};

// Life actually lost by characters the main player (or one of his pets) attacked.
struct HealthDamage {
    float Last;  // the last attack in this second
    float ThisSecond;
    float LastSecond;
    float MaxHit;
    float MaxSecond;
};

struct DamageStatisticsData {
    DealtDamageGroup Dealt;
    DealtDamageGroup Pet;
    IncomingDamageGroup Incoming;
    HealthDamage PlayerHealthDamage;
    HealthDamage PetHealthDamage;

    // The training dummy: per type a ring of per-second dealt damage, the first AvgDamageMeasurement columns used.
    DamageTable DealtBestAverage;  // largest dummy average of the type
    float DummySamples[CombatAttributeTypeCount][kMaxDummySamples];
    std::int32_t DummySampleCursor;  // column written at the next roll
    float DummyAverageTotal;         // the per-type averages over the direct types
    float DummyBestAverageTotal;     // largest average total per target
    wchar_t DummyBestAverageText[kNumberTextCapacity];  // DummyBestAverageTotal as printed

    std::uint32_t LastRollFrame;  // the game's frame count at the last roll
};

// All zero at load; guarded by the statistics lock.
extern DamageStatisticsData DamageStatistics;

// Set while the last recorded hit was on the training dummy of the home area (written by the damage threads).
extern std::atomic<bool> TrainingDummyFlag;

// Holds the statistics lock for its lifetime.
class DamageStatsGuard : ExclusiveHold {
public:
    DamageStatsGuard() noexcept;
};

enum class DamageGroupKind { Dealt, Incoming, Pet };

// What a hit of `damage` counts after the owner's reduction (the combat manager's float the game subtracts).
float CountedDamage(float damage, float reduction) noexcept;

// A hit on a living target `targetId` of `type` that counts `counted`. Hits of other types record nothing; the
// target of a dealt or pet hit is counted even when its hit counts nothing.
void RecordHit(DamageGroupKind group, std::uint32_t targetId, std::int32_t type, float counted) noexcept;

// Life lost by a character attacked by the main player or one of his pets (`byPet`): life before and after the
// attack (each at least 0) and the attacked character's life-loss percentage.
void RecordHealthDamage(bool byPet, double lifeBefore, double lifeAfter, float lossPercent) noexcept;

// `value` truncated toward zero, saturated at the 32-bit range; NaN gives 0.
std::int32_t SaturatedInt32(float value) noexcept;

// The roll is due once more frames than one second's worth (`framesPerSecond`, truncated) have passed.
bool IsRollDue(std::uint32_t frameCount, float framesPerSecond) noexcept;
// Starts the roll clock at the first frame of the process.
void StartRollClock(std::uint32_t frameCount) noexcept;
// This second's values become the last second's; the target counts and totals are taken; a dummy sample is kept
// while the training dummy is being hit.
void RollDamageStatistics(std::uint32_t frameCount) noexcept;
// In place of a roll while nothing is shown: this second's sums and targets are dropped, so that damage done
// while the boxes were hidden never shows as one second's worth.
void DropUnshownSecond(std::uint32_t frameCount) noexcept;
// The dummy averages from the samples (nothing while the dummy flag is clear); the cursor moves on a roll.
void AverageDummySamples(bool rolled) noexcept;

void ClearDummyBests() noexcept;
// The maxima, bests and samples, when ResetDamageStatsFlag asks for it (then the flag is cleared).
void ResetDamageStats() noexcept;
// Leaving play.
void ClearAllDamageStatistics() noexcept;
