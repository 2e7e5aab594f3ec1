/*
 * Builds the text lines of the two info boxes from the main player's session. BeginInfoBoxRebuild
 * empties both lists and adds the settings-window notice. BuildInfoBoxLines then appends one
 * section per enabled setting, in a fixed order. All sections go to box 1 except the
 * incoming-damage lines, which go to box 2 while Use2InfoBoxes is on. Every line is printed by
 * WriteInfoLine into the one shared line buffer and copied into its list at once, so only one line
 * is ever in the buffer. Counters shared with other code are read through relaxed atomics, each
 * once per line.
 */
#include "overlay/info_box_lines.h"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cwchar>
#include <limits>

#include "gameplay/drops.h"
#include "gameplay/kills.h"
#include "gameplay/potions.h"
#include "hostapi/game/game_console.h"
#include "hostapi/game/pet_pen.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/text_util.h"
#include "overlay/damage_lines.h"
#include "overlay/damage_stats.h"
#include "overlay/frame_driver.h"
#include "overlay/name_tables.h"
#include "overlay/session_setup.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Indexed by InfoBox.
std::array<InfoLineList, 2> InfoBoxLines;
InfoLineList ProcTextLines;
// Written by AppendExperienceLine on each rebuild that reaches its rate step.
float ExperiencePerMinute = 0;
float MinutesToLevel = 0;

// Reuses the text at slot count_ when an earlier fill left one; a new slot is made only past the
// end. If memory runs out, the exception is swallowed, count_ stays and the line is lost.
void InfoLineList::Append(std::wstring_view line) noexcept {
    try {
        if (count_ == lines_.size()) lines_.emplace_back();
        lines_[count_].assign(line);
        ++count_;
    } catch (...) {
    }
}

void WriteInfoLine(const InfoLineWriter& out, const wchar_t* format, ...) noexcept {
    // An empty buffer formats nothing.
    if (out.buffer.empty()) return;
    va_list args;
    va_start(args, format);
    std::vswprintf(out.buffer.data(), out.buffer.size(), format, args);
    va_end(args);
    // vswprintf cuts the line to the buffer; the forced terminator keeps wcslen inside it even
    // when the print was cut or failed.
    out.buffer.back() = L'\0';
    out.append(out.list, std::wstring_view(out.buffer.data(), std::wcslen(out.buffer.data())));
}

namespace {

// The one buffer that every writer from InfoLineWriterFor prints into.
wchar_t g_lineBuffer[kInfoLineCapacity];

// The append callback of those writers; InfoLineWriterFor pairs it only with an InfoLineList.
void AppendToList(void* list, std::wstring_view line) { static_cast<InfoLineList*>(list)->Append(line); }

GAME::Character* AsCharacter(GAME::Player* player) noexcept { return reinterpret_cast<GAME::Character*>(player); }

// id must be a valid InfoBoxTextId; the texts are filled by LoadCombatAndInfoBoxTexts.
const wchar_t* Label(InfoBoxTextId id) noexcept { return InfoBoxTexts[id].c_str(); }

// A game string is built on each call.
bool HasToken(GAME::Player* player, std::string_view token) noexcept {
    const GameString gameToken(token);
    return host::Player::HasToken(player, gameToken);
}

// Clamps to the int32 range: 3,000,000,000 becomes 2,147,483,647.
std::int32_t Saturated(std::int64_t value) noexcept {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Printed numbers with thousands separators; their texts are kept from one rebuild to the next.
std::array<std::wstring, 2> g_numbers;

// Two slots let one line hold two printed numbers. Each call overwrites its slot, so a pointer
// holds only until the next call on that slot. A failed format leaves an empty text.
const wchar_t* Number(std::size_t slot, std::int32_t value) noexcept {
    try {
        FormatThousands(value, g_numbers[slot]);
    } catch (...) {
        g_numbers[slot].clear();
    }
    return g_numbers[slot].c_str();
}

void AppendGameSpeedLine(const InfoLineWriter& out) noexcept {
    // Single player only, and only when the speed is not exactly 1; 1.5 prints "1.50x".
    if (!IsSinglePlayer()) return;
    const float scale = host::GetTimeScale();
    if (scale == 1.0f) return;
    WriteInfoLine(out, L" %ls: {^w}%.2fx", Label(kTextGameSpeed), static_cast<double>(scale));
}

// The mod's difficulty: the first of these tokens that the player holds names its text.
struct DifficultyToken {
    std::string_view token;
    const char* tag;
};
// Last in the list, so it is reached only when no other difficulty token is held.
constexpr std::string_view kControlToken = "KELVANE_CONTROL";
constexpr std::array<DifficultyToken, 8> kDifficultyTokens{{
    {"BLEAKEST_OFF", "tagBleakestNotifyIsOff"},
    {"BLEAKEST_LOW", "tagBleakestNotifyIsLow"},
    {"BLEAKEST_MOD", "tagBleakestNotifyIsMod"},
    {"BLEAKEST_ML1", "tagBleakestNotifyIsML1"},
    {"BLEAKEST_ML2", "tagBleakestNotifyIsML2"},
    {"BLEAKEST_ML3", "tagBleakestNotifyIsML3"},
    {"BLEAKEST_M11", "tagBleakestNotifyIsM11"},
    {kControlToken, "tagBleakestNotifyUndef"},
}};

void AppendDifficultyLine(const InfoLineWriter& out, GAME::Player* player) noexcept {
    const bool dravenmoor = Relaxed(DravenmoorActive);
    const bool dom = Relaxed(DomActive);
    const bool pathOfAshvale = Relaxed(PathOfAshvaleActive);
    // No line unless at least one of the three mods is active.
    if (!dravenmoor && !dom && !pathOfAshvale) return;
    const DifficultyToken* held = nullptr;
    for (const DifficultyToken& t : kDifficultyTokens) {
        if (HasToken(player, t.token)) {
            held = &t;
            break;
        }
    }
    if (held == nullptr) return;
    const char* tag = held->tag;
    // The control token's own tag is replaced: Off under Dravenmoor or Dom, Low when only
    // PathOfAshvale is active.
    if (held->token == kControlToken) tag = dravenmoor || dom ? "tagBleakestNotifyIsOff" : "tagBleakestNotifyIsLow";
    const wchar_t* doubled = HasToken(player, "DENSITY_DOUBLE") ? L"[DD]" : L"";
    WriteInfoLine(out, L"{^g} %ls %ls", LocalizedText(tag), doubled);
}

// Takes one snapshot of the counters, so a section's total and breakdown agree even if a counter
// changes meanwhile; the 64-bit sum of N 32-bit counts cannot overflow.
template <std::size_t N>
std::array<std::uint32_t, N> Counts(const std::array<RelaxedAtomic<std::uint32_t>, N>& counters,
                                    std::int64_t& sum) noexcept {
    std::array<std::uint32_t, N> counts{};
    sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
        counts[i] = counters[i];
        sum += counts[i];
    }
    return counts;
}

void AppendKillLines(const InfoLineWriter& out) noexcept {
    std::int64_t sum = 0;
    const auto kills = Counts(KillCounters, sum);
    // The total first, then a line with each class's count after its colour code, in the order N,
    // B, H, Ch, C.
    WriteInfoLine(out, L"{^y} %ls: {^w}%ls", Label(kTextKills), Number(0, Saturated(sum)));
    const auto count = [&](MonsterClassification c) { return static_cast<int>(kills[c]); };
    const auto colour = [](MonsterClassification c) { return MonsterColorTexts[c].c_str(); };
    WriteInfoLine(out, L" %lsN: {^w}%d %lsB: {^w}%d %lsH: {^w}%d %lsCh: {^w}%d %lsC: {^w}%d",
                  colour(kMonsterNemesis), count(kMonsterNemesis), colour(kMonsterBoss), count(kMonsterBoss),
                  colour(kMonsterHero), count(kMonsterHero), colour(kMonsterChampion), count(kMonsterChampion),
                  colour(kMonsterCommon), count(kMonsterCommon));
}

void AppendItemLines(const InfoLineWriter& out, GAME::Player* player) noexcept {
    std::int64_t sum = 0;
    const auto items = Counts(ItemDropCounters, sum);
    // Money gained since MoneyBaseline; negative when more was spent than earned.
    const std::int64_t money =
        static_cast<std::int64_t>(host::Character::GetCurrentMoney(AsCharacter(player))) - MoneyBaseline;
    WriteInfoLine(out, L"{^y} %ls: {^w}%d {^o}%ls: {^w}%ls", Label(kTextItems), Saturated(sum), Label(kTextMoney),
                  Number(0, Saturated(money)));
    // Under ReignOfTerror the last two letters are S and U, but they still show the epic and
    // legendary counts.
    const wchar_t* format = Relaxed(ReignOfTerrorActive)
                                ? L" %lsC: {^w}%d %lsM:{^w} %d %lsR:{^w} %d %lsS:{^w} %d %lsU:{^w} %d"
                                : L" %lsC: {^w}%d %lsM:{^w} %d %lsR:{^w} %d %lsE:{^w} %d %lsL:{^w} %d";
    const auto count = [&](ItemClassification c) { return static_cast<int>(items[c]); };
    const auto colour = [](ItemClassification c) { return ItemColorTexts[c].c_str(); };
    WriteInfoLine(out, format, colour(kItemCommon), count(kItemCommon), colour(kItemMagic), count(kItemMagic),
                  colour(kItemRare), count(kItemRare), colour(kItemEpic), count(kItemEpic), colour(kItemLegendary),
                  count(kItemLegendary));
}

void AppendExperienceLine(const InfoLineWriter& out, GAME::Player* player) noexcept {
    GAME::Character* character = AsCharacter(player);
    // No line at the maximum level or in game mode 1.
    if (host::Character::IsMaxLevel(character)) return;
    if (host::GameEngine::GetGameMode(GetGameEngine()) == 1) return;
    const float xp = static_cast<float>(host::Character::GetExperiencePoints(character));
    const float next = static_cast<float>(host::Character::GetNextLevelExperience(character));
    const float gained = xp - ExperienceBaseline;
    // No second of the session has passed yet: there is no rate to show.
    ExperiencePerMinute = SessionMinutes > 0.0f ? gained / SessionMinutes : 0.0f;
    // Example: 12,000 gained over 8 minutes is 1,500 a minute; with 135,000 still to go that is 90
    // minutes, printed " 1h:30m". A zero rate gives 0 minutes.
    MinutesToLevel = ExperiencePerMinute > 0.0f ? (next - xp) / ExperiencePerMinute : 0.0f;
    const auto minutes = static_cast<unsigned>(SaturatedInt32(MinutesToLevel));
    const unsigned hours = minutes / 60;
    const unsigned rest = minutes % 60;

    // Slot 0 holds the gained text and slot 1 the rate, so both stay valid in one line.
    const wchar_t* gainedText = Number(0, SaturatedInt32(gained));
    const wchar_t* rateText = Number(1, SaturatedInt32(ExperiencePerMinute));
    const bool toLevel = ShowTimeToLevelUp;
    const bool perMinute = ShowExpPerMin;
    // One of four formats, chosen by the two settings.
    if (toLevel && perMinute)
        WriteInfoLine(out, L"{^y} %ls: {^w}%ls {^y}%ls: {^w}%ls {^y}%ls ~%2uh:%02um", Label(kTextExp), gainedText,
                      Label(kTextExpPerMin), rateText, Label(kTextLevelUp), hours, rest);
    else if (toLevel)
        WriteInfoLine(out, L"{^y} %ls: {^w}%ls {^y}%ls ~%2uh:%02um", Label(kTextExp), gainedText, Label(kTextLevelUp),
                      hours, rest);
    else if (perMinute)
        WriteInfoLine(out, L"{^y} %ls: {^w}%ls {^y}%ls: {^w}%ls", Label(kTextExp), gainedText, Label(kTextExpPerMin),
                      rateText);
    else
        WriteInfoLine(out, L"{^y} %ls: {^w}%ls", Label(kTextExp), gainedText);
}

// Refers to the shared counters; each value is read once per line.
struct PotionLine {
    const RelaxedAtomic<float>& fraction;
    const RelaxedAtomic<std::int32_t>& count;
    const std::wstring& colour;
    InfoBoxTextId label;
    double cooldownSeconds;
};

void AppendPotionLines(const InfoLineWriter& out) noexcept {
    const PotionLine potions[] = {
        {HealthPotionCooldownFraction, HealthPotionCount, HealthPotionCDColorCodeW, kTextHealthPotions, 12.0},
        {EnergyPotionCooldownFraction, EnergyPotionCount, EnergyPotionCDColorCodeW, kTextEnergyPotions, 25.0},
    };
    for (const PotionLine& p : potions) {
        const float fraction = p.fraction;
        // Only a running cooldown is listed; the negated test also skips NaN.
        if (!(fraction > 0.0f)) continue;
        // Same rounding as the globe text: with 0.3 of 25 s run, 0.7 × 25 + 0.5 = 18.0, printed
        // "18".
        const double left = (1.0f - fraction) * p.cooldownSeconds + 0.5;
        const std::int32_t count = p.count;
        // Counts above 99 print as "99+".
        if (count > 99)
            WriteInfoLine(out, L"%ls %ls(99+) CD: {^w}%.0f", p.colour.c_str(), Label(p.label), left);
        else
            WriteInfoLine(out, L"%ls %ls(%d) CD: {^w}%.0f", p.colour.c_str(), Label(p.label), count, left);
    }
}

// Clamped to 0..100; fmax turns NaN into 0.
double Percent(float chance) noexcept { return std::fmin(std::fmax(chance, 0.0f), 100.0f); }
// Scaled by 100 before the clamp: 0.125 prints 12.5%.
double CriticalPercent(float chance) noexcept { return std::fmin(std::fmax(chance, 0.0f) * 100.0f, 100.0f); }

void AppendAbilityLines(const InfoLineWriter& out, GAME::Player* player) noexcept {
    GAME::Character* character = AsCharacter(player);
    GAME::PlayStats* stats = host::Character::GetPlayStats(character);
    // Without play stats there are no lines, and the console byte is left untouched.
    if (stats == nullptr) return;
    // The game's calculations print to its console while the console's byte is set.
    GAME::GameConsole* console = MainAppObject != nullptr ? MainAppObject->console : nullptr;
    const std::uint8_t consoleOpen = console != nullptr ? console->open : 0;
    // Cleared here and restored after the last calculation; no return lies between.
    if (console != nullptr) console->open = 0;

    float lastHit = 0.0f;
    float lastHitBy = 0.0f;
    host::PlayStats::GetLastMonsterHit(stats, lastHit);
    host::PlayStats::GetLastMonsterHitBy(stats, lastHitBy);
    const float oa = host::Character::DesignerCalculateOffensiveAbility(character, 0.0f);
    const float da = host::Character::DesignerCalculateDefensiveAbility(character, 0.0f);
    // PTH sets the player's OA against lastHit and PTBH sets lastHitBy against the player's DA;
    // each critical chance is computed from its own hit probability.
    const float pth = host::Character::DesignerCalculateProbabilityToHit(character, oa, lastHit);
    const float ptc = host::Character::DesignerCalculateCriticalChance(character, pth);
    const float ptbh = host::Character::DesignerCalculateProbabilityToHit(character, lastHitBy, da);
    const float ptbc = host::Character::DesignerCalculateCriticalChance(character, ptbh);
    // OA and DA are floored before printing.
    WriteInfoLine(out, L"{^o}OA: {^w}%.0f {^o}(PTH/PTC: {^w}%.1f%% / %.1f%%{^o})", std::floor(oa), Percent(pth),
                  CriticalPercent(ptc));
    WriteInfoLine(out, L"{^o}DA: {^w}%.0f {^o}(PTBH/PTBC: {^w}%.1f%% / %.1f%%{^o})", std::floor(da), Percent(ptbh),
                  CriticalPercent(ptbc));

    if (console != nullptr) console->open = consoleOpen;
}

bool HasPets(GAME::Player* player) noexcept {
    const GAME::PetPen* pen = host::Character::GetPetPen(AsCharacter(player));
    // True only for a pet pen that exists and holds at least one pet.
    return pen != nullptr && pen->count > 0;
}

}  // namespace

InfoLineWriter InfoLineWriterFor(InfoLineList& list) noexcept { return {g_lineBuffer, &AppendToList, &list}; }

// Runs on every rebuild tick before any section, so both boxes start empty.
void BeginInfoBoxRebuild() noexcept {
    for (InfoLineList& box : InfoBoxLines) box.clear();
    if (!Relaxed(ConfiguratorOpenFlag)) return;
    // A localized text: printed as it stands, never used as a format.
    WriteInfoLine(InfoLineWriterFor(InfoBoxLines[kInfoBox1]), L"%ls", Label(kTextCloseConfigurator));
    // A plain marker appended directly, with no format.
    if (Use2InfoBoxes) InfoBoxLines[kInfoBox2].Append(L"InfoBox2 (firstLine)");
}

void BuildInfoBoxLines(GAME::Player* player) noexcept {
    const InfoLineWriter box1 = InfoLineWriterFor(InfoBoxLines[kInfoBox1]);
    AppendGameSpeedLine(box1);
    if (ShowBleakerDifficulty) AppendDifficultyLine(box1, player);
    if (ShowKills) AppendKillLines(box1);
    if (ShowItems) AppendItemLines(box1, player);
    if (ShowExperienceReceived) AppendExperienceLine(box1, player);
    if (ShowPotionCD) AppendPotionLines(box1);
    if (ShowOADA) AppendAbilityLines(box1, player);
    if (ShowDetailedDPS) AppendDealtDamageLines(box1);
    // Pet DPS lines only while the player has a pet.
    if (ShowDetailedDPSPets && HasPets(player)) AppendPetDamageLines(box1);
    if (ShowDetailedIncomingDamage)
        AppendIncomingDamageLines(InfoLineWriterFor(InfoBoxLines[Use2InfoBoxes ? kInfoBox2 : kInfoBox1]));
}
