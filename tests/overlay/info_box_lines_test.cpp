// The info boxes' lines against a scripted game: every line's exact text under the settings that choose it, their
// order, the box each goes to, and the notice of the settings window.
#include "overlay/info_box_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gameplay/drops.h"
#include "gameplay/kills.h"
#include "gameplay/potions.h"
#include "hostapi/game/app_object.h"
#include "hostapi/game/game_console.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game_allocator.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "overlay/session_setup.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

namespace {

using Lines = std::vector<std::wstring>;

// ---- the scripted game
struct Game {
    // Each field is a value the scripted game hands back through the host function pointers below.
    // SetUp resets every field with `g = Game{}`, so the defaults are a single-player game at
    // normal speed, with play statistics and no pets.
    bool singlePlayer = true;
    float timeScale = 1.0f;
    std::set<std::string> tokens;
    std::int32_t money = 0;
    bool maxLevel = false;
    std::uint32_t gameMode = 0;
    std::uint32_t experience = 0;
    std::uint32_t nextLevel = 0;
    bool hasStats = true;
    // FakeLastHit and FakeLastHitBy write these through their out-parameters. In the ability cases
    // they end up as the other side of FakeToHit's difference: lastHit against offensive, and
    // defensive against lastHitBy.
    float lastHit = 0, lastHitBy = 0;
    float offensive = 0, defensive = 0;
    std::uint64_t pets = 0;
    std::vector<int> consoleByteDuringCalls;  // the console's byte each time the game calculated
} g;

// These are opaque aligned buffers whose addresses are handed out as the player, play statistics
// and localisation manager. The test never writes their contents; it only hands out and compares
// the pointers.
alignas(16) unsigned char g_player[64];
alignas(16) unsigned char g_stats[64];
alignas(16) unsigned char g_localization[64];
GAME::GameConsole g_console{};
GAME::AppObject g_app{};
GAME::PetPen g_pen{};
// This is one shared buffer, so the pointer FakeLocalize returns stays valid only until its next
// call.
std::wstring g_localized;

GAME::Player* Player() { return reinterpret_cast<GAME::Player*>(g_player); }
// Every scripted calculation records the console's open byte at the moment it runs. The console
// test clears this list and expects a 0 in each entry.
void NoteConsole() { g.consoleByteDuringCalls.push_back(g_console.open); }

alignas(16) unsigned char g_gameInfoBytes[64];
GAME::GameInfo* FakeGameInfo(GAME::Engine*) { return reinterpret_cast<GAME::GameInfo*>(g_gameInfoBytes); }
bool FakeSinglePlayer(const GAME::GameInfo*) { return g.singlePlayer; }
float FakeTimeScale() { return g.timeScale; }
// This checks that the code asks about the same player that Rebuild passed to BuildInfoBoxLines. A
// token counts as held only if its exact text is in g.tokens.
bool FakeHasToken(GAME::Player* player, const GameString& token) {
    EXPECT_EQ(player, Player());
    return g.tokens.count(std::string(token.view())) != 0;
}
GAME::LocalizationManager* FakeLocalization() { return reinterpret_cast<GAME::LocalizationManager*>(g_localization); }
// "<tag>", in storage that the next call overwrites, as the game hands it out.
const wchar_t* FakeLocalize(GAME::LocalizationManager* self, const char* tag) {
    EXPECT_EQ(self, FakeLocalization());
    // Each narrow character is widened one by one, so tag "tagBleakestNotifyIsML2" yields
    // L"<tagBleakestNotifyIsML2>". This is the text the difficulty cases expect.
    g_localized = L"<" + std::wstring(tag, tag + std::strlen(tag)) + L">";
    return g_localized.c_str();
}
std::int32_t FakeMoney(const GAME::Character*) { return g.money; }
bool FakeMaxLevel(const GAME::Character*) { return g.maxLevel; }
std::uint32_t FakeGameMode(GAME::GameEngine*) { return g.gameMode; }
std::uint32_t FakeExperience(const GAME::Character*) { return g.experience; }
std::uint32_t FakeNextLevel(const GAME::Character*) { return g.nextLevel; }
// With hasStats false this returns null. The "abilities without play statistics" case then expects
// no OA or DA line at all.
GAME::PlayStats* FakePlayStats(const GAME::Character*) {
    return g.hasStats ? reinterpret_cast<GAME::PlayStats*>(g_stats) : nullptr;
}
void FakeLastHit(GAME::PlayStats*, float& value) {
    NoteConsole();
    value = g.lastHit;
}
void FakeLastHitBy(GAME::PlayStats*, float& value) {
    NoteConsole();
    value = g.lastHitBy;
}
// The expectation checks that the code asks for the plain ability with a zero bonus.
float FakeOffensive(GAME::Character*, float bonus) {
    EXPECT_EQ(bonus, 0.0f);
    NoteConsole();
    return g.offensive;
}
float FakeDefensive(GAME::Character*, float bonus) {
    EXPECT_EQ(bonus, 0.0f);
    NoteConsole();
    return g.defensive;
}
// The stand-in's formulas: a tenth of the difference, and a thousandth of the chance to hit.
float FakeToHit(const GAME::Character*, float offensive, float defensive) {
    NoteConsole();
    return (offensive - defensive) / 10.0f;
}
float FakeCritical(const GAME::Character*, float toHit) {
    NoteConsole();
    return toHit / 1000.0f;
}
GAME::PetPen* FakePetPen(const GAME::Character*) {
    // The pen's count is refreshed from g.pets on every call, so changing g.pets between rebuilds
    // takes effect at the next tick.
    g_pen.count = g.pets;
    return &g_pen;
}

class InfoBoxLinesTest : public testing::Test {
protected:
    // Each case loop calls SetUp again, so this must bring every piece of shared state back to a
    // known start. It installs every scripted host function, the malloc/free game allocator, the
    // scripted game, the console and all the settings globals.
    void SetUp() override {
        hostapi::SetGameAllocator(&std::malloc, &std::free);
        host::Engine::GetGameInfo = &FakeGameInfo;
        host::GameInfo::GetIsSinglePlayer = &FakeSinglePlayer;
        host::GetTimeScale = &FakeTimeScale;
        host::Player::HasToken = &FakeHasToken;
        host::LocalizationManager::Instance = &FakeLocalization;
        host::LocalizationManager::LocalizeWithoutParams = &FakeLocalize;
        host::Character::GetCurrentMoney = &FakeMoney;
        host::Character::IsMaxLevel = &FakeMaxLevel;
        host::GameEngine::GetGameMode = &FakeGameMode;
        host::Character::GetExperiencePoints = &FakeExperience;
        host::Character::GetNextLevelExperience = &FakeNextLevel;
        host::Character::GetPlayStats = &FakePlayStats;
        host::PlayStats::GetLastMonsterHit = &FakeLastHit;
        host::PlayStats::GetLastMonsterHitBy = &FakeLastHitBy;
        host::Character::DesignerCalculateOffensiveAbility = &FakeOffensive;
        host::Character::DesignerCalculateDefensiveAbility = &FakeDefensive;
        host::Character::DesignerCalculateProbabilityToHit = &FakeToHit;
        host::Character::DesignerCalculateCriticalChance = &FakeCritical;
        host::Character::GetPetPen = &FakePetPen;
        g = Game{};
        // The console starts open (1), so the console test can check that the byte is put back
        // rather than simply cleared.
        g_console.open = 1;
        g_app.console = &g_console;
        // MainAppObject leads to g_app and from there to g_console. TearDown sets it back to null.
        MainAppObject = &g_app;

        // Every option starts off, so each case prints only the lines it turns on.
        NoLines();
        CollapseDealtDpsList = CollapsePetsDpsList = CollapseIncomingDpsList = true;
        ThousandsSeparator = L',';
        for (auto& c : KillCounters) c = 0;
        for (auto& c : ItemDropCounters) c = 0;
        HealthPotionCooldownFraction = EnergyPotionCooldownFraction = 0.0f;
        HealthPotionCount = EnergyPotionCount = 0;
        HealthPotionCDColorCodeW = L"{^h}";
        EnergyPotionCDColorCodeW = L"{^e}";
        MoneyBaseline = 0;
        ExperienceBaseline = 0;
        // With one minute of session, the experience rate equals the experience gained.
        SessionMinutes = 1.0f;
        ExperiencePerMinute = MinutesToLevel = 0;
        // These are indexed by rarity. In the kills line the monster codes appear in the order 3,
        // 4, 2, 1, 0, which is N, B, H, Ch, C.
        ItemColorTexts = {L"{^w}", L"{^y}", L"{^g}", L"{^b}", L"{^i}"};
        MonsterColorTexts = {L"{^w}", L"{^y}", L"{^o}", L"{^r}", L"{^p}"};
        const wchar_t* labels[] = {L"Mem",  L"Game Speed", L"Kills",   L"Items", L"Money", L"Exp", L"Exp/min",
                                   L"Level up", L"Dealt DPS", L"Avg", L"Targets", L"Incoming DPS", L"Pets DPS",
                                   L"Health Potions", L"Energy Potions"};
        // The labels fill InfoBoxTexts from index 0 in id order. The expected lines print them, as
        // in " Game Speed:" and "Health Potions(5)".
        for (std::size_t i = 0; i < std::size(labels); ++i) InfoBoxTexts[i] = labels[i];
        // Index 19 holds the settings-window notice that BeginInfoBoxRebuild prints while
        // ConfiguratorOpenFlag is set.
        InfoBoxTexts[19] = L"{^r}* Please close the Configurator! *";
        ShowDetailedDPS_fontColorW = ShowDetailedDPSPets_fontColorW = ShowDetailedIncomingDamage_fontColorW = L"{^c}";
        // Copying a static zero-initialised value clears the damage statistics left by earlier
        // cases.
        static const DamageStatisticsData zero{};
        DamageStatistics = zero;
    }
    void TearDown() override {
        NoLines();
        MainAppObject = nullptr;
    }
    // This also clears the two-box layout, the notice flag and all four mod flags, so no mod's
    // naming leaks into the next case.
    static void NoLines() {
        ShowBleakerDifficulty = ShowKills = ShowItems = ShowExperienceReceived = false;
        ShowTimeToLevelUp = ShowExpPerMin = ShowPotionCD = ShowOADA = false;
        ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = false;
        Use2InfoBoxes = false;
        ConfiguratorOpenFlag = false;
        DravenmoorActive = DomActive = PathOfAshvaleActive = ReignOfTerrorActive = false;
    }

    // One rebuild tick with the boxes shown: box 1 and box 2.
    static std::pair<Lines, Lines> Rebuild() {
        // BeginInfoBoxRebuild must come first. It starts the tick and, with the notice flag set,
        // prints the notice on its own.
        BeginInfoBoxRebuild();
        BuildInfoBoxLines(Player());
        // The lists are copied out because the next tick refills the same InfoLineList storage.
        return {Copy(InfoBoxLines[kInfoBox1]), Copy(InfoBoxLines[kInfoBox2])};
    }
    static Lines Copy(const InfoLineList& list) { return Lines(list.begin(), list.end()); }
};

}  // namespace

TEST_F(InfoBoxLinesTest, EachSettingPrintsItsLinesExactly) {
    struct Case {
        const char* name;
        std::function<void()> set;
        Lines box1;
    };
    const Case cases[] = {
        {"nothing chosen, normal speed", [] {}, {}},
        {"speed 1.0001", [] { g.timeScale = 1.0001f; }, {L" Game Speed: {^w}1.00x"}},
        {"speed 1.5", [] { g.timeScale = 1.5f; }, {L" Game Speed: {^w}1.50x"}},
        {"speed in multiplayer", [] { g.timeScale = 1.5f; g.singlePlayer = false; }, {}},
        {"kills", [] {
             ShowKills = true;
             // The counters run from index 0 to 4 and sum to 1,234,567. Index 3 (4000) prints
             // first as N, then index 4 (567) as B.
             const std::uint32_t kills[] = {1000000, 200000, 30000, 4000, 567};
             for (std::size_t i = 0; i < 5; ++i) KillCounters[i] = kills[i];
         },
         {L"{^y} Kills: {^w}1,234,567",
          L" {^r}N: {^w}4000 {^p}B: {^w}567 {^o}H: {^w}30000 {^y}Ch: {^w}200000 {^w}C: {^w}1000000"}},
        {"kills with the '.' separator", [] {
             ShowKills = true;
             ThousandsSeparator = L'.';
             // The separator goes every three digits, so 1234567 prints as 1.234.567.
             KillCounters[kMonsterCommon] = 1234567;
         },
         {L"{^y} Kills: {^w}1.234.567", L" {^r}N: {^w}0 {^p}B: {^w}0 {^o}H: {^w}0 {^y}Ch: {^w}0 {^w}C: {^w}1234567"}},
        {"items", [] {
             ShowItems = true;
             // The counters 5, 4, 3, 2, 1 total 15. Money prints as current minus baseline:
             // 1235567 − 1000 = 1,234,567.
             for (std::size_t i = 0; i < 5; ++i) ItemDropCounters[i] = static_cast<std::uint32_t>(5 - i);
             MoneyBaseline = 1000;
             g.money = 1235567;
         },
         {L"{^y} Items: {^w}15 {^o}Money: {^w}1,234,567",
          L" {^w}C: {^w}5 {^y}M:{^w} 4 {^g}R:{^w} 3 {^b}E:{^w} 2 {^i}L:{^w} 1"}},
        {"items in the mod that names them otherwise", [] {
             ShowItems = true;
             // Under this mod the last two rarity letters print as S and U instead of E and L. A
             // negative difference keeps its sign: −50 − 0 = −50.
             ReignOfTerrorActive = true;
             ItemDropCounters[kItemLegendary] = 2;
             g.money = -50;
         },
         {L"{^y} Items: {^w}2 {^o}Money: {^w}-50",
          L" {^w}C: {^w}0 {^y}M:{^w} 0 {^g}R:{^w} 0 {^b}S:{^w} 0 {^i}U:{^w} 2"}},
        {"experience, all of it", [] {
             ShowExperienceReceived = ShowTimeToLevelUp = ShowExpPerMin = true;
             // Gained experience is 30000 − 10000 = 20000, and over 10 minutes that is 2,000 a
             // minute. The 125.9 minutes print as 2h:05m, so the minutes are cut off rather than
             // rounded.
             ExperienceBaseline = 10000;
             g.experience = 30000;
             g.nextLevel = 281800;  // 251,800 to go at 2,000 a minute: 125.9 minutes
             SessionMinutes = 10.0f;
         },
         {L"{^y} Exp: {^w}20,000 {^y}Exp/min: {^w}2,000 {^y}Level up ~ 2h:05m"}},
        {"experience, time to level only", [] {
             ShowExperienceReceived = ShowTimeToLevelUp = true;
             g.experience = 30000;
             // The rate is 30000 / 0.5 = 60000 a minute and 60000 remain, so the expected time is
             // 0h:01m. The rate itself is not printed because its option is off.
             g.nextLevel = 90000;
             SessionMinutes = 0.5f;
         },
         {L"{^y} Exp: {^w}30,000 {^y}Level up ~ 0h:01m"}},
        {"experience, rate only", [] {
             ShowExperienceReceived = ShowExpPerMin = true;
             g.experience = 3000;
             // The rate is 3000 / 2 = 1,500 a minute.
             SessionMinutes = 2.0f;
         },
         {L"{^y} Exp: {^w}3,000 {^y}Exp/min: {^w}1,500"}},
        {"experience alone", [] {
             ShowExperienceReceived = true;
             // A number below 1000 gets no separator.
             g.experience = 999;
         },
         {L"{^y} Exp: {^w}999"}},
        {"experience before the first second", [] {
             ShowExperienceReceived = ShowTimeToLevelUp = ShowExpPerMin = true;
             g.experience = 20000;
             g.nextLevel = 90000;
             // With zero minutes the rate prints 0 and the level-up time 0h:00m, with no division
             // by zero showing through.
             SessionMinutes = 0.0f;
         },
         {L"{^y} Exp: {^w}20,000 {^y}Exp/min: {^w}0 {^y}Level up ~ 0h:00m"}},
        {"experience beyond what 32 bits hold", [] {
             ShowExperienceReceived = ShowTimeToLevelUp = ShowExpPerMin = true;
             // A baseline of −1e30 makes the gain far larger than an int32 holds, and 1e-30
             // minutes does the same to the rate. Both print as 2,147,483,647.
             ExperienceBaseline = -1e30f;
             g.nextLevel = 100;
             SessionMinutes = 1e-30f;
         },
         {L"{^y} Exp: {^w}2,147,483,647 {^y}Exp/min: {^w}2,147,483,647 {^y}Level up ~ 0h:00m"}},
        {"experience at the top level", [] {
             ShowExperienceReceived = true;
             // At the top level the experience line is left out entirely.
             g.maxLevel = true;
         },
         {}},
        {"experience in game mode 1", [] {
             ShowExperienceReceived = true;
             // In game mode 1 the experience line is left out too.
             g.gameMode = 1;
         },
         {}},
        {"potions, 5 and 120", [] {
             ShowPotionCD = true;
             // The same fraction prints as 9 for health and 18 for energy. A count above 99 prints
             // as "99+".
             HealthPotionCooldownFraction = 0.3f;
             HealthPotionCount = 5;
             EnergyPotionCooldownFraction = 0.3f;
             EnergyPotionCount = 120;
         },
         {L"{^h} Health Potions(5) CD: {^w}9", L"{^e} Energy Potions(99+) CD: {^w}18"}},
        {"potions, 99 and none cooling down", [] {
             ShowPotionCD = true;
             HealthPotionCooldownFraction = 0.9f;
             HealthPotionCount = 99;
             // A count of exactly 99 prints as is. Energy has no cooldown fraction here, so its
             // line is missing despite 100 potions.
             EnergyPotionCount = 100;
         },
         {L"{^h} Health Potions(99) CD: {^w}2"}},
        {"offensive and defensive ability", [] {
             ShowOADA = true;
             // OA 1500.6 prints as 1500 with the fraction cut off. The chances print multiplied by
             // 100 with one decimal: 0.10006 becomes 10.0%.
             g.offensive = 1500.6f;
             g.lastHit = 500.0f;   // to hit: 100.06 shows 100; critical 0.10006 shows 10.0
             g.defensive = 400.2f;
             g.lastHitBy = 900.0f;  // to be hit: 49.98; critical 0.04998
         },
         {L"{^o}OA: {^w}1500 {^o}(PTH/PTC: {^w}100.0% / 10.0%{^o})",
          L"{^o}DA: {^w}400 {^o}(PTBH/PTBC: {^w}50.0% / 5.0%{^o})"}},
        {"abilities that no monster can be hit by", [] {
             ShowOADA = true;
             // To hit is (10 − 900) / 10 = −89, and to be hit is (0 − 900) / 10 = −90. Both
             // chances and their criticals print as 0.0%.
             g.offensive = 10.0f;
             g.lastHit = 900.0f;
             g.defensive = 900.0f;
         },
         {L"{^o}OA: {^w}10 {^o}(PTH/PTC: {^w}0.0% / 0.0%{^o})",
          L"{^o}DA: {^w}900 {^o}(PTBH/PTBC: {^w}0.0% / 0.0%{^o})"}},
        {"abilities without play statistics", [] {
             ShowOADA = true;
             g.hasStats = false;
         },
         {}},
    };
    // A TEST_F fixture is set up once per test, so each case calls SetUp itself before applying
    // its own settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set();
        const auto [box1, box2] = Rebuild();
        EXPECT_EQ(box1, c.box1);
        // With Use2InfoBoxes off, every line goes to box 1.
        EXPECT_TRUE(box2.empty());
    }
}

TEST_F(InfoBoxLinesTest, TheGameCalculatesWithItsConsoleQuietAndGetsItBack) {
    // Only the OA and DA lines are on. Each needs a hit value, an ability, a to-hit chance and a
    // critical chance from the game.
    ShowOADA = true;
    for (const std::uint8_t before : {1, 7}) {
        g.consoleByteDuringCalls.clear();
        g_console.open = before;
        Rebuild();
        // Eight calculations are noted per rebuild, and each sees the console byte at 0.
        // Afterwards the byte is back at its earlier value, whether 1 or 7.
        EXPECT_EQ(g.consoleByteDuringCalls, std::vector<int>(8, 0));
        EXPECT_EQ(g_console.open, before);
    }
    // No console at all: the lines still come.
    g_app.console = nullptr;
    // Without a console the code still calculates, and both ability lines appear.
    EXPECT_EQ(Rebuild().first.size(), 2u);
}

TEST_F(InfoBoxLinesTest, TheModsDifficultyFollowsTheFirstTokenHeld) {
    struct Case {
        const char* name;
        // The mod names map to the globals in the loop below. Any other name is ignored.
        std::vector<const char*> flags;  // of the mod running
        std::set<std::string> tokens;
        Lines box1;
    };
    const Case cases[] = {
        {"no mod", {}, {"BLEAKEST_ML2"}, {}},
        {"no token", {"Dom"}, {"DENSITY_DOUBLE"}, {}},
        {"one token", {"Dravenmoor"}, {"BLEAKEST_ML2"}, {L"{^g} <tagBleakestNotifyIsML2> "}},
        {"the first in the list wins", {"PathOfAshvale"}, {"BLEAKEST_M11", "BLEAKEST_LOW", "BLEAKEST_MOD"},
         {L"{^g} <tagBleakestNotifyIsLow> "}},
        {"doubled density", {"Dom"}, {"BLEAKEST_OFF", "DENSITY_DOUBLE"}, {L"{^g} <tagBleakestNotifyIsOff> [DD]"}},
        {"our control, Dravenmoor", {"Dravenmoor", "PathOfAshvale"}, {"KELVANE_CONTROL"},
         {L"{^g} <tagBleakestNotifyIsOff> "}},
        {"our control, Dom", {"Dom"}, {"KELVANE_CONTROL"}, {L"{^g} <tagBleakestNotifyIsOff> "}},
        {"our control, PathOfAshvale", {"PathOfAshvale"}, {"KELVANE_CONTROL"}, {L"{^g} <tagBleakestNotifyIsLow> "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ShowBleakerDifficulty = true;
        for (const char* flag : c.flags) {
            if (std::strcmp(flag, "Dravenmoor") == 0) DravenmoorActive = true;
            if (std::strcmp(flag, "Dom") == 0) DomActive = true;
            if (std::strcmp(flag, "PathOfAshvale") == 0) PathOfAshvaleActive = true;
        }
        // The tokens are replaced rather than merged, so only this case's tokens are held.
        g.tokens = c.tokens;
        EXPECT_EQ(Rebuild().first, c.box1);
    }
    // Off: not even looked at.
    SetUp();
    // After SetUp, ShowBleakerDifficulty is false again. So a mod with a token still yields an
    // empty box.
    DomActive = true;
    g.tokens = {"BLEAKEST_OFF"};
    EXPECT_TRUE(Rebuild().first.empty());
}

TEST_F(InfoBoxLinesTest, LinesComeInTheirOrderAndIncomingDamageTakesBox2WhenThereAreTwo) {
    // A speed of 2.0 in single player makes the speed line appear.
    g.timeScale = 2.0f;
    ShowKills = ShowItems = ShowExperienceReceived = ShowPotionCD = ShowOADA = true;
    ShowDetailedDPS = ShowDetailedDPSPets = ShowDetailedIncomingDamage = true;
    DravenmoorActive = ShowBleakerDifficulty = true;
    g.tokens = {"BLEAKEST_OFF"};
    // Only health has a cooldown, so the potion block is a single line.
    HealthPotionCooldownFraction = 0.5f;
    // One pet is enough for the pets DPS line to appear.
    g.pets = 1;
    const auto starts = [](const Lines& lines) {
        std::vector<std::wstring> heads;
        // Twelve characters are enough to tell each of the thirteen kinds of line apart.
        for (const std::wstring& l : lines) heads.push_back(l.substr(0, 12));
        return heads;
    };
    const Lines order = {L" Game Speed:", L"{^g} <tagBle", L"{^y} Kills: ", L" {^r}N: {^w}", L"{^y} Items: ",
                         L" {^w}C: {^w}", L"{^y} Exp: {^", L"{^h} Health ", L"{^o}OA: {^w}", L"{^o}DA: {^w}",
                         L"{^c}Dealt DP", L"{^c}Pets DPS", L"{^c}Incoming"};
    auto [box1, box2] = Rebuild();
    EXPECT_EQ(starts(box1), order);
    EXPECT_TRUE(box2.empty());

    // With two boxes, only the incoming-damage line moves to box 2. The other twelve stay in their
    // order in box 1.
    Use2InfoBoxes = true;
    std::tie(box1, box2) = Rebuild();
    EXPECT_EQ(starts(box1), Lines(order.begin(), order.end() - 1));
    EXPECT_EQ(starts(box2), Lines{L"{^c}Incoming"});

    // Without a pet, no pets' block.
    g.pets = 0;
    // Use2InfoBoxes is still on, so box 1 lacks both the incoming line and the pets line: 13 − 2 =
    // 11.
    EXPECT_EQ(Rebuild().first.size(), order.size() - 2);
}

TEST_F(InfoBoxLinesTest, TheNoticeIsPrintedAsItStandsAndCutToTheBuffer) {
    ConfiguratorOpenFlag = true;
    // BeginInfoBoxRebuild alone prints the notice. BuildInfoBoxLines is not called here.
    BeginInfoBoxRebuild();
    EXPECT_EQ(Copy(InfoBoxLines[kInfoBox1]), Lines{L"{^r}* Please close the Configurator! *"});
    EXPECT_TRUE(InfoBoxLines[kInfoBox2].empty());

    Use2InfoBoxes = true;
    InfoBoxTexts[19] = L"%s%n%ls %d";  // a localized text is never a format
    BeginInfoBoxRebuild();
    EXPECT_EQ(Copy(InfoBoxLines[kInfoBox1]), Lines{L"%s%n%ls %d"});
    // With two boxes, box 2 gets this fixed first line while the notice stays in box 1.
    EXPECT_EQ(Copy(InfoBoxLines[kInfoBox2]), Lines{L"InfoBox2 (firstLine)"});

    // The 1501-character notice is cut to kInfoLineCapacity − 1 characters, so the final "y" never
    // appears.
    InfoBoxTexts[19] = std::wstring(1500, L'x') + L"y";
    BeginInfoBoxRebuild();
    EXPECT_EQ(Copy(InfoBoxLines[kInfoBox1]), Lines{std::wstring(kInfoLineCapacity - 1, L'x')});

    // The window closed: the next tick starts empty, and the lines follow.
    ConfiguratorOpenFlag = false;
    g.timeScale = 3.0f;
    // Once the flag is cleared, a full tick shows only the normal lines, with no trace of the
    // notice.
    const auto [box1, box2] = Rebuild();
    EXPECT_EQ(box1, Lines{L" Game Speed: {^w}3.00x"});
    EXPECT_TRUE(box2.empty());
}

TEST(InfoLineList, RefillingKeepsTheTextsStorage) {
    InfoLineList list;
    // Both texts are longer than a short-string buffer, so each lives in its own heap block.
    list.Append(L"a line longer than any short-string buffer holds");
    list.Append(L"another long line that lives on the heap as well");
    const wchar_t* first = list[0].c_str();
    const wchar_t* second = list[1].c_str();
    // clear empties the list but keeps its string objects. The next Appends reuse them, so the
    // buffers keep their addresses.
    list.clear();
    EXPECT_TRUE(list.empty());
    list.Append(L"shorter line, same storage");
    list.Append(L"again");
    EXPECT_EQ(list.size(), 2u);
    // Equal c_str pointers show that each refilled line reuses the storage of the line at the same
    // index.
    EXPECT_EQ(list[0].c_str(), first);
    EXPECT_EQ(list[1].c_str(), second);
    EXPECT_EQ(Lines(list.begin(), list.end()), (Lines{L"shorter line, same storage", L"again"}));
}
