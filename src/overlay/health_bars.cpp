/*
 * Builds and draws the health texts and bars shown over monsters and party members.
 * RebuildMonsterHealthTexts and RebuildPartyLifeTexts each fill the list of their pair that is not
 * shown, through g_buildingMonsters or g_buildingParty, and then swap it in under the exclusive
 * lock, so the build itself runs without the lock. DrawHealthBars holds the shared lock through a
 * BarTextsReader for the whole draw, finds each record's character once, and draws its text, its
 * bar and, for hero-plus monsters and training dummies, its debuff icons. A character yields one
 * record in one-row mode, or a name record followed by a values record. Debuff lines go to the
 * info boxes only on the first draw after each info-box rebuild tick.
 */
#include "overlay/health_bars.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "gameplay/screen_position.h"
#include "hostapi/game/character.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/font_style.h"
#include "hostapi/game/game_camera.h"
#include "hostapi/game/game_engine.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/monster.h"
#include "hostapi/game/player_manager_client.h"
#include "hostapi/game/skill_profile.h"
#include "hostapi/game_string.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "overlay/frame_driver.h"
#include "overlay/info_box_lines.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/settings.h"

// Reuses the records past count_ instead of dropping them, so a rebuild allocates only when a list
// grows beyond any earlier size. On an allocation failure it returns null and count_ is unchanged;
// every caller then leaves that character, or its second row, out.
BarTextRecord* BarTextList::Append() noexcept {
    try {
        if (count_ == records_.size()) records_.emplace_back();
        BarTextRecord& record = records_[count_];
        // The old text is taken out before the record is reset and then put back, so its capacity
        // survives while every other field returns to its default.
        std::wstring text = std::move(record.text);
        text.clear();
        record = BarTextRecord{};
        record.text = std::move(text);  // keeps its storage
        ++count_;
        return &record;
    } catch (...) {
        return nullptr;
    }
}

namespace {

// ---- the lists: each builder fills a list of its own, then swaps it with the one shown under the lock; the render
// hook reads the shown ones under the same lock.
RwLock g_lock;
// Two lists per kind: one is shown, and the other is free for the next build. Unshown picks the
// free one.
BarTextList g_monsters[2];
BarTextList g_party[2];
BarTextList* g_shownMonsters = &g_monsters[0];
BarTextList* g_shownParty = &g_party[0];

// The swap waits for any reader holding the shared lock. A draw under way therefore finishes on
// the old list, and the next draw sees the new one whole.
void Show(BarTextList*& shown, BarTextList* built) noexcept {
    const ExclusiveHold hold(g_lock);
    shown = built;
}

BarTextList& Unshown(BarTextList* shown, BarTextList (&both)[2]) noexcept {
    return shown == &both[0] ? both[1] : both[0];
}

// Compared with the game's life state, action state and spawn state; a monster in any listed spawn
// state gets no record.
constexpr std::size_t kTextCapacity = 260;
constexpr std::uint32_t kAlive = 2;
constexpr std::uint32_t kActionStateHidden = 4;
constexpr std::int32_t kSpawnStatesLeftOut[] = {19, 20, 35};
constexpr GAME::EntityListType kEveryEntity{2};
constexpr std::string_view kTrainingDummyTag = "tagMiscTargetDummy";

constexpr const wchar_t* kGreen = L"{^g}";
constexpr const wchar_t* kYellow = L"{^y}";
constexpr const wchar_t* kOrange = L"{^o}";
constexpr const wchar_t* kRed = L"{^r}";

GAME::Entity* AsEntity(void* object) noexcept { return static_cast<GAME::Entity*>(object); }
GAME::Character* AsCharacter(void* object) noexcept { return static_cast<GAME::Character*>(object); }
GAME::Actor* AsActor(void* object) noexcept { return static_cast<GAME::Actor*>(object); }
std::uint32_t IdOf(void* object) noexcept { return host::Object::GetObjectId(static_cast<GAME::Object*>(object)); }

// A health text in its buffer of `kTextCapacity` characters. The texts are put together piece by piece as their
// formats ("%ls%ls%ls[%ls / %ls] [%.0f%%]" and the shorter ones) would put them, and cut where those would cut them:
// a formatting library costs several times as much for so few pieces.
using HealthText = FixedWideText<kTextCapacity>;

void SetText(std::wstring& out, const HealthText& text) noexcept {
    try {
        out.assign(text.view());
    } catch (...) {
        out.clear();
    }
}

// A life value as the player reads it; fractions cut off, beyond the integers saturated.
std::int32_t WholeLife(double life) noexcept {
    // Written as !(life > min) so a NaN also lands on INT32_MIN. For example, 1234.9 gives 1234,
    // and 3e9 gives INT32_MAX.
    if (!(life > -2147483648.0)) return INT32_MIN;
    if (life >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(life);
}

// Life in percent of the maximum; a maximum of 0 (or less) gives no percentage.
float LifePercent(double life, float maximum) noexcept {
    // For example, a life of 250 against a maximum of 1000 gives 25.0.
    return maximum > 0 ? static_cast<float>(life / maximum * 100.0) : 0.0f;
}

// Traffic lights use three steps (66 and 33); otherwise there are four (75, 50, 25). At 40%,
// traffic lights give yellow and the four steps give orange.
const wchar_t* ValueColour(float percent, bool trafficLights) noexcept {
    if (trafficLights) return percent >= 66 ? kGreen : percent >= 33 ? kYellow : kRed;
    return percent >= 75 ? kGreen : percent >= 50 ? kYellow : percent >= 25 ? kOrange : kRed;
}

// The two numbers of a values line, shared by both builders (each runs on one thread at a time).
struct Numbers {
    std::wstring current;
    std::wstring maximum;
};
// Overwritten for every character just before its Texts is made; Texts holds a reference, so the
// numbers must be formatted first.
Numbers g_monsterNumbers;
Numbers g_partyNumbers;

// One character's texts: which parts are shown, and the pieces in the order every format takes them.
struct Texts {
    bool oneRow;
    bool squareBrackets;  // pets and players; monsters have round ones
    bool showValues;
    bool showPercent;
    const wchar_t* prefix;
    const wchar_t* name;
    const wchar_t* colour;
    // A reference to the builder's shared Numbers; it is read only while the record's text is
    // being formatted.
    const Numbers& numbers;
    float percent;
};

// "[current / maximum] [pct%]", either part alone, or nothing; round brackets for monsters.
void AppendValues(HealthText& text, const Texts& t) noexcept {
    const std::wstring_view open = t.squareBrackets ? L"[" : L"(";
    const std::wstring_view close = t.squareBrackets ? L"]" : L")";
    if (t.showValues) {
        text.Append(open).Append(t.numbers.current.c_str()).Append(L" / ");
        text.Append(t.numbers.maximum.c_str()).Append(close);
    }
    // The separating space appears only when both parts are present. The percent is rounded to a
    // whole number by AppendRounded.
    if (t.showValues && t.showPercent) text.Append(L" ");
    if (t.showPercent) text.Append(open).AppendRounded(static_cast<double>(t.percent)).Append(L"%").Append(close);
}

// Prefix and name, then the value colour and the values; prefix and name alone when neither part is shown.
void FormatOneRow(std::wstring& out, const Texts& t) noexcept {
    HealthText text;
    text.Append(t.prefix).Append(t.name);
    // The value colour tag is appended only when values follow, so a names-only line ends with the
    // name.
    if (t.showValues || t.showPercent) AppendValues(text.Append(t.colour), t);
    SetText(out, text);
}

// The values line of two rows; false when it shows nothing of the values.
bool FormatValuesRow(std::wstring& out, const Texts& t) noexcept {
    // On false, out is left as Append cleared it: empty.
    if (!t.showValues && !t.showPercent) return false;
    HealthText text;
    AppendValues(text.Append(t.colour), t);
    SetText(out, text);
    return true;
}

// The name line of two rows: prefix and name.
void FormatNameRow(std::wstring& out, const Texts& t) noexcept {
    HealthText text;
    SetText(out, text.Append(t.prefix).Append(t.name));
}

// What every record of a character carries besides its text and rows.
struct Kind {
    std::uint32_t objectId;
    float percent;
    bool isMainPlayer, isOwnPet, isOtherPlayer, isOtherPlayersPet, isHeroPlus, isChampion, isTrainingDummy;
};

// Only the kind fields are set here. Text, rows, showBar and showDebuffIcons keep their defaults
// from Append until the caller sets them.
BarTextRecord* NewRecord(BarTextList& list, const Kind& k) noexcept {
    BarTextRecord* r = list.Append();
    if (r == nullptr) return nullptr;
    r->objectId = k.objectId;
    r->lifePercent = k.percent;
    r->isMainPlayer = k.isMainPlayer;
    r->isOwnPet = k.isOwnPet;
    r->isOtherPlayer = k.isOtherPlayer;
    r->isOtherPlayersPet = k.isOtherPlayersPet;
    r->isHeroPlus = k.isHeroPlus;
    r->isChampion = k.isChampion;
    r->isTrainingDummy = k.isTrainingDummy;
    return r;
}

// ---- monsters

BarTextList* g_buildingMonsters = nullptr;

bool IsHeroMonsterTag(std::string_view tag) noexcept {
    return std::find(HeroMonsterTags.begin(), HeroMonsterTags.end(), tag) != HeroMonsterTags.end();
}

std::uint32_t HitsReceived(GAME::Character* character) noexcept {
    const GAME::PlayStats* stats = host::Character::GetPlayStats(character);
    return stats != nullptr ? host::PlayStats::GetHitsReceived(stats) : 0;
}

bool IsFoe(GAME::GameEngine* gameEngine, GAME::Player* mainPlayer, GAME::Character* monster) noexcept {
    return host::FactionManager::IsFoe(gameEngine->factionManager, AsCharacter(mainPlayer), monster, 0);
}

enum class PetOf { Nobody, MainPlayer, OtherPlayer };

// Gives a monster zero, one or two records, in four steps: exclusions, pet detection, the
// visibility filters, and then what each line shows.
void BuildMonsterHealthText(GAME::Monster* monster, GAME::Player* mainPlayer) noexcept {
    if (monster == nullptr || !host::Entity::IsInWorld(AsEntity(monster))) return;
    GAME::Character* character = AsCharacter(monster);
    GAME::GameEngine* gameEngine = GetGameEngine();
    const GAME::MonsterClassification cls = host::Monster::GetMonsterClassification(monster);
    const GameString& tag = host::Actor::GetDescriptionTag(AsActor(monster));
    // Arcane needs the option, a classification above 1 (which heroPlus also tests), and a tag
    // listed in HeroMonsterTags.
    const bool arcane = AlwaysShowArcaneMonster && cls > 1 && IsHeroMonsterTag(tag.view());

    const GAME::PlayerManagerClient* players = host::GameEngine::GetPlayerManagerClient(gameEngine);
    if (players == nullptr || host::Character::IsHiding(character)) return;
    const std::int32_t spawnState = monster->spawnState;
    for (std::int32_t leftOut : kSpawnStatesLeftOut)
        if (spawnState == leftOut) return;
    if (host::Character::GetLifeState(character) != kAlive) return;
    if (host::Character::GetActionState(character) == kActionStateHidden) return;

    const bool heroPlus = cls > 1;
    const bool champion = cls == 1;
    GameWString monsterColour;
    // The prefix starts as the game's colour text for the classification; a pet's prefix is
    // replaced by the player colour code.
    host::GameEngine::GetMonsterColorText(gameEngine, &monsterColour, cls);
    std::wstring prefix(monsterColour.view());

    // Pets: another player's, then the main player's, whose god mode follows the player's.
    const bool dummy = tag.view() == kTrainingDummyTag;
    PetOf petOf = PetOf::Nobody;
    if (!dummy) {
        const std::uint32_t leader = host::Monster::GetLeader(monster);
        // This is checked only when more than one player is listed. The main player is skipped
        // here, so their pets fall through to the check below.
        if (players->playerIds.size() > 1) {
            for (std::uint32_t id : players->playerIds) {
                if (id != leader) continue;
                GAME::Player* player = GetPlayerById(host::Singleton_ObjectManager::Get(), id);
                if (player == nullptr || player == mainPlayer) continue;
                // Hiding other players' pets drops the monster completely: it gets no record and
                // no bar.
                if (MPHidePets) return;
                petOf = PetOf::OtherPlayer;
                ToWideString(prefix, MPColorCode);
                break;
            }
        }
        if (petOf == PetOf::Nobody && leader == IdOf(mainPlayer)) {
            // The main player's pet gets the player's god flag on every rebuild, even when
            // HidePets then drops its record.
            host::Character::SetGod(character, host::Character::IsGod(AsCharacter(mainPlayer)));
            if (HidePets) return;
            petOf = PetOf::MainPlayer;
            ToWideString(prefix, PlayerColorCode);
        }
    }

    // Whom the filters let through: hits are asked for at most once.
    int hits = -1;
    // Asks the game for the pet's hit count on first use only, then caches 1 (hit) or 0 (never
    // hit).
    auto noHitsYet = [&] {
        if (hits < 0) hits = HitsReceived(character) != 0 ? 1 : 0;
        return hits == 0;
    };
    if (petOf == PetOf::Nobody) {
        // A non-pet must be targetable, and it qualifies only when monster values are on or it is
        // hero-plus.
        if (!((ShowMonsterValues || heroPlus) && host::Character::IsTargetable(character))) return;
        if (host::Character::IsInvincible(character)) return;
        // Hero-plus monsters shown by the always-show rules skip the remaining filters, unless
        // both boss-name and boss-percent are on. In that case a hero-plus monster must also pass
        // the foe test below.
        const bool shownHero = !ShowMonsterValues && heroPlus && (AlwaysShowHeroPlusMonster || arcane) &&
                               (!AlwaysShowBossName || !AlwaysShowBossHealthPercent);
        if (!shownHero) {
            // Alternate mode keeps ordinary monsters hidden until they have taken a hit.
            if (DisplayMonsterAlternateMode && !heroPlus && noHitsYet()) return;
            const bool anyBossRule =
                AlwaysShowBossHealthPercent || AlwaysShowBossName || arcane || AlwaysShowHeroPlusMonster;
            // A hero-plus foe passes when any boss rule is on. Anything else needs the
            // classification filter and the foe test, and a dummy needs a hit.
            if (!(heroPlus && anyBossRule && IsFoe(gameEngine, mainPlayer, character))) {
                if (!dummy && !(cls >= MonsterClassificationFilter && IsFoe(gameEngine, mainPlayer, character))) return;
                if (dummy && noHitsYet()) return;
            }
        }
    }

    // Values.
    const bool pet = petOf != PetOf::Nobody;
    // Life is raised to at least 1, so a living monster's text and bar don't read zero.
    const double life = std::max(host::Character::GetCurrentLife(character), 1.0);
    const float maximum = host::Character::GetLifeLimit(character);
    const float percent = LifePercent(life, maximum);
    // In single-colour mode, pets are green and everything else is red.
    const wchar_t* colour = HealthValuesUseSingleColor ? (pet ? kGreen : kRed)
                                                       : ValueColour(percent, MonsterHealthColorTrafficLights);
    FormatThousands(WholeLife(life), g_monsterNumbers.current);
    FormatThousands(WholeLife(maximum), g_monsterNumbers.maximum);

    // What is shown.
    bool hideNames = MonsterHealthHideNames;
    bool hidePercent = MonsterHealthValuesHidePercent;
    bool hideValues = MonsterHealthHideValues;
    bool showBar = !HideHealthBars;
    if (heroPlus) {
        if (AlwaysShowBossHealthPercent) hidePercent = false;
        // A hero-plus monster not yet hit in alternate mode loses its bar and values. The rules
        // below can still turn its bar back on.
        if (DisplayMonsterAlternateMode && noHitsYet()) {
            showBar = false;
            hidePercent = hideValues = true;
        }
        // With monster values off, a hero-plus bar is shown only under AlwaysShowHeroPlusMonster.
        // Without that option, the values are hidden as well.
        if (!ShowMonsterValues) {
            if (!showBar) {
                if (AlwaysShowHeroPlusMonster)
                    showBar = true;
                else
                    hideValues = true;
            } else if (!AlwaysShowHeroPlusMonster) {
                showBar = false;
                hideValues = true;
            }
        } else if (!showBar) {
            hideValues = true;
        }
        if (AlwaysShowBossName) hideNames = false;
        if (arcane) showBar = true;
        // This overrides MonsterHealthHideNames: the name shows only if AlwaysShowBossName is on.
        // For example, with both always-show rules off and the monster not arcane, the monster
        // keeps at most its name, with no values and no bar.
        if (!ShowMonsterValues && !arcane && !AlwaysShowHeroPlusMonster) {
            hideNames = !AlwaysShowBossName;
            hidePercent = hideValues = true;
            showBar = false;
        }
    }
    if (maximum <= 0) showBar = false;  // nothing to measure a bar against

    const wchar_t* name = hideNames ? L"" : LocalizedText(tag.c_str());
    // The main player's pets above the values threshold keep their records, flags and bar, but
    // with empty texts that RenderHealthBars does not draw.
    const bool emptyTexts = petOf == PetOf::MainPlayer && percent > HealthBarPlayerPets.PetValuesThreshold;
    const Kind kind{IdOf(monster), percent,  false, petOf == PetOf::MainPlayer, false, petOf == PetOf::OtherPlayer,
                    heroPlus,      champion, dummy};
    const Texts texts{MonsterHealthValuesOneRow, pet,    !hideValues,      !hidePercent, prefix.c_str(),
                      name,                      colour, g_monsterNumbers, percent};
    // Set only by RebuildMonsterHealthTexts, so this builder must run inside it.
    BarTextList& list = *g_buildingMonsters;
    if (texts.oneRow) {
        BarTextRecord* r = NewRecord(list, kind);
        if (r == nullptr) return;
        if (!emptyTexts) FormatOneRow(r->text, texts);
        r->showBar = showBar;
        r->showDebuffIcons = HeroDebuffIcons;
        return;
    }
    // Two-row layout: the name record comes first and the values record follows with the same id.
    // Only the values record carries the bar and icon flags. If the second Append fails, the name
    // record stays alone with hasValuesRow set.
    BarTextRecord* first = NewRecord(list, kind);
    if (first == nullptr) return;
    if (!emptyTexts) FormatNameRow(first->text, texts);
    first->hasValuesRow = texts.showValues || texts.showPercent;
    BarTextRecord* second = NewRecord(list, kind);
    if (second == nullptr) return;
    if (!emptyTexts) FormatValuesRow(second->text, texts);
    second->isValuesRow = true;
    second->showBar = showBar;
    second->showDebuffIcons = HeroDebuffIcons;
}

void ScanMonstersAroundCamera(GAME::Player* mainPlayer) noexcept {
    GAME::GameCamera* camera = host::GameEngine::GetCamera(GetGameEngine());
    if (camera == nullptr) return;
    GAME::WorldVec3 eye{};
    // The camera's world position comes from a virtual slot of the camera object. Its region and
    // the region-relative position then centre the search sphere.
    GAME::VirtualAt<GAME::GameCamera::WorldPositionFn>(camera, GAME::GameCamera::kWorldPositionSlot)(camera, &eye);
    GAME::Region* region = host::WorldVec3::GetRegion(&eye);
    if (region == nullptr) return;
    GAME::Engine* engine = GetEngine();
    GAME::World* world = engine != nullptr ? engine->world : nullptr;
    if (world == nullptr) return;

    float radius = HealthBarsFarDistance;
    // The radius grows by half with both options on; for example, 30 becomes 45.
    if (UseHoverlookDll && PatchFrustumDistance) radius *= 1.5f;
    const GAME::Sphere sphere{host::WorldVec3::GetRegionPosition(&eye), radius};
    mem::vector<GAME::Entity*> entities;
    // Asks for entities of every list type; only those that AsMonster accepts become health texts.
    host::World::GetEntitiesInSphere(world, entities, region, sphere, true, kEveryEntity);
    for (GAME::Entity* entity : entities)
        if (GAME::Monster* monster = AsMonster(entity); monster != nullptr) BuildMonsterHealthText(monster, mainPlayer);
}

// ---- the party

BarTextList* g_buildingParty = nullptr;

// Builds a player's records in the same layout as a monster's, without debuff icons. A bar is
// shown whenever the maximum is positive.
void BuildPlayerTexts(GAME::Player* player, std::uint32_t id, bool isMain, GAME::PlayerManagerClient* players) noexcept {
    // Other players show their own life too: the same two values as the main player's.
    GAME::Character* character = AsCharacter(player);
    // Unlike monsters, a player's life is clamped at 0, so a dead player can read zero.
    const double life = std::max(host::Character::GetCurrentLife(character), 0.0);
    const float maximum = host::Character::GetLifeLimit(character);
    const float percent = LifePercent(life, maximum);
    const wchar_t* colour =
        HealthValuesUseSingleColor ? kGreen : ValueColour(percent, HealthColorTrafficLights);
    FormatThousands(WholeLife(life), g_partyNumbers.current);
    FormatThousands(WholeLife(maximum), g_partyNumbers.maximum);

    std::wstring prefix;
    ToWideString(prefix, isMain ? PlayerColorCode : MPColorCode);
    // The name comes from another player's game: only ever an argument, cut to the line's buffer.
    GameWString name;
    // With names hidden, the name stays empty, and the line is the prefix alone.
    if (!HealthHideNames) host::PlayerManagerClient::GetPlayerName(players, &name, id);

    const bool showBar = maximum > 0;
    const Kind kind{id, percent, isMain, false, !isMain, false, false, false, false};
    const Texts texts{HealthValuesOneRow, true,   !HealthHideValues, !HealthValuesHidePercent, prefix.c_str(),
                      name.c_str(),       colour, g_partyNumbers,    percent};
    BarTextList& list = *g_buildingParty;
    if (texts.oneRow) {
        BarTextRecord* r = NewRecord(list, kind);
        if (r == nullptr) return;
        FormatOneRow(r->text, texts);
        r->showBar = showBar;
        return;
    }
    BarTextRecord* first = NewRecord(list, kind);
    if (first == nullptr) return;
    FormatNameRow(first->text, texts);
    first->hasValuesRow = texts.showValues || texts.showPercent;
    BarTextRecord* second = NewRecord(list, kind);
    if (second == nullptr) return;
    // A values row with nothing to show holds the colour tag alone, rather than staying empty like
    // a monster's.
    if (!FormatValuesRow(second->text, texts)) SetText(second->text, HealthText().Append(colour));
    second->isValuesRow = true;
    second->showBar = showBar;
}

// Walks the player-id list and builds texts for those the main-player and multiplayer options
// allow; hidden, unlisted or id-0 players are skipped.
void UpdatePlayerLifeText() noexcept {
    if (!ShowPlayerValues && !ShowMultiPlayerValues) return;
    GAME::GameEngine* gameEngine = GetGameEngine();
    GAME::PlayerManagerClient* players = host::GameEngine::GetPlayerManagerClient(gameEngine);
    if (players == nullptr) return;
    GAME::Player* mainPlayer = host::GameEngine::GetMainPlayer(gameEngine);
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    for (std::uint32_t id : players->playerIds) {
        GAME::Player* player = GetPlayerById(objects, id);
        if (player == nullptr || !host::PlayerManagerClient::IsPlayerInList(players, id) ||
            host::Character::IsHiding(AsCharacter(player)))
            continue;
        if (IdOf(player) == 0) continue;
        // A missing main player ends the whole walk. Records built for earlier players in this
        // walk are kept.
        if (mainPlayer == nullptr || IdOf(mainPlayer) == 0) return;
        const bool isMain = player == mainPlayer;
        if (isMain ? !ShowPlayerValues : !ShowMultiPlayerValues) continue;
        BuildPlayerTexts(player, id, isMain, players);
    }
}

// ---- drawing

constexpr GAME::GraphicsXAlign kAlignLeft{0};
constexpr GAME::GraphicsYAlign kAlignTop{0};
constexpr GAME::Color kBarBackground{0.0f, 0.0f, 0.0f, 0.0f};  // alpha from the section
constexpr GAME::Color kBarBorder{0.1f, 0.1f, 0.1f, 0.9f};
constexpr GAME::Color kFriendColour{0.063f, 0.918f, 0.365f, 1.0f};
constexpr GAME::Color kFoeColour{1.0f, 0.258f, 0.0f, 1.0f};
constexpr GAME::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kCameraDistanceDivisor = 115.0f;
constexpr float kIconGap = 8.0f;

// The first flag that is set picks the section. A record with no player or pet flag falls back to
// its monster class.
const HealthBarStyle& SectionOf(const BarTextRecord& r) noexcept {
    if (r.isMainPlayer) return HealthBarPlayer;
    if (r.isOwnPet) return HealthBarPlayerPets;
    if (r.isOtherPlayer) return HealthBarMultiPlayer;
    if (r.isOtherPlayersPet) return HealthBarMultiPlayerPets;
    if (r.isHeroPlus) return HealthBarMonsterHeroPlus;
    if (r.isChampion) return HealthBarMonsterChampion;
    return HealthBarMonster;
}

// Icons always use a monster section, since only hero-plus monsters and dummies get them.
const HealthBarStyle& IconSectionOf(const BarTextRecord& r) noexcept {
    return r.isHeroPlus ? HealthBarMonsterHeroPlus : r.isChampion ? HealthBarMonsterChampion : HealthBarMonster;
}

GAME::Color ColourOf(const ColorRGBA& c) noexcept { return GAME::Color{c.R, c.G, c.B, c.A}; }

// Uses the same thresholds as ValueColour, but takes the colours from the record's section. For
// example, 70% is Green with traffic lights and Yellow with four steps.
GAME::Color FillColour(const BarTextRecord& r, const HealthBarStyle& section) noexcept {
    if (HealthValuesUseSingleColor)
        return r.isMainPlayer || r.isOtherPlayer || r.isOwnPet || r.isOtherPlayersPet ? kFriendColour : kFoeColour;
    const float pct = r.lifePercent;
    if (HealthColorTrafficLights)
        return ColourOf(pct >= 66 ? section.Green : pct >= 33 ? section.Yellow : section.Red);
    return ColourOf(pct >= 75 ? section.Green : pct >= 50 ? section.Yellow : pct >= 25 ? section.Orange : section.Red);
}

// What every record of a frame shares, asked of the game once per frame.
struct Frame {
    GAME::FontStyle& style;
    GAME::GraphicsCanvas* canvas;
    GAME::GraphicsCanvas* engineCanvas;
    GAME::GraphicsEngine* graphics;
    float cameraLift;
    // Set on the first draw after an info-box rebuild tick, so each debuff line is added once per
    // rebuild.
    bool appendDebuffTexts;  // the info boxes were rebuilt since the last frame
    std::int32_t namesSize;
    // The character of the last record, projected once for all its records.
    std::uint32_t lastId;
    GAME::Character* character;
    ScreenRect rect;
};

// The character of `r`, and where it stands; null when it is not a living character in the world.
GAME::Character* Locate(Frame& f, const BarTextRecord& r) noexcept {
    // A failed lookup is cached too, so the second row of a missing character costs no further
    // search.
    if (r.objectId == f.lastId) return f.character;
    f.lastId = r.objectId;
    f.character = GetCharacterById(host::Singleton_ObjectManager::Get(), r.objectId);
    if (f.character != nullptr && (!host::Entity::IsInWorld(AsEntity(f.character)) ||
                                   host::Character::GetLifeState(f.character) != kAlive))
        f.character = nullptr;
    // The screen position is computed only for a living character in the world. Otherwise rect
    // keeps the previous character's value, and it is not used.
    if (f.character != nullptr) f.rect = GetEntityScreenPosition(AsActor(f.character), r.isMainPlayer);
    return f.character;
}

void AppendDebuffText(GAME::Character* character, GAME::Skill* skill) noexcept {
    GameWString skillName;
    host::Skill::CreateUISkillName(skill, skillName, true);
    if (skillName.empty()) return;
    // The tag is read from the character that carries the debuff, not from the skill.
    const wchar_t* name = LocalizedText(host::Actor::GetDescriptionTag(AsActor(character)).c_str());
    // "%ls {^o}%ls {^g} -> {^o}%ls" in a line buffer, put together as the health texts are.
    FixedWideText<kInfoLineCapacity> line;
    line.Append(InfoBoxTexts[kTextHeroDebuff].c_str()).Append(L" {^o}").Append(name);
    line.Append(L" {^g} -> {^o}").Append(skillName.c_str());
    // Goes to the second info box when two are in use, otherwise to the first.
    InfoBoxLines[Use2InfoBoxes ? kInfoBox2 : kInfoBox1].Append(line.view());
}

// Places the icons left to right, starting half a section width left of `left` and below the bar
// when one is shown. For example, with left 500, Width 100 and a 32-pixel icon at scale 0.5, the
// first icon is at x 450 and the next at 450+16+8=474.
void DrawDebuffs(Frame& f, const BarTextRecord& r, GAME::SkillManager* skills, float left, float by) noexcept {
    if (!host::SkillManager::HasActiveDebuffs(skills)) return;
    const HealthBarStyle& section = IconSectionOf(r);
    const float iy = by + 4.0f + (r.showBar ? static_cast<float>(section.Height) : 0.0f);
    const float scale = HeroDebuffIconsScale;
    float ox = 0;
    for (GAME::Skill* skill : host::SkillManager::GetBuffSkill(skills)) {
        if (skill == nullptr || !host::Skill::IsSkillEnabled(skill)) continue;
        // The debuff line is added for every enabled skill, even one whose icon cannot be loaded.
        if (HeroDebuffIconsInTextform && f.appendDebuffTexts) AppendDebuffText(f.character, skill);
        const GAME::SkillProfile* profile = host::Skill::GetSkillProfile(skill);
        if (profile == nullptr || profile->iconPath.empty()) continue;
        GAME::GraphicsTexture* texture = host::GraphicsEngine::LoadTexture(f.graphics, profile->iconPath);
        const GAME::RenderTexture* picture = texture != nullptr ? host::GraphicsTexture::GetTexture(texture) : nullptr;
        if (picture == nullptr) continue;
        GAME::Rect source;
        host::GraphicsTexture::GetRect(texture, &source);
        const float width = static_cast<float>(host::GraphicsTexture::GetWidth(texture)) * scale;
        const float height = static_cast<float>(host::GraphicsTexture::GetHeight(texture)) * scale;
        const GAME::Rect destination{left + ox - static_cast<float>(section.Width / 2), iy, width, height};
        host::GraphicsCanvas::RenderRectTextured(f.canvas, destination, source, picture, kWhite);
        ox += width + kIconGap;
    }
}

void RenderHealthBars(Frame& f, const BarTextRecord& r) noexcept {
    GAME::Character* character = Locate(f, r);
    // An x of 0 or less counts as off screen; nothing is drawn for it.
    if (character == nullptr || f.rect.x <= 0) return;

    // The name line, lifted above its values line.
    const float ty = f.rect.y - (r.hasValuesRow && !r.isValuesRow ? static_cast<float>(f.namesSize + 2) : 0.0f);
    std::uint32_t w = 0, h = 0;
    host::MeasureText(f.style.font, r.text.c_str(), f.namesSize, f.style.flags, &w, &h, 0, f.canvas);
    // The text is measured even when it is empty, because its half width also centres the bar and
    // the icons.
    const float tx = f.rect.x - static_cast<float>(w >> 1) + static_cast<float>(f.namesSize);
    if (!r.text.empty())
        host::GraphicsCanvas::RenderText2d(f.canvas, GAME::Rect{tx, ty, f.rect.width, f.rect.height}, f.style.colour,
                                           r.text.c_str(), f.style.font, f.namesSize, kAlignLeft, kAlignTop,
                                           f.style.flags, 0);

    GAME::SkillManager* skills = host::Character::GetSkillManager(character);
    if (skills == nullptr) return;
    // The bar sits namesSize+4 below the text, plus camera distance divided by 115; for example, a
    // distance of 23 adds 0.2.
    const float by = f.rect.y + static_cast<float>(f.namesSize) + 4.0f + f.cameraLift;
    const float half = static_cast<float>(w) * 0.5f;

    if (!HideHealthBars) {
        // Name records have showBar off. With bars enabled they therefore stop here, and they
        // never reach the icons.
        if (!r.showBar) return;
        const HealthBarStyle& section = SectionOf(r);
        // The main player's pets above their bar threshold get neither a bar nor debuff icons.
        if (r.isOwnPet && r.lifePercent > HealthBarPlayerPets.PetHealthBarThreshold) return;
        const std::int32_t width = section.Width;
        const float height = static_cast<float>(section.Height);
        const float bx = tx + 2.0f + half - static_cast<float>(width / 2);
        const float fill = r.lifePercent / 100.0f * static_cast<float>(width);
        GAME::Color background = kBarBackground;
        background.a = section.LifeMaxBar.A;
        // Bars go to the engine's canvas, while the text goes to the canvas passed in. Without an
        // engine canvas, no bar is drawn, but the icons still are.
        if (f.engineCanvas != nullptr) {
            host::GraphicsCanvas::RenderRect(f.engineCanvas, GAME::Rect{bx, by, static_cast<float>(width), height},
                                             background);
            // The dark frame spans the fill plus two pixels on each side. It is drawn before the
            // fill so the fill sits on top of it.
            host::GraphicsCanvas::RenderRect(f.engineCanvas,
                                             GAME::Rect{bx - 2.0f, by - 2.0f, fill + 4.0f, height + 4.0f}, kBarBorder);
            host::GraphicsCanvas::RenderRect(f.engineCanvas, GAME::Rect{bx, by, fill, height}, FillColour(r, section));
        }
        if (r.isMainPlayer) return;
    }
    if (HeroDebuffIcons && r.showDebuffIcons && (r.isHeroPlus || r.isTrainingDummy))
        DrawDebuffs(f, r, skills, tx + 2.0f + half, by);
}

// The InfoBoxRebuilds value seen by the last draw that got past the empty-lists check. An early
// return leaves it unchanged, so a pending rebuild is noticed by the next draw that has records.
std::uint32_t g_debuffTextsOfRebuild = 0;

}  // namespace

// Clears the free list, builds into it through g_buildingMonsters, and then shows it; the scan
// runs without holding the lock.
void RebuildMonsterHealthTexts(GAME::Player* mainPlayer) noexcept {
    BarTextList& list = Unshown(g_shownMonsters, g_monsters);
    list.clear();
    g_buildingMonsters = &list;
    ScanMonstersAroundCamera(mainPlayer);
    Show(g_shownMonsters, &list);
}

void RebuildPartyLifeTexts() noexcept {
    BarTextList& list = Unshown(g_shownParty, g_party);
    list.clear();
    g_buildingParty = &list;
    UpdatePlayerLifeText();
    Show(g_shownParty, &list);
}

// The reader holds the shared lock until this function returns, so neither builder can swap a list
// during the draw.
void DrawHealthBars(GAME::FontStyle& style, GAME::GraphicsCanvas* canvas) noexcept {
    BarTextsReader lists;
    if (lists.Monsters().empty() && lists.Party().empty()) return;
    GAME::GraphicsEngine* graphics = host::Engine::GetGraphicsEngine(GetEngine());
    const GAME::GameCamera* camera = host::GameEngine::GetCamera(GetGameEngine());
    const bool rebuilt = InfoBoxRebuilds != g_debuffTextsOfRebuild;
    g_debuffTextsOfRebuild = InfoBoxRebuilds;
    Frame f{style,
            canvas,
            graphics != nullptr ? graphics->canvas : nullptr,
            graphics,
            camera != nullptr ? camera->distance / kCameraDistanceDivisor : 0.0f,
            rebuilt,
            NamesFontSize,
            0,
            nullptr,
            kOffScreen};
    for (const BarTextList* list : {&lists.Monsters(), &lists.Party()}) {
        // Reset so that a party record never takes the cached character of the last monster
        // record.
        f.lastId = 0;
        for (const BarTextRecord& record : *list) RenderHealthBars(f, record);
    }
}

// Takes the shared lock for the reader's lifetime. The references returned by Monsters and Party
// are to be used only while the reader exists.
BarTextsReader::BarTextsReader() noexcept : SharedHold(g_lock) {}
const BarTextList& BarTextsReader::Monsters() const noexcept { return *g_shownMonsters; }
const BarTextList& BarTextsReader::Party() const noexcept { return *g_shownParty; }
