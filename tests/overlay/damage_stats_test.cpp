// The damage statistics on their own: recording, the roll and its clock, the training dummy's average, every
// reset, and hits arriving on other threads while the main thread rolls.
#include "overlay/damage_stats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

constexpr auto kDealt = DamageGroupKind::Dealt;
constexpr auto kIncoming = DamageGroupKind::Incoming;
constexpr auto kPet = DamageGroupKind::Pet;

DamageStatisticsData& S() { return DamageStatistics; }

class DamageStats : public testing::Test {
protected:
    void SetUp() override {
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
        TrainingDummyFlag = false;
        SetRelaxed(ResetDamageStatsFlag, false);
        AvgDamageMeasurement = 5;
    }
};

}  // namespace

TEST(CountedDamage, TheOwnersReductionIsTakenOffUpToTheWholeHit) {
    const struct {
        float damage, reduction, counted;
    } cases[] = {{100, 30, 70}, {100, 120, 0}, {100, 100, 0}, {100, 0, 100}, {100, -5, 100}, {0.5f, 0.25f, 0.25f}};
    for (const auto& c : cases)
        EXPECT_EQ(CountedDamage(c.damage, c.reduction), c.counted) << c.damage << " less " << c.reduction;
}

TEST(SaturatedInt32, TruncatesTowardZeroAndSaturates) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {{0.0f, 0},         {1.9f, 1},           {-1.9f, -1},
                 {2147483520.0f, 2147483520}, {2147483648.0f, kMax}, {3e9f, kMax},
                 {-2147483648.0f, kMin},      {-3e9f, kMin},         {INFINITY, kMax},
                 {-INFINITY, kMin},           {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(SaturatedInt32(c.value), c.expected) << c.value;
}

TEST(TargetIdSet, CountsDistinctIdsUpToItsRoom) {
    static TargetIdSet set;
    for (std::uint32_t id = 0; id < 1000; ++id) EXPECT_TRUE(set.Insert(id * 7919u)) << id;
    for (std::uint32_t id = 0; id < 1000; ++id) EXPECT_FALSE(set.Insert(id * 7919u)) << id;
    EXPECT_EQ(set.size(), 1000);
    EXPECT_TRUE(set.Insert(5u));
    EXPECT_EQ(set.size(), 1001);
    set.Clear();
    EXPECT_EQ(set.size(), 0);
    EXPECT_TRUE(set.Insert(7919u));  // a cleared id counts again
    set.Clear();
    for (std::uint32_t id = 1; id <= 5000; ++id) set.Insert(id);
    EXPECT_EQ(set.size(), TargetIdSet::kCapacity);
    EXPECT_FALSE(set.Insert(0xFFFFFFFFu));
    EXPECT_FALSE(set.Insert(1u));
}

TEST_F(DamageStats, HitsAreRecordedByGroupTypeAndTarget) {
    struct Hit {
        DamageGroupKind group;
        std::uint32_t target;
        std::int32_t type;
        float counted;
    };
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        DamageGroupKind group;
        std::int32_t type;
        float thisSecond, maxHit, maxSecond;
        std::int32_t targets;
    } cases[] = {
        {"one hit", {{kDealt, 11, 5, 70}}, kDealt, 5, 70, 70, 70, 1},
        {"one target hit twice", {{kDealt, 11, 5, 30}, {kDealt, 11, 5, 40}}, kDealt, 5, 70, 40, 70, 1},
        {"two targets", {{kDealt, 11, 5, 30}, {kDealt, 12, 5, 20}}, kDealt, 5, 50, 30, 50, 2},
        {"a hit that counts nothing still counts its target", {{kDealt, 11, 5, 0}}, kDealt, 5, 0, 0, 0, 1},
        {"lowest and highest direct type", {{kDealt, 11, 1, 3}, {kDealt, 11, 63, 4}}, kDealt, 63, 4, 4, 4, 1},
        {"types 0 and 64 up are not recorded, nor their targets",
         {{kDealt, 11, 0, 9}, {kDealt, 12, 64, 9}, {kDealt, 13, 73, 9}, {kDealt, 14, -1, 9}, {kDealt, 15, 74, 9}},
         kDealt, 0, 0, 0, 0, 0},
        {"pets keep their own tables", {{kPet, 11, 7, 25}, {kDealt, 12, 7, 5}}, kPet, 7, 25, 25, 25, 1},
        {"incoming", {{kIncoming, 1, 9, 12}, {kIncoming, 1, 9, 8}}, kIncoming, 9, 20, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const Hit& h : c.hits) RecordHit(h.group, h.target, h.type, h.counted);
        const auto t = static_cast<std::size_t>(c.type);
        if (c.group == kIncoming) {
            EXPECT_EQ(S().Incoming.DamageThisSecond[t], c.thisSecond);
            EXPECT_EQ(S().Incoming.MaxSecond[t], c.maxSecond);
            EXPECT_EQ(S().Incoming.TotalThisSecond, c.thisSecond);
            EXPECT_EQ(S().Dealt.TargetIds.size() + S().Pet.TargetIds.size(), 0);
            continue;
        }
        const DealtDamageGroup& g = c.group == kDealt ? S().Dealt : S().Pet;
        EXPECT_EQ(g.DamageThisSecond[t], c.thisSecond);
        EXPECT_EQ(g.MaxHit[t], c.maxHit);
        EXPECT_EQ(g.MaxSecond[t], c.maxSecond);
        EXPECT_EQ(g.TargetIds.size(), c.targets);
    }
}

TEST_F(DamageStats, DamageToHealthIsTheLostLifeScaledAndRounded) {
    const struct {
        double before, after;
        float percent, recorded;
    } cases[] = {{1000, 760, 100, 240}, {1000, 760, 50, 120}, {1000, 0, 100, 1000}, {1, 0, 50, 1},
                 {3, 0, 50, 2},         {1000, 1000, 100, 0}, {1000, 760, 0, 0},     {760, 1000, 100, 0},
                 {0.004, 0, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after << " at " << c.percent << "%");
        SetUp();
        RecordHealthDamage(false, c.before, c.after, c.percent);
        EXPECT_EQ(S().PlayerHealthDamage.Last, c.recorded);
        EXPECT_EQ(S().PlayerHealthDamage.MaxHit, c.recorded);
        EXPECT_EQ(S().PetHealthDamage.ThisSecond, 0.0f);
    }
    SetUp();
    RecordHealthDamage(true, 1000, 900, 100);
    RecordHealthDamage(true, 900, 850, 100);
    EXPECT_EQ(S().PetHealthDamage.Last, 50.0f);
    EXPECT_EQ(S().PetHealthDamage.ThisSecond, 150.0f);
    EXPECT_EQ(S().PetHealthDamage.MaxHit, 100.0f);
    EXPECT_EQ(S().PetHealthDamage.MaxSecond, 150.0f);
}

TEST(RollClock, RollsOnceMoreFramesThanASecondsWorthHavePassed) {
    const struct {
        std::uint32_t lastRoll, frame;
        float fps;
        bool due;
    } cases[] = {
        {1000, 1060, 60, false},        {1000, 1061, 60, true},       {1000, 1060, 59.9f, true},
        {1000, 1000, 0, false},         {1000, 1001, 0, true},        {1000, 1001, NAN, true},
        {1000, 5000, 1e12f, false},     {0xFFFFFFF0u, 0x2C, 60, false}, {0xFFFFFFF0u, 0x2D, 60, true},
        {1000, 999, 60, true},  // the count went backwards: a wrap of the unsigned difference
    };
    for (const auto& c : cases) {
        StartRollClock(c.lastRoll);
        EXPECT_EQ(IsRollDue(c.frame, c.fps), c.due) << c.lastRoll << " -> " << c.frame << " at " << c.fps;
    }
}

TEST_F(DamageStats, TheRollMovesTheSecondAndTakesTargetCountsAndTotals) {
    RecordHit(kDealt, 11, 1, 10);
    RecordHit(kDealt, 12, 63, 20);
    RecordHit(kPet, 11, 6, 7);
    RecordHit(kIncoming, 1, 8, 5);
    S().Dealt.DamageThisSecond[70] = 1000;  // a damage-over-time entry: rolled, but outside the totals
    RecordHealthDamage(false, 100, 60, 100);
    RecordHealthDamage(true, 100, 90, 100);

    RollDamageStatistics(1234);
    EXPECT_EQ(S().Dealt.DamageLastSecond[1], 10.0f);
    EXPECT_EQ(S().Dealt.DamageLastSecond[63], 20.0f);
    EXPECT_EQ(S().Dealt.DamageLastSecond[70], 1000.0f);
    EXPECT_EQ(S().Dealt.DamageThisSecond[1] + S().Dealt.DamageThisSecond[70], 0.0f);
    EXPECT_EQ(S().Dealt.TotalLastSecond, 30.0f);
    EXPECT_EQ(S().Dealt.TargetCount, 2);
    EXPECT_EQ(S().Dealt.TargetIds.size(), 0);
    EXPECT_EQ(S().Pet.DamageLastSecond[6], 7.0f);
    EXPECT_EQ(S().Pet.TotalLastSecond, 7.0f);
    EXPECT_EQ(S().Pet.TargetCount, 1);
    EXPECT_EQ(S().Incoming.DamageLastSecond[8], 5.0f);
    EXPECT_EQ(S().Incoming.TotalLastSecond, 5.0f);
    EXPECT_EQ(S().Incoming.TotalThisSecond, 0.0f);
    EXPECT_EQ(S().PlayerHealthDamage.LastSecond, 40.0f);
    EXPECT_EQ(S().PlayerHealthDamage.ThisSecond + S().PlayerHealthDamage.Last, 0.0f);
    EXPECT_EQ(S().PetHealthDamage.LastSecond, 10.0f);
    EXPECT_EQ(S().LastRollFrame, 1234u);
    // Maxima stay; a second without damage rolls to zero.
    EXPECT_EQ(S().Dealt.MaxHit[63], 20.0f);
    RollDamageStatistics(1300);
    EXPECT_EQ(S().Dealt.TotalLastSecond, 0.0f);
    EXPECT_EQ(S().Dealt.TargetCount, 0);
    EXPECT_EQ(S().Dealt.MaxHit[63], 20.0f);
    EXPECT_EQ(S().PlayerHealthDamage.LastSecond, 0.0f);
}

TEST_F(DamageStats, AnUnshownSecondIsDroppedNotRolled) {
    RecordHit(kDealt, 11, 5, 10);
    RollDamageStatistics(100);
    for (int second = 0; second < 120; ++second) {  // two minutes behind hidden boxes
        RecordHit(kDealt, 1000 + second, 5, 500);
        RecordHit(kIncoming, 1, 5, 50);
        RecordHealthDamage(false, 100, 0, 100);
        DropUnshownSecond(200 + second * 61);
    }
    RecordHit(kDealt, 11, 5, 500);
    EXPECT_EQ(S().Dealt.DamageThisSecond[5], 500.0f);
    EXPECT_EQ(S().Dealt.TargetIds.size(), 1);
    EXPECT_EQ(S().Dealt.MaxSecond[5], 500.0f);  // a second's worth, not two minutes'
    EXPECT_EQ(S().Dealt.DamageLastSecond[5], 10.0f);
    EXPECT_EQ(S().Incoming.TotalThisSecond, 0.0f);
    EXPECT_EQ(S().Incoming.MaxSecond[5], 50.0f);
    EXPECT_EQ(S().PlayerHealthDamage.ThisSecond, 0.0f);
    EXPECT_EQ(S().PlayerHealthDamage.MaxSecond, 100.0f);
    EXPECT_EQ(S().LastRollFrame, 200u + 119u * 61u);
    RollDamageStatistics(10000);
    EXPECT_EQ(S().Dealt.TotalLastSecond, 500.0f);
    EXPECT_EQ(S().Dealt.TargetCount, 1);
}

TEST_F(DamageStats, TheDummyAverageIsTheLastSecondsOverTheirCount) {
    TrainingDummyFlag = true;
    const float seconds[] = {500, 0, 0.5f, 700, 800};
    const float averages[] = {100, 100, 100, 240, 400};  // samples below 1 are skipped; empty seconds count as 0
    for (int i = 0; i < 5; ++i) {
        RecordHit(kDealt, 11, 7, seconds[i]);
        RollDamageStatistics(100 * (i + 1));
        AverageDummySamples(true);
        EXPECT_EQ(S().DummyAverageTotal, averages[i]) << "second " << i;
    }
    EXPECT_EQ(S().DealtBestAverage[7], 400.0f);
    EXPECT_EQ(S().DummySampleCursor, 0);
    // The sixth second replaces the first.
    RollDamageStatistics(600);
    AverageDummySamples(true);
    EXPECT_EQ(S().DummyAverageTotal, 300.0f);
    EXPECT_EQ(S().DealtBestAverage[7], 400.0f);
    EXPECT_EQ(S().DummySampleCursor, 1);
    // Rebuild ticks without a roll average again but leave the cursor.
    AverageDummySamples(false);
    EXPECT_EQ(S().DummySampleCursor, 1);
    // Damage-over-time samples have their own best but stay out of the total.
    for (int i = 0; i < 5; ++i) S().DummySamples[70][i] = 50;
    AverageDummySamples(false);
    EXPECT_EQ(S().DealtBestAverage[70], 50.0f);
    EXPECT_EQ(S().DummyAverageTotal, 300.0f);
}

TEST_F(DamageStats, WithoutTheDummyNeitherSamplesNorCursorMove) {
    TrainingDummyFlag = true;
    RecordHit(kDealt, 11, 7, 500);
    RollDamageStatistics(100);
    AverageDummySamples(true);
    TrainingDummyFlag = false;
    RecordHit(kDealt, 11, 7, 900);
    RollDamageStatistics(200);
    AverageDummySamples(true);
    EXPECT_EQ(S().DummySamples[7][1], 0.0f);
    EXPECT_EQ(S().DummySampleCursor, 1);
    EXPECT_EQ(S().DummyAverageTotal, 100.0f);
    EXPECT_EQ(S().DealtBestAverage[7], 100.0f);
}

TEST_F(DamageStats, SampleCountsOutsideTheRingNeverReachPastIt) {
    TrainingDummyFlag = true;
    for (const int n : {30, 0, -4, 31, 1000}) {
        SCOPED_TRACE(n);
        AvgDamageMeasurement = n;
        for (int second = 0; second < 40; ++second) {
            RecordHit(kDealt, 11, 7, 300);
            RollDamageStatistics(100 * second);
            AverageDummySamples(true);
            ASSERT_GE(S().DummySampleCursor, 0);
            ASSERT_LT(S().DummySampleCursor, static_cast<std::int32_t>(kMaxDummySamples));
        }
        EXPECT_FLOAT_EQ(S().DummyAverageTotal, 300.0f);  // the sum times the reciprocal of the count
        SetRelaxed(ResetDamageStatsFlag, true);
        ResetDamageStats();
    }
}

namespace {

// Every value the resets touch or must leave, by name.
struct Field {
    const char* name;
    std::function<float&()> at;
    bool reset, clearAll, clearBests;  // zeroed by ResetDamageStats, ClearAllDamageStatistics, ClearDummyBests
};

std::vector<Field> Fields() {
    auto table = [](DamageTable& t) { return [&t]() -> float& { return t[9]; }; };
    auto value = [](float& f) { return [&f]() -> float& { return f; }; };
    DamageStatisticsData& s = S();
    return {
        {"Dealt.DamageThisSecond", table(s.Dealt.DamageThisSecond), false, true, false},
        {"Dealt.DamageLastSecond", table(s.Dealt.DamageLastSecond), false, false, false},
        {"Dealt.MaxHit", table(s.Dealt.MaxHit), true, true, false},
        {"Dealt.MaxSecond", table(s.Dealt.MaxSecond), true, true, false},
        {"Dealt.BestPerTarget", table(s.Dealt.BestPerTarget), true, true, false},
        {"Dealt.TotalLastSecond", value(s.Dealt.TotalLastSecond), false, true, false},
        {"Dealt.BestPerTargetTotal", value(s.Dealt.BestPerTargetTotal), true, true, false},
        {"Pet.DamageThisSecond", table(s.Pet.DamageThisSecond), false, true, false},
        {"Pet.DamageLastSecond", table(s.Pet.DamageLastSecond), false, false, false},
        {"Pet.MaxHit", table(s.Pet.MaxHit), true, true, false},
        {"Pet.MaxSecond", table(s.Pet.MaxSecond), true, true, false},
        {"Pet.BestPerTarget", table(s.Pet.BestPerTarget), true, true, false},
        {"Pet.TotalLastSecond", value(s.Pet.TotalLastSecond), false, true, false},
        {"Pet.BestPerTargetTotal", value(s.Pet.BestPerTargetTotal), true, true, false},
        {"Incoming.DamageThisSecond", table(s.Incoming.DamageThisSecond), false, true, false},
        {"Incoming.DamageLastSecond", table(s.Incoming.DamageLastSecond), false, false, false},
        {"Incoming.MaxSecond", table(s.Incoming.MaxSecond), true, true, false},
        {"Incoming.TotalThisSecond", value(s.Incoming.TotalThisSecond), false, true, false},
        {"Incoming.TotalLastSecond", value(s.Incoming.TotalLastSecond), false, true, false},
        {"Incoming.BestSecond", value(s.Incoming.BestSecond), true, true, false},
        {"PlayerHealthDamage.Last", value(s.PlayerHealthDamage.Last), true, true, false},
        {"PlayerHealthDamage.ThisSecond", value(s.PlayerHealthDamage.ThisSecond), true, true, false},
        {"PlayerHealthDamage.LastSecond", value(s.PlayerHealthDamage.LastSecond), false, false, false},
        {"PlayerHealthDamage.MaxHit", value(s.PlayerHealthDamage.MaxHit), true, true, false},
        {"PlayerHealthDamage.MaxSecond", value(s.PlayerHealthDamage.MaxSecond), true, true, false},
        {"PetHealthDamage.Last", value(s.PetHealthDamage.Last), true, true, false},
        {"PetHealthDamage.LastSecond", value(s.PetHealthDamage.LastSecond), false, false, false},
        {"PetHealthDamage.MaxSecond", value(s.PetHealthDamage.MaxSecond), true, true, false},
        {"DealtBestAverage", table(s.DealtBestAverage), true, true, true},
        {"DummySamples in use", value(s.DummySamples[9][4]), true, true, false},
        {"DummySamples past the setting", value(s.DummySamples[9][5]), false, false, false},
        {"DummyAverageTotal", value(s.DummyAverageTotal), false, false, false},
        {"DummyBestAverageTotal", value(s.DummyBestAverageTotal), true, true, true},
    };
}

void FillEveryField() {
    for (const Field& f : Fields()) f.at() = 7.0f;
    S().Dealt.TargetCount = S().Pet.TargetCount = 3;
    S().Dealt.TargetIds.Insert(5);
    S().Pet.TargetIds.Insert(5);
    S().DummySampleCursor = 2;
    S().DummyBestAverageText[0] = L'7';
    S().DummyBestAverageText[1] = L'\0';
}

}  // namespace

TEST_F(DamageStats, EachResetZeroesItsOwnValuesAndLeavesTheRest) {
    const struct {
        const char* name;
        bool Field::*zeroed;
        std::function<void()> reset;
        bool emptiesTargets, emptiesText;
    } resets[] = {
        {"ResetDamageStats", &Field::reset,
         [] {
             SetRelaxed(ResetDamageStatsFlag, true);
             ResetDamageStats();
         },
         false, false},
        {"ClearAllDamageStatistics", &Field::clearAll, [] { ClearAllDamageStatistics(); }, true, false},
        {"ClearDummyBests", &Field::clearBests, [] { ClearDummyBests(); }, false, true},
    };
    for (const auto& r : resets) {
        SCOPED_TRACE(r.name);
        SetUp();
        FillEveryField();
        r.reset();
        for (const Field& f : Fields()) EXPECT_EQ(f.at(), f.*r.zeroed ? 0.0f : 7.0f) << f.name;
        EXPECT_EQ(S().Dealt.TargetIds.size() + S().Pet.TargetIds.size(), r.emptiesTargets ? 0 : 2);
        EXPECT_EQ(S().Dealt.TargetCount + S().Pet.TargetCount, r.emptiesTargets ? 0 : 6);
        EXPECT_EQ(S().DummyBestAverageText[0], r.emptiesText ? L'\0' : L'7');
        EXPECT_EQ(S().DummySampleCursor, 2);
        EXPECT_FALSE(Relaxed(ResetDamageStatsFlag));
    }
}

TEST_F(DamageStats, ResetActsOnlyOnRequest) {
    FillEveryField();
    ResetDamageStats();
    for (const Field& f : Fields()) EXPECT_EQ(f.at(), 7.0f) << f.name;
}

// Hits from several threads while the main thread rolls: every hit lands in exactly one second.
TEST_F(DamageStats, NoHitIsLostWhileTheMainThreadRolls) {
    constexpr int kThreads = 3;
    constexpr int kHits = 100000;
    std::atomic<int> running{kThreads};
    std::atomic<int> rolled{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kHits; ++i) {
                // Halfway, wait for a roll made after this point: some hits of every thread fall before a roll
                // and some after it, however the threads are scheduled.
                if (i == kHits / 2)
                    for (const int seen = rolled.load(); rolled.load() == seen;) std::this_thread::yield();
                RecordHit(t == 2 ? kPet : kDealt, static_cast<std::uint32_t>(i % 500), 5, 1.0f);
            }
            running.fetch_sub(1);
        });
    double dealt = 0, pet = 0;
    std::int32_t mostTargets = 0;
    std::uint32_t frame = 0;
    int rolls = 0;
    while (running.load() > 0 || rolls == 0) {
        RollDamageStatistics(++frame);
        rolled.store(++rolls);
        dealt += S().Dealt.TotalLastSecond;
        pet += S().Pet.TotalLastSecond;
        mostTargets = std::max(mostTargets, S().Dealt.TargetCount);
    }
    for (std::thread& t : threads) t.join();
    RollDamageStatistics(++frame);
    dealt += S().Dealt.TotalLastSecond;
    pet += S().Pet.TotalLastSecond;
    EXPECT_EQ(dealt, 2.0 * kHits);
    EXPECT_EQ(pet, 1.0 * kHits);
    EXPECT_LE(mostTargets, 500);
}
