/*
 * Prints the dealt, pet and incoming damage lists from the shared statistics in two stages. Each
 * Append function takes the statistics lock, copies what it prints into a ListValues snapshot
 * (raising the best values on the way), releases the lock, and only then formats the snapshot
 * through WriteInfoLine. Number writes into one of four kept strings, so a single printed line can
 * carry up to four numbers at once. The dealt and pet lists share TakeGroup, TakeHealth and
 * PrintGroup, with their wording picked by ListFormats. The incoming list builds its own lines and
 * marks the rows that have current damage.
 */
#include "overlay/damage_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "hostapi/text_util.h"
#include "overlay/damage_stats.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/settings.h"

namespace {

// The values a list prints, taken under the statistics lock; the formatting happens after it is released.
struct TypeRow {
    // Index into CombatAttributeTypeNames. Below kFirstDurationDamageType it picks the plain row
    // wording, otherwise the DoT wording.
    std::size_t type;
    // In order: this second's damage, the per-target value, its best, and the dummy average (0
    // where no averages are passed).
    float values[4];
};
struct ListValues {
    // For the dealt and pet lists: last second's total, its per-target value and the best
    // per-target value. The incoming list puts this second's total, last second's total and the
    // best second here instead.
    float headline[3];
    std::int32_t targetCount;
    // One slot per type, so a group with every type hit still fits; only the first rowCount
    // entries are filled.
    std::array<TypeRow, CombatAttributeTypeCount> rows;
    std::size_t rowCount;
    bool healthShown;
    float health[4];
    // Copied out under the lock so the formatting can read it after the lock is released; set
    // empty for the pet list.
    wchar_t averageText[kNumberTextCapacity];
};

// The wording of a dealt or pet list; the rows of damage-over-time types have forms of their own.
struct ListFormats {
    const wchar_t* headline;
    const wchar_t* row;
    const wchar_t* durationRow;
    const wchar_t* health;
};
// Each %ls takes a colour or a printed number in the order PrintGroup passes them. A trailing
// argument that a format has no place for, such as the average text, is simply not read.
constexpr ListFormats kDealtFormats{
    L"%ls%ls: {^w}%ls %ls%ls: %d %ls(%ls) %ls[%ls]",
    L"%ls %ls: {^w}%ls %ls(%ls) %ls[%ls]",
    L"%ls (DoT) %ls: {^w}%ls %ls(%ls) %ls[%ls]",
    L"%ls %ls: {^w}%ls %ls(%ls) %ls[%ls] %ls<%ls>",
};
// While the training dummy is hit, every dealt line but the health row ends in its average.
constexpr ListFormats kDealtDummyFormats{
    L"%ls%ls: {^w}%ls %ls%ls: %d %ls(%ls) %ls[%ls] Avg: %ls",
    L"%ls %ls: {^w}%ls %ls(%ls) %ls[%ls] Avg: %ls",
    L"%ls (DoT) %ls: {^w}%ls %ls(%ls) %ls[%ls] Avg: %ls",
    kDealtFormats.health,
};
// The pet rows have no colon after the type name; the headline is the dealt one.
constexpr ListFormats kPetFormats{
    kDealtFormats.headline,
    L"%ls %ls {^w}%ls %ls(%ls) %ls[%ls]",
    L"%ls (DoT) %ls {^w}%ls %ls(%ls) %ls[%ls]",
    L"%ls %ls {^w}%ls %ls(%ls) %ls[%ls] %ls<%ls>",
};

struct Colors {
    const wchar_t* first;
    const wchar_t* total;
    const wchar_t* highest;
};

// Printed numbers, with thousands separators; their texts are kept from one rebuild to the next.
constinit std::array<std::wstring, 4> g_numbers;

// The returned pointer stays valid until the same slot is formatted again. One WriteInfoLine call
// must therefore give each number its own slot, as PrintGroup does with slots 0 to 3.
const wchar_t* Number(std::size_t slot, float value) {
    FormatThousands(SaturatedInt32(value), g_numbers[slot]);
    return g_numbers[slot].c_str();
}

void Raise(float& best, float value) {
    if (value > best) best = value;
}

// The headline and, unless collapsed, the rows of a dealt or pet group, raising its bests per target on the way.
void TakeGroup(DealtDamageGroup& g, bool withRows, const DamageTable* averages, ListValues& v) {
    // A TargetCount of 0, as before the first roll, divides by 1. For example, 900 dealt last
    // second over 3 targets gives 300 per target, while over 0 targets it stays 900.
    const float targets = static_cast<float>(std::max(1, g.TargetCount));
    const float perTarget = g.TotalLastSecond / targets;
    Raise(g.BestPerTargetTotal, perTarget);
    v.headline[0] = g.TotalLastSecond;
    v.headline[1] = perTarget;
    v.headline[2] = g.BestPerTargetTotal;
    v.targetCount = g.TargetCount;
    v.rowCount = 0;
    if (!withRows) return;
    for (std::size_t t = 0; t < CombatAttributeTypeCount; ++t) {
        // Only types with a recorded largest hit get a row; the negated comparison also skips NaN.
        if (!(g.MaxHit[t] > 0.0f)) continue;
        // Damage-over-time rows are not split across targets, but a direct type's 600 over 3
        // targets prints 200.
        const float rowPerTarget = t < kFirstDurationDamageType ? g.DamageLastSecond[t] / targets : g.DamageLastSecond[t];
        Raise(g.BestPerTarget[t], rowPerTarget);
        v.rows[v.rowCount++] = {t, {g.DamageThisSecond[t], rowPerTarget, g.BestPerTarget[t], averages ? (*averages)[t] : 0.0f}};
    }
}

// The damage-to-health row, while it has a maximum; `first` is the value it starts with.
void TakeHealth(HealthDamage& h, float HealthDamage::*first, ListValues& v) {
    v.healthShown = h.MaxHit > 0.0f;
    if (!v.healthShown) return;
    Raise(h.MaxSecond, h.LastSecond);
    Raise(h.MaxHit, h.Last);
    // Pointer to member: the dealt list passes ThisSecond and the pet list passes Last, so one
    // function serves both rows.
    v.health[0] = h.*first;
    v.health[1] = h.LastSecond;
    v.health[2] = h.MaxSecond;
    v.health[3] = h.MaxHit;
}

void PrintGroup(const InfoLineWriter& out, const ListValues& v, const ListFormats& f, const Colors& c,
                InfoBoxTextId label, bool withAverage) {
    // Slots 0 to 2 hold the three headline numbers. averageText trails and is read only by the
    // dummy headline.
    WriteInfoLine(out, f.headline, c.first, InfoBoxTexts[label].c_str(), Number(0, v.headline[0]), c.first,
                  InfoBoxTexts[kTextTargets].c_str(), v.targetCount, c.total, Number(1, v.headline[1]), c.highest,
                  Number(2, v.headline[2]), v.averageText);
    for (std::size_t i = 0; i < v.rowCount; ++i) {
        const TypeRow& r = v.rows[i];
        // The last argument is the row's dummy average in slot 3, or an empty text that the
        // non-dummy row formats never read.
        WriteInfoLine(out, r.type < kFirstDurationDamageType ? f.row : f.durationRow, c.first,
                      CombatAttributeTypeNames[r.type].c_str(), Number(0, r.values[0]), c.total, Number(1, r.values[1]),
                      c.highest, Number(2, r.values[2]), withAverage ? Number(3, r.values[3]) : L"");
    }
    // Slot 3 is reused here for the largest hit, since the rows are done with it.
    if (v.healthShown)
        WriteInfoLine(out, f.health, c.first, DamageToHealthLabel.c_str(), Number(0, v.health[0]), c.total,
                      Number(1, v.health[1]), c.highest, Number(2, v.health[2]), c.highest, Number(3, v.health[3]));
}

}  // namespace

void AppendDealtDamageLines(const InfoLineWriter& out) {
    // Read once before the lock, so the same answer drives both the averaging under the lock and
    // the format chosen after it.
    const bool dummy = TrainingDummyFlag.load(std::memory_order_relaxed);
    ListValues v;
    {
        DamageStatsGuard guard;
        DamageStatisticsData& s = DamageStatistics;
        if (dummy) {
            // Turns the sum of per-type averages into an average per target, using the last roll's
            // target count; 0 targets divide by 1.
            s.DummyAverageTotal /= static_cast<float>(std::max(1, s.Dealt.TargetCount));
            Raise(s.DummyBestAverageTotal, s.DummyAverageTotal);
            // g_numbers[0] serves as scratch here; PrintGroup overwrites it later.
            FormatThousands(SaturatedInt32(s.DummyBestAverageTotal), g_numbers[0]);
            // Cut to leave room for the terminator in the fixed buffer.
            const std::size_t n = std::min(g_numbers[0].size(), std::size(s.DummyBestAverageText) - 1);
            std::copy_n(g_numbers[0].data(), n, s.DummyBestAverageText);
            s.DummyBestAverageText[n] = L'\0';
        }
        // Copied even when the dummy is not being hit, so the text keeps the last best value.
        std::copy(std::begin(s.DummyBestAverageText), std::end(s.DummyBestAverageText), v.averageText);
        TakeGroup(s.Dealt, !CollapseDealtDpsList, &s.DealtBestAverage, v);
        TakeHealth(s.PlayerHealthDamage, &HealthDamage::ThisSecond, v);
    }
    PrintGroup(out, v, dummy ? kDealtDummyFormats : kDealtFormats,
               {ShowDetailedDPS_fontColorW.c_str(), ShowDetailedDPSTotal_fontColorW.c_str(),
                ShowDetailedDPSHighest_fontColorW.c_str()},
               kTextDealtDps, dummy);
}

void AppendPetDamageLines(const InfoLineWriter& out) {
    ListValues v;
    // Terminated because PrintGroup passes it to the shared headline format even though the pet
    // list never fills it.
    v.averageText[0] = L'\0';
    {
        DamageStatsGuard guard;
        TakeGroup(DamageStatistics.Pet, !CollapsePetsDpsList, nullptr, v);
        // The pets' row starts with the last attack where the player's starts with this second's sum.
        TakeHealth(DamageStatistics.PetHealthDamage, &HealthDamage::Last, v);
    }
    PrintGroup(out, v, kPetFormats,
               {ShowDetailedDPSPets_fontColorW.c_str(), ShowDetailedDPSPetsTotal_fontColorW.c_str(),
                ShowDetailedDPSPetsHighest_fontColorW.c_str()},
               kTextPetsDps, false);
}

void AppendIncomingDamageLines(const InfoLineWriter& out) {
    const bool withRows = !CollapseIncomingDpsList;
    ListValues v;
    {
        DamageStatsGuard guard;
        IncomingDamageGroup& g = DamageStatistics.Incoming;
        // The best second is raised from the running total at print time, so it only reflects
        // values present when a rebuild happens.
        Raise(g.BestSecond, g.TotalThisSecond);
        v.headline[0] = g.TotalThisSecond;
        v.headline[1] = g.TotalLastSecond;
        v.headline[2] = g.BestSecond;
        v.rowCount = 0;
        // The withRows test sits in the loop condition, so a collapsed list keeps rowCount at 0
        // and prints only the headline.
        for (std::size_t t = 0; withRows && t < CombatAttributeTypeCount; ++t)
            if (g.MaxSecond[t] > 0.0f)
                v.rows[v.rowCount++] = {t, {g.DamageThisSecond[t], g.DamageLastSecond[t], g.MaxSecond[t], 0.0f}};
    }
    const wchar_t* first = ShowDetailedIncomingDamage_fontColorW.c_str();
    const wchar_t* total = ShowDetailedIncomingDamageTotal_fontColorW.c_str();
    const wchar_t* highest = ShowDetailedIncomingDamageHighest_fontColorW.c_str();
    WriteInfoLine(out, L"%ls%ls: {^w}%ls %ls(%ls) %ls[%ls]", first, InfoBoxTexts[kTextIncomingDps].c_str(),
                  Number(0, v.headline[0]), total, Number(1, v.headline[1]), highest, Number(2, v.headline[2]));
    for (std::size_t i = 0; i < v.rowCount; ++i) {
        const TypeRow& r = v.rows[i];
        // The character after the colour code marks a row with current damage; the render hook accentuates it.
        const wchar_t* marker = r.values[0] > 0.0f || r.values[1] > 0.0f ? L">" : L" ";
        WriteInfoLine(out,
                      r.type < kFirstDurationDamageType ? L"%ls%ls %ls: {^w}%ls %ls(%ls) %ls[%ls]"
                                                        : L"%ls%ls (DoT) %ls: {^w}%ls %ls(%ls) %ls[%ls]",
                      first, marker, CombatAttributeTypeNames[r.type].c_str(), Number(0, r.values[0]), total,
                      Number(1, r.values[1]), highest, Number(2, r.values[2]));
    }
}
