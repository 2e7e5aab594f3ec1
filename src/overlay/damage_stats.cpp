/*
 * Keeps the damage statistics behind one lock. RecordHit and RecordHealthDamage add hits into the
 * this-second tables and raise the maxima. About once a second, RollDamageStatistics moves this
 * second into last second, and AverageDummySamples turns a ring of per-second samples into the
 * training dummy's averages. Targets hit are counted in a TargetIdSet that empties in constant
 * time by bumping a generation stamp. The main thread's driver decides when to roll (IsRollDue,
 * StartRollClock) or to drop a second instead (DropUnshownSecond). The resets clear maxima and
 * bests on request, or clear the sums, maxima and records when leaving play.
 */
#include "overlay/damage_stats.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

constinit DamageStatisticsData DamageStatistics{};
constinit std::atomic<bool> TrainingDummyFlag{false};

namespace {

// The single lock behind every DamageStatsGuard; each function here holds it exclusively while
// touching the data.
RwLock g_lock;

DamageStatisticsData& S() noexcept { return DamageStatistics; }

void Raise(float& best, float value) noexcept {
    if (value > best) best = value;
}

bool IsDirectType(std::int32_t type) noexcept {
    return type >= kFirstDirectDamageType && type <= kLastDirectDamageType;
}

// The columns of the sample rings in use. Resets touch none when the setting is not above 0; averages need one.
std::int32_t SampleColumns() noexcept {
    // A setting of 45 uses all 30 columns, and a negative setting uses none.
    return std::clamp<std::int32_t>(AvgDamageMeasurement, 0, static_cast<std::int32_t>(kMaxDummySamples));
}

void ClearSamples() noexcept {
    const std::int32_t n = SampleColumns();
    // Only the first n columns of each type's ring are zeroed.
    for (auto& row : S().DummySamples) std::fill_n(row, n, 0.0f);
}

void ClearHealthRecords(HealthDamage& h) noexcept { h.Last = h.ThisSecond = h.MaxHit = h.MaxSecond = 0.0f; }

void RollGroup(DealtDamageGroup& g) noexcept {
    // The distinct targets of the second just ended become the count the printed lines divide by.
    g.TargetCount = g.TargetIds.size();
    g.TargetIds.Clear();
}

void RollHealth(HealthDamage& h) noexcept {
    h.Last = 0.0f;
    h.LastSecond = h.ThisSecond;
    h.ThisSecond = 0.0f;
}

}  // namespace

// ---- target ids

std::uint32_t TargetIdSet::SlotOf(std::uint32_t id) const noexcept {
    return (id * 0x9E3779B9u) >> (32 - kSlotBits);  // Fibonacci hashing spreads consecutive ids
}

bool TargetIdSet::Insert(std::uint32_t id) noexcept {
    constexpr std::uint32_t mask = (1u << kSlotBits) - 1;
    std::uint32_t i = SlotOf(id);
    // The probe stops at the first slot whose stamp is not the current generation. With twice as
    // many slots as the capacity allows, a free slot always exists, so the loop ends.
    for (; slots_[i].generation == generation_; i = (i + 1) & mask)
        if (slots_[i].id == id) return false;
    // A full set still reports ids already present as duplicates; a new id is left out of the
    // count.
    if (size_ >= kCapacity) return false;
    slots_[i] = Slot{id, generation_};
    ++size_;
    return true;
}

void TargetIdSet::Clear() noexcept {
    // Bumping the stamp empties all 8192 slots at once without rewriting them.
    size_ = 0;
    if (++generation_ == 0) {  // after four billion rolls: the old stamps could come back
        slots_.fill(Slot{});
        generation_ = 1;
    }
}

// ---- the lock

DamageStatsGuard::DamageStatsGuard() noexcept : ExclusiveHold(g_lock) {}

// ---- recording

float CountedDamage(float damage, float reduction) noexcept {
    // A hit of 50 with a reduction of 20 counts 30, and with a reduction of 80 counts 0, never a
    // negative value. A reduction of 0 or less leaves the damage unchanged.
    return reduction > 0.0f ? damage - std::min(reduction, damage) : damage;
}

void RecordHit(DamageGroupKind group, std::uint32_t targetId, std::int32_t type, float counted) noexcept {
    // Type 0 and the damage-over-time types from 64 up are rejected before the lock is taken.
    if (!IsDirectType(type)) return;
    const auto t = static_cast<std::size_t>(type);
    DamageStatsGuard guard;
    if (group == DamageGroupKind::Incoming) {
        // Incoming hits that count nothing are not recorded at all.
        if (!(counted > 0.0f)) return;
        IncomingDamageGroup& g = S().Incoming;
        g.TotalThisSecond += counted;
        g.DamageThisSecond[t] += counted;
        Raise(g.MaxSecond[t], g.DamageThisSecond[t]);
        return;
    }
    DealtDamageGroup& g = group == DamageGroupKind::Dealt ? S().Dealt : S().Pet;
    // The target is counted even when the hit is reduced to nothing; a repeat id or a full set
    // leaves the count unchanged.
    g.TargetIds.Insert(targetId);
    if (!(counted > 0.0f)) return;
    g.DamageThisSecond[t] += counted;
    Raise(g.MaxHit[t], counted);
    Raise(g.MaxSecond[t], g.DamageThisSecond[t]);
}

void RecordHealthDamage(bool byPet, double lifeBefore, double lifeAfter, float lossPercent) noexcept {
    // For example, 400 life lost at 25 percent records 100, and 3 lost at 50 percent gives 1.5,
    // which rounds to 2.
    const double lost = lifeBefore - lifeAfter;
    if (!(lost > 0.0) || !(lossPercent > 0.0f)) return;
    float v = static_cast<float>(static_cast<double>(lossPercent) * 0.01 * lost);
    // Also rejects a product that comes out as 0 or NaN in float.
    if (!(v > 0.0f)) return;
    v = std::round(v);  // halves away from zero
    DamageStatsGuard guard;
    HealthDamage& h = byPet ? S().PetHealthDamage : S().PlayerHealthDamage;
    h.Last = v;
    h.ThisSecond += v;
    Raise(h.MaxHit, v);
    Raise(h.MaxSecond, h.ThisSecond);
}

// ---- the roll

std::int32_t SaturatedInt32(float value) noexcept {
    if (std::isnan(value)) return 0;
    // 2147483648 is 2^31 as a float; values at or above it saturate instead of overflowing the
    // conversion.
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool IsRollDue(std::uint32_t frameCount, float framesPerSecond) noexcept {
    DamageStatsGuard guard;
    // Unsigned subtraction keeps the passed count correct across wrap-around of the frame counter.
    const std::uint32_t passed = frameCount - S().LastRollFrame;
    // At 59.9 frames per second the limit is 59, so the roll is due on the 60th frame after the
    // last one. Widening to 64 bits keeps a large unsigned count from turning negative.
    return static_cast<std::int64_t>(passed) > SaturatedInt32(framesPerSecond);
}

void StartRollClock(std::uint32_t frameCount) noexcept {
    DamageStatsGuard guard;
    S().LastRollFrame = frameCount;
}

void RollDamageStatistics(std::uint32_t frameCount) noexcept {
    // Read before the lock is taken; the damage threads write it.
    const bool sampling = TrainingDummyFlag.load(std::memory_order_relaxed);
    DamageStatsGuard guard;
    DamageStatisticsData& s = S();
    s.Incoming.TotalThisSecond = 0.0f;
    RollGroup(s.Dealt);
    RollGroup(s.Pet);
    RollHealth(s.PlayerHealthDamage);
    RollHealth(s.PetHealthDamage);
    float dealt = 0.0f, pet = 0.0f, incoming = 0.0f;
    for (std::size_t t = 0; t < CombatAttributeTypeCount; ++t) {
        // The sample is taken before this second's value is zeroed below; the cursor moves later,
        // in AverageDummySamples.
        if (sampling) s.DummySamples[t][s.DummySampleCursor] = s.Dealt.DamageThisSecond[t];
        // The totals cover only the types below the damage-over-time range, matching the headline.
        if (t < kFirstDurationDamageType) {
            dealt += s.Dealt.DamageThisSecond[t];
            pet += s.Pet.DamageThisSecond[t];
            incoming += s.Incoming.DamageThisSecond[t];
        }
        s.Dealt.DamageLastSecond[t] = std::exchange(s.Dealt.DamageThisSecond[t], 0.0f);
        s.Pet.DamageLastSecond[t] = std::exchange(s.Pet.DamageThisSecond[t], 0.0f);
        s.Incoming.DamageLastSecond[t] = std::exchange(s.Incoming.DamageThisSecond[t], 0.0f);
    }
    s.Dealt.TotalLastSecond = dealt;
    s.Pet.TotalLastSecond = pet;
    s.Incoming.TotalLastSecond = incoming;
    // Restarts the one-second count from this frame.
    s.LastRollFrame = frameCount;
}

void DropUnshownSecond(std::uint32_t frameCount) noexcept {
    DamageStatsGuard guard;
    DamageStatisticsData& s = S();
    // Last second's values and target counts are kept, so the lines show what they showed before
    // the boxes were hidden.
    for (DealtDamageGroup* g : {&s.Dealt, &s.Pet}) {
        g->DamageThisSecond.fill(0.0f);
        g->TargetIds.Clear();
    }
    s.Incoming.DamageThisSecond.fill(0.0f);
    s.Incoming.TotalThisSecond = 0.0f;
    for (HealthDamage* h : {&s.PlayerHealthDamage, &s.PetHealthDamage}) h->Last = h->ThisSecond = 0.0f;
    s.LastRollFrame = frameCount;
}

void AverageDummySamples(bool rolled) noexcept {
    if (!TrainingDummyFlag.load(std::memory_order_relaxed)) return;
    // At least one column, so the reciprocal never divides by zero.
    const std::int32_t n = std::max<std::int32_t>(SampleColumns(), 1);
    const float reciprocal = 1.0f / static_cast<float>(n);
    DamageStatsGuard guard;
    DamageStatisticsData& s = S();
    float total = 0.0f;
    for (std::size_t t = 0; t < CombatAttributeTypeCount; ++t) {
        float sum = 0.0f;
        for (std::int32_t i = 0; i < n; ++i)
            if (s.DummySamples[t][i] >= 1.0f) sum += s.DummySamples[t][i];
        float average = 0.0f;
        if (sum >= 1.0f) {
            average = sum * reciprocal;
            if (t < kFirstDurationDamageType) total += average;
        }
        Raise(s.DealtBestAverage[t], average);
    }
    s.DummyAverageTotal = total;
    // Wraps within the columns in use, even when the setting shrank below the cursor, so the
    // cursor always stays under kMaxDummySamples.
    if (rolled && ++s.DummySampleCursor >= n) s.DummySampleCursor = 0;
}

// ---- resets

void ClearDummyBests() noexcept {
    DamageStatsGuard guard;
    S().DealtBestAverage.fill(0.0f);
    S().DummyBestAverageTotal = 0.0f;
    S().DummyBestAverageText[0] = L'\0';
}

void ResetDamageStats() noexcept {
    // Without a request nothing is touched. The flag is cleared only after the lock is released.
    if (!Relaxed(ResetDamageStatsFlag)) return;
    {
        DamageStatsGuard guard;
        DamageStatisticsData& s = S();
        ClearHealthRecords(s.PlayerHealthDamage);
        ClearHealthRecords(s.PetHealthDamage);
        for (DamageTable* table : {&s.Dealt.MaxHit, &s.Dealt.MaxSecond, &s.Dealt.BestPerTarget, &s.DealtBestAverage,
                                   &s.Pet.MaxHit, &s.Pet.MaxSecond, &s.Pet.BestPerTarget, &s.Incoming.MaxSecond})
            table->fill(0.0f);
        ClearSamples();
        // This second's and last second's sums stay; only the maxima, bests and samples are
        // cleared.
        s.DummyBestAverageTotal = s.Dealt.BestPerTargetTotal = s.Pet.BestPerTargetTotal = s.Incoming.BestSecond = 0.0f;
    }
    SetRelaxed(ResetDamageStatsFlag, false);
}

// Clears the this-second sums, maxima, bests, targets, samples and health records of the dealt,
// pet and incoming groups.
void ClearAllDamageStatistics() noexcept {
    DamageStatsGuard guard;
    DamageStatisticsData& s = S();
    for (DealtDamageGroup* g : {&s.Dealt, &s.Pet}) {
        for (DamageTable* table : {&g->DamageThisSecond, &g->MaxHit, &g->MaxSecond, &g->BestPerTarget})
            table->fill(0.0f);
        g->TotalLastSecond = g->BestPerTargetTotal = 0.0f;
        g->TargetCount = 0;
        g->TargetIds.Clear();
    }
    s.Incoming.DamageThisSecond.fill(0.0f);
    s.Incoming.MaxSecond.fill(0.0f);
    s.Incoming.TotalLastSecond = s.Incoming.TotalThisSecond = s.Incoming.BestSecond = 0.0f;
    s.DealtBestAverage.fill(0.0f);
    ClearSamples();
    s.DummyBestAverageTotal = 0.0f;
    ClearHealthRecords(s.PlayerHealthDamage);
    ClearHealthRecords(s.PetHealthDamage);
}
