// The dealt, pet and incoming lines with exact texts, and the best values they raise as they are printed.
#include "overlay/damage_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostapi/text_util.h"
#include "overlay/damage_stats.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/settings.h"

namespace {

DamageStatisticsData& S() { return DamageStatistics; }

class DamageLines : public testing::Test {
protected:
    void SetUp() override {
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
        TrainingDummyFlag = false;
        CollapseDealtDpsList = CollapsePetsDpsList = CollapseIncomingDpsList = false;
        ThousandsSeparator = L',';
        InfoBoxTexts[8] = L"Dealt DPS";
        InfoBoxTexts[10] = L"Targets";
        InfoBoxTexts[11] = L"Incoming DPS";
        InfoBoxTexts[12] = L"Pets DPS";
        CombatAttributeTypeNames[5] = L"{^C}Cold";
        CombatAttributeTypeNames[8] = L"{^Z}Lightning";
        CombatAttributeTypeNames[66] = L"Burning";
        DamageToHealthLabel = L"Damage to Health";
        ShowDetailedDPS_fontColorW = L"{^1}";
        ShowDetailedDPSTotal_fontColorW = L"{^2}";
        ShowDetailedDPSHighest_fontColorW = L"{^3}";
        ShowDetailedDPSPets_fontColorW = L"{^4}";
        ShowDetailedDPSPetsTotal_fontColorW = L"{^5}";
        ShowDetailedDPSPetsHighest_fontColorW = L"{^6}";
        ShowDetailedIncomingDamage_fontColorW = L"{^7}";
        ShowDetailedIncomingDamageTotal_fontColorW = L"{^8}";
        ShowDetailedIncomingDamageHighest_fontColorW = L"{^9}";
        lines.clear();
    }

    using Append = void (*)(const InfoLineWriter&);
    std::vector<std::wstring> Print(Append append, std::size_t bufferSize = 1024) {
        lines.clear();
        std::vector<wchar_t> buffer(bufferSize);
        append(InfoLineWriter{buffer, &Collect, &lines});
        return lines;
    }
    static void Collect(void* list, std::wstring_view line) {
        static_cast<std::vector<std::wstring>*>(list)->emplace_back(line);
    }

    std::vector<std::wstring> lines;
};

using Lines = std::vector<std::wstring>;

}  // namespace

TEST_F(DamageLines, DealtHeadlineRowsAndDamageToHealth) {
    S().Dealt.TargetCount = 2;
    S().Dealt.TotalLastSecond = 3000.9f;
    S().Dealt.BestPerTargetTotal = 1000;
    S().Dealt.MaxHit[5] = 10;
    S().Dealt.DamageThisSecond[5] = 1234567.8f;
    S().Dealt.DamageLastSecond[5] = 2001;
    S().Dealt.BestPerTarget[5] = 5000;
    S().Dealt.DamageThisSecond[8] = 50;  // no maximum: no row
    S().Dealt.MaxHit[66] = 1;            // damage over time: divided by 1
    S().Dealt.DamageLastSecond[66] = 30;
    S().PlayerHealthDamage = {40, 90, 300, 35, 250};
    EXPECT_EQ(Print(&AppendDealtDamageLines),
              (Lines{L"{^1}Dealt DPS: {^w}3,000 {^1}Targets: 2 {^2}(1,500) {^3}[1,500]",
                     L"{^1} {^C}Cold: {^w}1,234,567 {^2}(1,000) {^3}[5,000]",
                     L"{^1} (DoT) Burning: {^w}0 {^2}(30) {^3}[30]",
                     L"{^1} Damage to Health: {^w}90 {^2}(300) {^3}[300] {^3}<40>"}));
    // The bests were raised as they were printed.
    EXPECT_FLOAT_EQ(S().Dealt.BestPerTargetTotal, 1500.45f);
    EXPECT_EQ(S().Dealt.BestPerTarget[5], 5000.0f);
    EXPECT_EQ(S().Dealt.BestPerTarget[66], 30.0f);
    EXPECT_EQ(S().PlayerHealthDamage.MaxSecond, 300.0f);
    EXPECT_EQ(S().PlayerHealthDamage.MaxHit, 40.0f);
    // A weaker second leaves the bests standing.
    S().Dealt.TotalLastSecond = 10;
    S().Dealt.DamageLastSecond[5] = 10;
    EXPECT_EQ(Print(&AppendDealtDamageLines)[0], L"{^1}Dealt DPS: {^w}10 {^1}Targets: 2 {^2}(5) {^3}[1,500]");
    EXPECT_FLOAT_EQ(S().Dealt.BestPerTargetTotal, 1500.45f);

    CollapseDealtDpsList = true;
    EXPECT_EQ(Print(&AppendDealtDamageLines),
              (Lines{L"{^1}Dealt DPS: {^w}10 {^1}Targets: 2 {^2}(5) {^3}[1,500]",
                     L"{^1} Damage to Health: {^w}90 {^2}(300) {^3}[300] {^3}<40>"}));
}

TEST_F(DamageLines, OnTheDummyTheDealtLinesEndInTheirAverages) {
    TrainingDummyFlag = true;
    S().Dealt.TargetCount = 0;  // printed as stored, divided by at least 1
    S().Dealt.TotalLastSecond = 100;
    S().DummyAverageTotal = 901;
    S().DummyBestAverageTotal = 5000.5f;
    S().Dealt.MaxHit[5] = 100;
    S().Dealt.DamageLastSecond[5] = 100;
    S().DealtBestAverage[5] = 777;
    EXPECT_EQ(Print(&AppendDealtDamageLines),
              (Lines{L"{^1}Dealt DPS: {^w}100 {^1}Targets: 0 {^2}(100) {^3}[100] Avg: 5,000",
                     L"{^1} {^C}Cold: {^w}0 {^2}(100) {^3}[100] Avg: 777"}));
    // The average total is shared out among the targets before it counts as a best.
    S().Dealt.TargetCount = 4;
    S().DummyAverageTotal = 40000;
    EXPECT_EQ(Print(&AppendDealtDamageLines)[0], L"{^1}Dealt DPS: {^w}100 {^1}Targets: 4 {^2}(25) {^3}[100] Avg: 10,000");
    EXPECT_EQ(S().DummyAverageTotal, 10000.0f);
    EXPECT_EQ(std::wstring(S().DummyBestAverageText), L"10,000");
    // Cleared bests print an empty average until the next line raises it.
    ClearDummyBests();
    TrainingDummyFlag = false;
    EXPECT_EQ(Print(&AppendDealtDamageLines)[0], L"{^1}Dealt DPS: {^w}100 {^1}Targets: 4 {^2}(25) {^3}[100]");
}

TEST_F(DamageLines, PetRowsHaveNoColonAndTheirHealthRowStartsWithTheLastAttack) {
    S().Pet.TargetCount = 3;
    S().Pet.TotalLastSecond = 900;
    S().Pet.MaxHit[8] = 5;
    S().Pet.DamageThisSecond[8] = 12;
    S().Pet.DamageLastSecond[8] = 900;
    S().Pet.MaxHit[66] = 1;
    S().PetHealthDamage = {40, 90, 300, 35, 250};
    EXPECT_EQ(Print(&AppendPetDamageLines),
              (Lines{L"{^4}Pets DPS: {^w}900 {^4}Targets: 3 {^5}(300) {^6}[300]",
                     L"{^4} {^Z}Lightning {^w}12 {^5}(300) {^6}[300]",
                     L"{^4} (DoT) Burning {^w}0 {^5}(0) {^6}[0]",
                     L"{^4} Damage to Health {^w}40 {^5}(300) {^6}[300] {^6}<40>"}));
    CollapsePetsDpsList = true;
    S().PetHealthDamage.MaxHit = 0;
    EXPECT_EQ(Print(&AppendPetDamageLines), (Lines{L"{^4}Pets DPS: {^w}900 {^4}Targets: 3 {^5}(300) {^6}[300]"}));
}

TEST_F(DamageLines, IncomingRowsWithCurrentDamageAreMarked) {
    S().Incoming.TotalThisSecond = 70;
    S().Incoming.TotalLastSecond = 55;
    S().Incoming.BestSecond = 60;
    S().Incoming.MaxSecond[5] = 80;
    S().Incoming.DamageThisSecond[5] = 70;
    S().Incoming.MaxSecond[8] = 30;  // nothing now: no marker
    S().Incoming.MaxSecond[66] = 4;
    S().Incoming.DamageLastSecond[66] = 4;
    EXPECT_EQ(Print(&AppendIncomingDamageLines),
              (Lines{L"{^7}Incoming DPS: {^w}70 {^8}(55) {^9}[70]",
                     L"{^7}> {^C}Cold: {^w}70 {^8}(0) {^9}[80]",
                     L"{^7}  {^Z}Lightning: {^w}0 {^8}(0) {^9}[30]",
                     L"{^7}> (DoT) Burning: {^w}0 {^8}(4) {^9}[4]"}));
    EXPECT_EQ(S().Incoming.BestSecond, 70.0f);
    CollapseIncomingDpsList = true;
    EXPECT_EQ(Print(&AppendIncomingDamageLines).size(), 1u);
}

TEST_F(DamageLines, NumbersSaturateFollowTheSeparatorAndLinesAreCutToTheBuffer) {
    S().Incoming.TotalThisSecond = 3e9f;  // minutes of damage in one float
    S().Incoming.TotalLastSecond = -3e9f;
    EXPECT_EQ(Print(&AppendIncomingDamageLines),
              (Lines{L"{^7}Incoming DPS: {^w}2,147,483,647 {^8}(-2,147,483,648) {^9}[2,147,483,647]"}));
    ThousandsSeparator = L'.';
    S().Incoming.TotalThisSecond = 1234567;
    S().Incoming.TotalLastSecond = 0;
    EXPECT_EQ(Print(&AppendIncomingDamageLines)[0], L"{^7}Incoming DPS: {^w}1.234.567 {^8}(0) {^9}[2.147.483.647]");
    EXPECT_EQ(Print(&AppendIncomingDamageLines, 12), (Lines{L"{^7}Incomin"}));
}
