/*
 * Defines the vocabulary tables that the header declares. The affix tag tables are not spelled
 * out. Each is a list of runs that ExpandTagRuns writes into fixed-width, zero-filled character
 * slots during constant evaluation. ViewsOf then points one string_view at each slot, so the views
 * refer to the constexpr storage of kPrefixTexts and kSuffixTexts for the whole life of the
 * program. The other tables are literal lists, the three wide-string arrays start empty for their
 * owners to fill, and FindKnownMod maps a name to the enum by its index in KnownModNames.
 */
#include "startup/constants.h"

#include "hostapi/text_util.h"

namespace {

// A run of tags "<head><NNN><tail>" for NNN = first..last, zero-padded to three digits.
struct TagRun {
    std::string_view head;
    // Both ends are inclusive, so a run with first equal to last, like {"tagAVX1PrefixAD", 101,
    // 101}, adds exactly one tag.
    int first;
    int last;
    // The tail defaults to empty, so a run written with three members, such as {"tagPrefixAA", 2,
    // 21}, yields tagPrefixAA002 through tagPrefixAA021.
    std::string_view tail = {};
};

// A slot holds at most 39 characters, so its last byte stays zero. The longest run here,
// "tagAVX1PrefixB" with "_WpnMelee1h_A", fills 14 + 3 + 13 = 30 of them.
constexpr std::size_t kTagWidth = 40; // longest tag plus its terminator, with room

template <std::size_t N>
struct TagTexts {
    // Value-initialised to zeros, which is what terminates every tag: the expansion writes only
    // the tag's characters and never a terminator.
    char text[N][kTagWidth] = {};
};

// Expands the runs at compile time; a wrong count or an overlong tag stops the build.
template <std::size_t N, std::size_t R>
constexpr TagTexts<N> ExpandTagRuns(const TagRun (&runs)[R])
{
    TagTexts<N> out;
    std::size_t n = 0;
    for (const TagRun& run : runs) {
        // n advances together with number, so it counts the tags written so far across all runs
        // and is the slot the next tag goes into.
        for (int number = run.first; number <= run.last; ++number, ++n) {
            // Both checks run before any byte is written. An n past N would write beyond the
            // array, and a head, three digits and tail of 40 or more characters would leave no
            // zero byte in the slot. Because the result initialises a constexpr variable, reaching
            // either throw makes the expression non-constant, and the build fails.
            if (n >= N || run.head.size() + 3 + run.tail.size() >= kTagWidth)
                throw "tag table does not fit";
            char* p = out.text[n];
            // The head comes first, then the number as exactly three decimal digits, then the
            // tail. Number 7 gives 0, 0 and 7, so {"tagSuffixA", 1, 11} starts with tagSuffixA001;
            // three digits cover 0 through 999.
            for (char c : run.head) *p++ = c;
            *p++ = static_cast<char>('0' + number / 100);
            *p++ = static_cast<char>('0' + number / 10 % 10);
            *p++ = static_cast<char>('0' + number % 10);
            for (char c : run.tail) *p++ = c;
        }
    }
    // Too few tags is caught only here, since the slots past n would stay empty strings. The
    // template argument must therefore equal the sum of the run lengths exactly.
    if (n != N)
        throw "tag count differs from the table size";
    return out;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> ViewsOf(const TagTexts<N>& texts)
{
    std::array<std::string_view, N> views{};
    // The string_view constructor from a pointer measures up to the first zero, which the
    // zero-filled slots guarantee. Each view therefore has the tag's exact length, and its .data()
    // is followed by a zero.
    for (std::size_t i = 0; i < N; ++i)
        views[i] = std::string_view(texts.text[i]);
    return views;
}

// Run order is the order of the expanded table, so tagPrefixB with the _Class_A tail is split over
// three runs, 1 to 21, 22 to 36 and 37 to 45, with other runs between them.
constexpr TagRun kPrefixRuns[] = {
    {"tagPrefixAA", 2, 21},
    {"tagPrefixAD", 1, 32},
    {"tagPrefixAO", 1, 14},
    {"tagPrefixB", 1, 25, "_WpnMelee1h_A"},
    {"tagPrefixB", 1, 35, "_Ar_A"},
    {"tagPrefixB", 1, 21, "_Class_A"},
    {"tagPrefixB", 1, 22, "_Sh_A"},
    {"tagAVX1PrefixAA", 101, 101},
    {"tagAVX1PrefixAA", 22, 23},
    {"tagAVX1PrefixAD", 101, 101},
    {"tagAVX1PrefixAO", 101, 101},
    {"tagAVX1PrefixB", 101, 105, "_WpnMelee1h_A"},
    {"tagAVX1PrefixB", 101, 104, "_Ar_A"},
    {"tagPrefixB", 22, 36, "_Class_A"},
    {"tagAVX1PrefixB", 101, 107, "_Sh_A"},
    {"tagPrefixB", 37, 45, "_Class_A"},
    {"tagAVX2PrefixAA", 24, 24},
};

// The suffix runs skip numbers 12, 13, 21 and 48, and give 17 a second tag with a B tail right
// after tagSuffixA017. The twelve runs add up to the 233 slots.
constexpr TagRun kSuffixRuns[] = {
    {"tagSuffixA", 1, 11},
    {"tagSuffixA", 14, 17},
    {"tagSuffixA", 17, 17, "B"},
    {"tagSuffixA", 18, 20},
    {"tagSuffixA", 22, 65},
    {"tagSuffixB", 1, 38, "_Wpn_A"},
    {"tagSuffixB", 1, 47, "_Ar_A"},
    {"tagSuffixB", 49, 72, "_Ar_A"},
    {"tagSuffixB", 1, 44, "_Sh_A"},
    {"tagAVX1SuffixB", 101, 105, "_Wpn_A"},
    {"tagAVX1SuffixB", 101, 106, "_Ar_A"},
    {"tagAVX1SuffixB", 101, 106, "_Sh_A"},
};

// These counts and the header's must agree. 215 is the sum of the seventeen prefix run lengths,
// for example 20 for the run 2 to 21.
constexpr auto kPrefixTexts = ExpandTagRuns<215>(kPrefixRuns);
constexpr auto kSuffixTexts = ExpandTagRuns<233>(kSuffixRuns);

} // namespace

// constinit demands that ViewsOf runs at compile time, so the views exist before any dynamic
// initialiser. They point into kPrefixTexts and kSuffixTexts, which have static storage and so
// outlive every reader.
constinit const std::array<std::string_view, 215> PrefixAffixTags = ViewsOf(kPrefixTexts);
constinit const std::array<std::string_view, 233> SuffixAffixTags = ViewsOf(kSuffixTexts);

constinit const std::array<std::string_view, 18> HeroMonsterTags = {
    "tagHumanPossessedHeroH06",
    "tagAVX1BountyCW04",
    "tagAVX1HeroAetherialColossus_H04",
    "tagAVX1HeroChthonianServitor_H04",
    "tagAVX1HeroHumanWendigo_H03",
    "tagAVX1HeroWendigo_H01",
    "tagAVX1DevotionAetherialColossus_H04",
    "tagAVX1DevotionChthonianRylok_H04",
    "tagAVX1DevotionChthonianServitor_H04",
    "tagAVX1DevotionWendigo_H01",
    "tagAVX1HeroAetherialTheodin",
    "tagAVX1Nemesis_Chthonian01",
    "tagAVX2HeroKorvaakServant_H04",
    "tagAVX2HeroStatue_H02",
    "tagAVX2HeroViper_H04",
    "tagAVX2DevotionKorvaakServant_H04",
    "tagAVX2DevotionStatue_H02",
    "tagAVX2DevotionViper_H04",
};

// The macro joins the directory to each file name by literal concatenation, so every entry is a
// single literal; it is undefined right after the table so the name stays local to it.
#define KV_BOSS "records/seasons/halloween/boss/"
constinit const std::array<std::string_view, 57> SeasonalBossRecords = {
    KV_BOSS "aetherial_fleshhulk_mine.dbr",
    KV_BOSS "aetherial_roguelike_fleshhulk_01.dbr",
    KV_BOSS "aetherialabomination_01.dbr",
    KV_BOSS "aetherialcommander_01.dbr",
    KV_BOSS "banditminiboss_pitmaster.dbr",
    KV_BOSS "banditminiboss_coastcaveboss.dbr",
    KV_BOSS "chthonian_chthonicroguelike_01.dbr",
    KV_BOSS "chthonian_kymonsecret_01.dbr",
    KV_BOSS "chthoniandreadguard_bocgauntlet.dbr",
    KV_BOSS "chthonianfiend_trappedandalone_01.dbr",
    KV_BOSS "chthonianleech_necropolis_01.dbr",
    KV_BOSS "chthonianleech_void_01.dbr",
    KV_BOSS "chthonianminion_bocgauntlet.dbr",
    KV_BOSS "chthonianmonstrosity_chthonicroguelike.dbr",
    KV_BOSS "chthonianmonstrosity_outcastquesttarget.dbr",
    KV_BOSS "cultistdungeon_sectleader.dbr",
    KV_BOSS "dermapteran_madqueen.dbr",
    KV_BOSS "dranghoul_jaggedwaste.dbr",
    KV_BOSS "ghost_arkovianfoothills_01.dbr",
    KV_BOSS "ghost_maninneed_01.dbr",
    KV_BOSS "ghost_necroritual_01.dbr",
    KV_BOSS "ghoul_factioncrypt_01.dbr",
    KV_BOSS "ghoul_kymoncrypt_01.dbr",
    KV_BOSS "ghoul_necropolis_01.dbr",
    KV_BOSS "golemrock_miniboss_cave.dbr",
    KV_BOSS "groble_burrwitchoutskirts_01.dbr",
    KV_BOSS "grundleplith.dbr",
    KV_BOSS "harpy_brokenhills_01.dbr",
    KV_BOSS "humanpossessed_necrocatalyst01.dbr",
    KV_BOSS "humanpossessed_outcastquesttarget.dbr",
    KV_BOSS "manticore_jaggedwaste_01.dbr",
    KV_BOSS "miltonhart.dbr",
    KV_BOSS "obsidiandefiler_chthonicvoid01.dbr",
    KV_BOSS "prawncave_mountaindeeps_01.dbr",
    KV_BOSS "pusquill.dbr",
    KV_BOSS "reanimator.dbr",
    KV_BOSS "reanimator_homestead.dbr",
    KV_BOSS "reanimator_ice01.dbr",
    KV_BOSS "rifthound_eastswamp_cliffs.dbr",
    KV_BOSS "skeletalgolem_uroboruuksearch_01.dbr",
    KV_BOSS "skeleton_floodedpassageruins_01.dbr",
    KV_BOSS "skeleton_outcastquesttarget.dbr",
    KV_BOSS "skeleton_undercity_01.dbr",
    KV_BOSS "slith_slithlab01.dbr",
    KV_BOSS "slith_wightmirecave01.dbr",
    KV_BOSS "smugglerbasin_dranghoul.dbr",
    KV_BOSS "spidergiant_mountaindeeps_01.dbr",
    KV_BOSS "thornedhorror_jaggedwaste_01.dbr",
    KV_BOSS "troll_gulgoth.dbr",
    KV_BOSS "troll_smugglerpass.dbr",
    KV_BOSS "troll_swampking.dbr",
    KV_BOSS "trollhalf_dermapterandeeps_01.dbr",
    KV_BOSS "trollhalfcorrupted_harrath_01.dbr",
    KV_BOSS "viloth.dbr",
    KV_BOSS "witchgod_finalboss.dbr",
    KV_BOSS "yeti_asterkarnmountains_01.dbr",
    KV_BOSS "zombie_somethingfornothing_01.dbr",
};
#undef KV_BOSS

#define KV_PROXY "records/proxies/boss&quest/"
constinit const std::array<std::string_view, 31> BossQuestProxyRecords = {
    KV_PROXY "proxy_aread_bastionofchaos_gauntletwave1.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_deathrevenant_amb.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_floor5eventfiller.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_floor5heroes.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_floor5revenants.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_floor5wave1.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_floor5wave2.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_roomawave1.dbr",
    KV_PROXY "proxy_areab_stepsoftorment_trappedchest.dbr",
    KV_PROXY "proxy_areac_necroritualwave1.dbr",
    KV_PROXY "proxy_areac_necroritualwave2.dbr",
    KV_PROXY "proxy_areac_necroritualwave3.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_gauntletwave1.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_gauntletwave2.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_trappedchest01.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_traproomdreadguards.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_traproomfiller.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_traproomheroes.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_traproomwave1.dbr",
    KV_PROXY "proxy_aread_bastionofchaos_traproomwave2.dbr",
    KV_PROXY "proxy_aread_portvalbury_gauntletguardian01.dbr",
    KV_PROXY "proxy_aread_portvalbury_gauntletwave1.dbr",
    KV_PROXY "proxy_aread_portvalbury_trappedchest01.dbr",
    KV_PROXY "proxy_aread_portvalbury_traproomfiller.dbr",
    KV_PROXY "proxy_aread_portvalbury_traproomheroes.dbr",
    KV_PROXY "proxy_aread_portvalbury_traproomreanimators.dbr",
    KV_PROXY "proxy_aread_portvalbury_traproomwave1.dbr",
    KV_PROXY "proxy_aread_roverlegacy_wave1.dbr",
    KV_PROXY "proxy_wightmireriftgate_wave1.dbr",
    KV_PROXY "proxy_zombiereanimator_ice01.dbr",
    KV_PROXY "proxy_zombiereanimator_lab01.dbr",
};
#undef KV_PROXY

// Several texts share a code, as Aether Damage and Magic Damage both use ^A. Some texts also
// contain others, as Vitality Decay Damage contains Vitality Decay.
constinit const std::array<DamageTypeColor, 69> DamageTypeColorCodes = {{
    {L"Cold Damage",                 L"^C"},
    {L"Fire Damage",                 L"^O"},
    {L"Aether Damage",               L"^A"},
    {L"Magic Damage",                L"^A"},
    {L"Chaos Damage",                L"^P"},
    {L"Vitality Damage",             L"^M"},
    {L"Lightning Damage",            L"^Z"},
    {L"Elemental Damage",            L"^Y"},
    {L"Physical Damage",             L"^K"},
    {L"Pierce Damage",               L"^R"},
    {L"Piercing Damage",             L"^R"},
    {L"Acid Damage",                 L"^L"},
    {L"Electrocute Damage",          L"^Z"},
    {L"Frostburn Damage",            L"^C"},
    {L"Burn Damage",                 L"^O"},
    {L"Vitality Decay Damage",       L"^M"},
    {L"Internal Trauma",             L"^K"},
    {L"Poison Damage",               L"^L"},
    {L"Bleeding Damage",             L"^R"},
    {L"Elemental Blaze",             L"^Y"},
    {L"Physical Resistance",         L"^K"},
    {L"Pierce Resistance",           L"^R"},
    {L"Elemental Resistance",        L"^Y"},
    {L"Cold Resistance",             L"^C"},
    {L"Fire Resistance",             L"^O"},
    {L"Aether Resistance",           L"^A"},
    {L"Magic Resist",                L"^A"},
    {L"Chaos Resistance",            L"^P"},
    {L"Poison & Acid Resistance",    L"^L"},
    {L"Lightning Resistance",        L"^Z"},
    {L"Vitality Resistance",         L"^M"},
    {L"Bleeding Resistance",         L"^R"},
    {L"Internal Trauma Duration",    L"^K"},
    {L"Frostburn Duration",          L"^C"},
    {L"Burn Duration",               L"^O"},
    {L"Poison Duration",             L"^L"},
    {L"Electrocute Duration",        L"^Z"},
    {L"Vitality Decay Duration",     L"^M"},
    {L"Vitality Decay",              L"^M"},
    {L"Cold Retaliation",            L"^C"},
    {L"Fire Retaliation",            L"^O"},
    {L"Vitality Retaliation",        L"^M"},
    {L"Lightning Retaliation",       L"^Z"},
    {L"Elemental Retaliation",       L"^Y"},
    {L"Physical Damage Retaliation", L"^K"},
    {L"Piercing Retaliation",        L"^R"},
    {L"Pierce Retaliation",          L"^R"},
    {L"Acid Retaliation",            L"^L"},
    {L"Aether Retaliation",          L"^A"},
    {L"Chaos Retaliation",           L"^P"},
    {L"Frostburn Retaliation",       L"^C"},
    {L"Burn Retaliation",            L"^O"},
    {L"Vitality Decay Retaliation",  L"^M"},
    {L"Electrocute Retaliation",     L"^Z"},
    {L"Internal Trauma Retaliation", L"^K"},
    {L"Bleeding Retaliation",        L"^R"},
    {L"Poison Retaliation",          L"^L"},
    {L"converted to",                L"^E"},
    {L"Offensive Ability",           L"^X"},
    {L"Defensive Ability",           L"^X"},
    {L"Cunning",                     L"^F"},
    {L"Physique",                    L"^F"},
    {L"Spirit",                      L"^F"},
    {L"Health",                      L"^F"},
    {L"Energy",                      L"^F"},
    {L"Movement Speed",              L"^X"},
    {L"Casting Speed",               L"^X"},
    {L"Attack Speed",                L"^X"},
    {L"Total Speed",                 L"^X"},
}};

// constinit with default-constructed strings means no constructor runs at start-up: each element
// is an empty string from the moment the image is loaded, so an early read sees empty text rather
// than an unconstructed object.
constinit std::array<std::wstring, CombatAttributeTypeCount> CombatAttributeTypeNames;
constinit std::array<std::wstring, CombatAttributeTypeCount> CombatAttributeTypePlainNames;
constinit std::array<std::wstring, InfoBoxTextIdCount> InfoBoxTexts;

// Compares each name in turn without regard to case and returns the first matching index, cast to
// the enum, so KnownModNames must follow the enum's order. For example, "dom" and "DOM" both give
// index 1, Dom, and any unlisted name gives None.
KnownMod FindKnownMod(std::string_view name) noexcept {
    for (std::size_t i = 0; i < KnownModNames.size(); ++i)
        if (EqualsIgnoreCase(name, KnownModNames[i])) return static_cast<KnownMod>(i);
    return KnownMod::None;
}
