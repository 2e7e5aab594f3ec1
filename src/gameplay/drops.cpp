// Settings read: SearchPrefixIndex, SearchSuffixIndex, AffixNotificationAND, DroppedLegendarySfxNotification,
// DroppedDoubleRareSfxNotification, UseDroppedLegendaryOldSfx, DroppedLegendarySfxVolume.
#include "gameplay/drops.h"

#include <string>
#include <string_view>

#include "gameplay/content.h"
#include "hostapi/console_output.h"
#include "hostapi/game/entity.h"
#include "hostapi/game/item.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game/sound_pak.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "hostapi/text_util.h"
#include "overlay/name_tables.h"
#include "overlay/session_lists.h"
#include "overlay/session_setup.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// One counter per item classification the game reports. OnDrop adds one for each dropped item
// whose classification is in range, and Hook_ControllerCharacter_SendDropItemRandom takes one
// back, never going below zero.
std::array<RelaxedAtomic<std::uint32_t>, kItemClassificationCount> ItemDropCounters;

namespace {

// Classification values as GetItemClassification returns them. Items of kUncountable get no
// notice, no count and no sound.
constexpr std::int32_t kRare = 2;
constexpr std::int32_t kLegendary = 4;
constexpr std::int32_t kUncountable = 5;

constexpr const char* kLegendarySound = "records/sounds/soundpak/spak_LegendaryDrop.dbr";
constexpr const char* kDoubleRareSound = "records/sounds/soundpak/spak_DoubleRareDrop.dbr";
// Written into the level-up sound before it stands in for a drop sound.
constexpr std::int32_t kFallbackSampleRate = 44100;
constexpr std::int32_t kFallbackNegativeRate = -44100;
constexpr std::int32_t kFallbackChannels = 2;

// Notice types passed to ShowCinematicText: one type when both the prefix and the suffix match,
// the other when only one of them matches.
constexpr std::int32_t kBothAffixesNoticeType = 1;
constexpr std::int32_t kOneAffixNoticeType = 8;
constinit const GAME::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Printed in front of the item's description when a legendary item copy is traced on the console.
constexpr std::string_view kItemCopyTrace = "^b-> CreateItemCopy() -> playDropSound() ";

// An affix's name is compared as far as this buffer holds it.
constexpr std::size_t kAffixNameUnits = 256;
using AffixName = FixedWideText<kAffixNameUnits>;

// Both lookups go through the object manager singleton, and callers treat a null result as no such
// item or no such equipment.
GAME::Item* ItemById(std::uint32_t id) noexcept { return GetItemById(host::Singleton_ObjectManager::Get(), id); }
GAME::ItemEquipment* EquipmentById(std::uint32_t id) noexcept {
    return GetItemEquipmentById(host::Singleton_ObjectManager::Get(), id);
}
// These casts read the same address as another type; OnDrop and the CreateItem hook depend on that
// to reach the item and entity calls.
GAME::Item* AsItem(GAME::ItemEquipment* item) noexcept { return reinterpret_cast<GAME::Item*>(item); }
const GAME::Entity* AsEntity(const GAME::Item* item) noexcept { return reinterpret_cast<const GAME::Entity*>(item); }

// Double rare means that the whole item and both its prefix and its suffix classify as kRare. The
// whole item is tested first, so the two affix calls run only for rare items.
bool IsDoubleRare(GAME::Item* item, std::int32_t whole) noexcept {
    return whole == kRare && host::Item::GetPrefixClassification(item) == kRare &&
           host::Item::GetSuffixClassification(item) == kRare;
}

// The name the game shows for the item's affix tag, as the affix choices were named.
void AffixNameOf(const GameString& tag, AffixName& out) noexcept {
    GAME::LocalizationManager* localization = host::LocalizationManager::Instance();
    // With no localization manager, `out` stays empty. The match test needs a non-empty display
    // name, so no match is reported.
    if (localization == nullptr) return;
    out.Append(WithoutLeadingColour(GenderedAffixText(localization, tag.c_str())));
}

// Which of the two search terms named the dropped item's affixes.
struct AffixMatch {
    bool prefix = false;
    bool suffix = false;
};

// The game's texts first; the search terms, which the settings window may change meanwhile, are only compared
// under their lock.
AffixMatch MatchSearchTerms(const GAME::Item* item) noexcept {
    // An index of 1 or more means a term is chosen. Zero or below turns that side off and skips
    // its localization lookup.
    const bool searchPrefix = SearchPrefixIndex >= 1;
    const bool searchSuffix = SearchSuffixIndex >= 1;
    if (!searchPrefix && !searchSuffix) return {};
    AffixName prefix;
    AffixName suffix;
    if (searchPrefix) AffixNameOf(item->prefixTag, prefix);
    if (searchSuffix) AffixNameOf(item->suffixTag, suffix);
    const auto found = [](const AffixChoice& term, const AffixName& name) {
        // A term with an empty tag or empty display name never matches, so an unset term cannot
        // match an empty affix name.
        return !term.tag.empty() && !term.displayName.empty() && name.view() == term.displayName;
    };
    // The reader holds the lists' lock until return, so it is taken only after both affix names
    // are read.
    const SessionListsReader lists;
    return {searchPrefix && found(lists->searchPrefix, prefix), searchSuffix && found(lists->searchSuffix, suffix)};
}

void ShowNotice(InfoBoxTextId id, std::wstring_view text, std::int32_t type) noexcept {
    std::wstring_view title = InfoBoxTexts[id];
    if (title.empty()) title = InfoBoxLabel(id);  // before the first session filled the texts
    GameWString gameTitle;
    GameWString gameText;
    // When either wide string cannot be assigned, no notice is shown.
    if (gameTitle.assign(title) && gameText.assign(text))
        host::Engine::ShowCinematicText(GetEngine(), gameTitle, gameText, type, &kWhite);
}

void AnnounceAffixes(const GAME::Item* item, std::wstring_view description) noexcept {
    const AffixMatch match = MatchSearchTerms(item);
    // At most one notice per drop. With AffixNotificationAND set, a single match shows nothing.
    // For example, a matching prefix with an unmatched suffix stays silent.
    if (match.prefix && match.suffix)
        ShowNotice(kTextPrefixSuffixFound, description, kBothAffixesNoticeType);
    else if (match.prefix && !AffixNotificationAND)
        ShowNotice(kTextPrefixFound, description, kOneAffixNoticeType);
    else if (match.suffix && !AffixNotificationAND)
        ShowNotice(kTextSuffixFound, description, kOneAffixNoticeType);
}

void Play(GAME::SoundPak* sound) noexcept {
    // Both the legendary and the double-rare sound use the legendary volume setting.
    host::SoundPak::SetVolume(sound, DroppedLegendarySfxVolume, false);
    host::SoundPak::Play2D(sound, true, false);
}

// A sound record of our own database; the level-up sound when it is missing or the old sound is asked for.
// True when a sound was played. Callers have checked that the game's sound lookup is bound.
bool PlayOwnOrLevelUp(const char* record, bool ownAllowed) noexcept {
    if (ownAllowed) {
        // A null result here falls through to the level-up sound.
        if (GAME::SoundPak* own = host::GetSoundPak(nullptr, record)) {
            Play(own);
            return true;
        }
    }
    GAME::SoundPak* levelUp = host::GetSoundPak(nullptr, LevelUpSoundRecord.data());
    if (levelUp == nullptr) return false;
    levelUp->sampleRate = kFallbackSampleRate;
    levelUp->negativeRate = kFallbackNegativeRate;
    levelUp->channels = kFallbackChannels;
    Play(levelUp);
    return true;
}

// The legendary sound stays off while ReignOfTerrorActive is set. The double-rare sound needs the
// own database, which is why PlayDoubleRareSound does not test OwnDatabaseLoaded again.
bool LegendarySoundOn() noexcept { return DroppedLegendarySfxNotification && !Relaxed(ReignOfTerrorActive); }
bool DoubleRareSoundOn() noexcept { return DroppedDoubleRareSfxNotification && OwnDatabaseLoaded; }

bool PlayLegendarySound() noexcept {
    // The own legendary record is tried only when the own database is loaded and the old sound is
    // not asked for. Otherwise the level-up sound plays.
    return PlayOwnOrLevelUp(kLegendarySound, OwnDatabaseLoaded && !UseDroppedLegendaryOldSfx);
}
bool PlayDoubleRareSound() noexcept { return PlayOwnOrLevelUp(kDoubleRareSound, !UseDroppedLegendaryOldSfx); }

// The legendary item copy's line on an open console, the description as UTF-8 (a lone surrogate as U+FFFD).
void TraceItemCopy(std::wstring_view description) noexcept {
    GAME::GameConsole* console = OpenGameConsole();
    if (console == nullptr) return;
    // The function is noexcept, so an allocation failure escaping from here would end the process.
    // The catch keeps it inside.
    try {
        std::string line(kItemCopyTrace);
        std::string utf8;
        WideToUtf8(description, utf8);
        line += utf8;
        PrintOnConsole(console, line);
    } catch (...) {
        // no room for the line: the console goes without it
    }
}

// Announce, count and sound of a dropped item; `itemCopy` for an item the game creates in the world.
void OnDrop(std::uint32_t itemId, bool itemCopy) noexcept {
    GAME::Item* item = ItemById(itemId);
    // Items that cannot be picked up get no notice, no count and no sound.
    if (item == nullptr || host::Item::CannotPickUp(item)) return;
    const std::int32_t whole = host::Item::GetItemClassification(item, true);
    if (whole == kUncountable) return;

    GameWString text;
    host::Item::GetFullItemDescription(item, text);
    std::wstring_view description = text.view();
    // The text is cut at its first double quote. Without a quote, find returns npos and substr
    // keeps the whole text.
    description = description.substr(0, description.find(L'"'));
    // Affix notices go only to equipment with a non-empty description.
    if (!description.empty() && EquipmentById(itemId) != nullptr) AnnounceAffixes(item, description);

    // Classifications out of range, such as negative ones, are not counted, but they can still
    // sound.
    if (whole >= 0 && whole < static_cast<std::int32_t>(kItemClassificationCount)) {
        RelaxedAtomic<std::uint32_t>& counter = ItemDropCounters[static_cast<std::size_t>(whole)];
        counter = counter + 1;
    }

    // The sound lookup may be unbound. It is checked here because PlayOwnOrLevelUp assumes it is
    // bound.
    if (host::GetSoundPak == nullptr) return;
    if (whole == kLegendary && LegendarySoundOn()) {
        const bool played = PlayLegendarySound();
        // For an item copy, the flag tells the later CreateItem hook that a sound already played.
        // The trace is printed even when no sound played.
        if (itemCopy) {
            if (played) SetRelaxed(LegendaryDropSoundPlayed, true);
            TraceItemCopy(description);
        }
    } else if (DoubleRareSoundOn() && IsDoubleRare(item, whole)) {
        if (PlayDoubleRareSound()) SetRelaxed(DoubleRareDropSoundPlayed, true);
    }
}

}  // namespace

void Hook_Monster_DropIfNotBroken(GAME::Monster* monster, std::uint32_t itemId, std::int32_t equipLocation) noexcept {
    OnDrop(itemId, false);
    // The drop is counted and announced before the game's own drop runs.
    host::Monster::DropIfNotBroken(monster, itemId, equipLocation);
}

void Hook_GameEngine_CreateItemCopy(GAME::GameEngine* gameEngine, const GAME::WorldCoords& coords,
                                    std::uint32_t itemId, const GAME::Vec3& velocity) noexcept {
    // Cleared before each copy, so a sound from the previous copy does not silence this one in the
    // CreateItem hook.
    SetRelaxed(LegendaryDropSoundPlayed, false);
    SetRelaxed(DoubleRareDropSoundPlayed, false);
    OnDrop(itemId, true);
    host::GameEngine::CreateItemCopy(gameEngine, coords, itemId, velocity);
}

void Hook_GameEngineInboundInterface_CreateItem(GAME::GameEngineInboundInterface* self, std::uint32_t id,
                                                const GAME::WorldCoords& coords, const GAME::ItemReplicaInfo& replica,
                                                const GameString& name) noexcept {
    // The game's function runs first, and the sound is then chosen from the created item looked up
    // by its replica's object id.
    host::GameEngineInboundInterface::CreateItem(self, id, coords, replica, name);
    if (host::GetSoundPak == nullptr) return;
    GAME::ItemEquipment* equipment = EquipmentById(replica.objectId);
    if (equipment == nullptr) return;
    GAME::Item* item = AsItem(equipment);
    // Only items that are in the world sound here.
    if (!host::Entity::IsInWorld(AsEntity(item))) return;
    const std::int32_t whole = host::Item::GetItemClassification(item, true);
    if (whole == kLegendary) {
        // Plays only when the copy hook has not already played the legendary sound for this item.
        if (LegendarySoundOn() && !Relaxed(LegendaryDropSoundPlayed)) PlayLegendarySound();
    } else if (DoubleRareSoundOn() && !Relaxed(DoubleRareDropSoundPlayed) && IsDoubleRare(item, whole)) {
        PlayDoubleRareSound();
    }
}

void Hook_ControllerCharacter_SendDropItemRandom(GAME::ControllerCharacter* controller, std::uint32_t itemId) noexcept {
    GAME::Item* item = ItemById(itemId);
    // Only visible items are taken off the count.
    if (item != nullptr && host::Entity::IsVisible(AsEntity(item))) {
        const std::int32_t whole = host::Item::GetItemClassification(item, true);
        if (whole >= 0 && whole < static_cast<std::int32_t>(kItemClassificationCount)) {
            RelaxedAtomic<std::uint32_t>& counter = ItemDropCounters[static_cast<std::size_t>(whole)];
            if (counter != 0) counter = counter - 1;  // an item counted before the last reset leaves nothing to take
        }
    }
    // The game's function runs after the count is taken, whether or not the item was found.
    host::ControllerCharacter::SendDropItemRandom(controller, itemId);
}
