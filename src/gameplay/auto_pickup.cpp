// Settings read: AutoPickup, AutoPickupRareItems, AutoPickupBP, AutoPickupLore, AutoPickupRadius,
// PotionConstitutionMin, AutoPickupOnly, HideFloatingCombatAttr, HidePoisonBleeding, HideFumble,
// CombatAttrFloatingScale. Flags read: ReignOfTerrorActive.
#include "gameplay/auto_pickup.h"

#include <array>
#include <cstring>
#include <string_view>

#include "hostapi/game/app_object.h"
#include "hostapi/game/duration_damage_manager.h"
#include "hostapi/game/engine.h"
#include "hostapi/game/floating_text_event.h"
#include "hostapi/game/frame_object.h"
#include "hostapi/game/graphics_engine.h"
#include "hostapi/game/item_replica_info.h"
#include "hostapi/game_map.h"
#include "hostapi/host_functions.h"
#include "hostapi/host_globals.h"
#include "hostapi/object_lookup.h"
#include "overlay/health_bars.h"
#include "overlay/name_tables.h"
#include "startup/constants.h"
#include "startup/cross_thread_flags.h"
#include "startup/settings.h"

// Counts down by the frame timer's elapsed time. Once it drops below zero, it resets to kEveryMs
// and the party texts are rebuilt. With 16 ms steps it goes 75, 59, 43, 27, 11, -5, so the rebuild
// comes on the sixth step.
std::int32_t PartyTextCountdown = 75;
// Counts down by timeStep. A pass runs on the first update that finds it at zero or below. With
// timeStep 33 it goes 75, 42, 9, -24, and the fourth update runs the pass and leaves it at exactly
// kEveryMs.
std::int32_t PickupCountdown = 75;

namespace {

constexpr std::int32_t kEveryMs = 75;
constexpr GAME::EntityListType kItemList{2};
// An item that Decide answers IfRoom is taken only while the player is in one of these action
// states.
constexpr std::uint32_t kPickingStates[] = {5, 20};
// The shortest wait between two inventory-full sounds, converted into frames at the current frame
// rate.
constexpr float kInventoryFullSeconds = 3.0f;
constexpr float kPickupTextScale = 1.5f;
// An effect's text is not repeated within this many frames of its last showing.
constexpr std::uint32_t kEffectShownFrames = 60;

// The classifications from GetItemClassification that this file tests. The pickup takes kPotion
// through kLore except kNever, and takes kRare only when asked.
enum ItemClass : std::int32_t {
    kRare = 2,
    kPotion = 6,
    kClass8 = 8,
    kClass9 = 9,
    kNever = 10,
    kBlueprint = 11,
    kLocker = 12,
    kLore = 13,
};

enum TextKind : std::int32_t { kRareText = 13, kPoisonText = 21, kPlainText = 28 };

// Matched as a prefix of the item's record name, so any record that begins with it counts as a
// constitution potion.
constexpr std::string_view kConstitutionPotion = "records/items/misc/potions/potion_constitution";
static_assert(kConstitutionPotion.size() == 46);
constexpr std::string_view kRareStyle = "records/ui/styles/text/style_itemsrare.dbr";
constexpr std::string_view kBlueprintStyle = "records/ui/styles/text/style_itemsblueprint.dbr";
constexpr std::string_view kPickupStyle = "records/ui/styles/text/style_special_manapotionpickup.dbr";
constexpr std::string_view kEffectStyle = "records/ui/styles/text/style_floatingtext_combatenemyblock.dbr";
constexpr std::string_view kBleedingStyle = "records/ui/styles/text/style_floatingtext_combatplayercritical.dbr";

// The effects shown over the player, in the game's CombatAttributeType numbers.
enum class EffectFilter { None, PoisonBleeding, Fumble };
// One row of kEffects: the type it answers, the setting that may hide it, whether a leading colour
// code is cut from its name, and the style and kind its text is sent with.
struct EffectText {
    std::int32_t type;
    EffectFilter filter;
    bool dropColourCode;
    std::string_view style;
    std::int32_t kind;
};
constexpr std::array<EffectText, 15> kEffects{{
    {7, EffectFilter::PoisonBleeding, true, kEffectStyle, kPoisonText},  // Poisoned
    {13, EffectFilter::None, false, kEffectStyle, kPlainText},           // Disruption
    {15, EffectFilter::PoisonBleeding, true, kBleedingStyle, kPlainText},
    {26, EffectFilter::Fumble, false, kEffectStyle, kPlainText},  // Melee Fumble
    {27, EffectFilter::Fumble, false, kEffectStyle, kPlainText},  // Impaired Aim
    {42, EffectFilter::None, false, kEffectStyle, kPlainText},    // Stunned
    {43, EffectFilter::None, false, kEffectStyle, kPlainText},    // Asleep
    {44, EffectFilter::None, false, kEffectStyle, kPlainText},    // Trapped
    {45, EffectFilter::None, false, kEffectStyle, kPlainText},    // Frozen
    {46, EffectFilter::None, false, kEffectStyle, kPlainText},    // Petrified
    {47, EffectFilter::None, false, kEffectStyle, kPlainText},    // Immobilize
    {48, EffectFilter::None, false, kEffectStyle, kPlainText},    // Knockdown
    {50, EffectFilter::None, false, kEffectStyle, kPlainText},    // Taunt
    {52, EffectFilter::None, false, kEffectStyle, kPlainText},    // Fear
    {53, EffectFilter::None, false, kEffectStyle, kPlainText},    // Confusion
}};

// The last showing of each effect: its type (0 once it has run out) and frame.
struct Shown {
    std::int32_t type;
    std::uint32_t frame;
};
// Runs parallel to kEffects: slot i keeps the last showing of row i, so each effect is held back
// on its own.
std::array<Shown, kEffects.size()> g_shown{};

// Stays false until the first full inventory. That first time only starts the wait, so no sound
// comes until the inventory is still full a full wait later.
bool g_inventoryFullKnown = false;
std::uint32_t g_inventoryFullFrame = 0;

// The entities near the player, kept between passes so that the game refills the same storage.
mem::vector<GAME::Entity*> g_nearby;

// Views the player as the Character that the host's Character functions take.
GAME::Character* AsCharacter(GAME::Player* player) { return reinterpret_cast<GAME::Character*>(player); }
GAME::Entity* AsEntity(void* object) { return static_cast<GAME::Entity*>(object); }

GAME::WorldVec3 PositionOf(GAME::Entity* entity) {
    GAME::WorldCoords coords;
    host::Entity::GetCoords(entity, &coords);
    GAME::WorldVec3 position;
    static_assert(sizeof position <= sizeof coords);
    std::memcpy(&position, &coords, sizeof position);  // a WorldCoords begins with its WorldVec3
    return position;
}

// The party's health texts: the party list is emptied and rebuilt.
void RefreshPartyLifeTexts() noexcept { RebuildPartyLifeTexts(); }

// Hands the event to the game's event manager as a plain Event, tagged with the floating text's
// event number.
void SendFloatingText(GAME::FloatingTextEvent& event) {
    host::EventManager::Send(host::Singleton_EventManager::Get(), reinterpret_cast<GAME::Event*>(&event),
                             GAME::FloatingTextEvent::kEventNumber);
}

// Cuts a two-character colour code from the front, so "^rPoisoned" becomes "Poisoned". A text of
// only two characters, such as "^r", is left whole.
std::wstring_view WithoutColourCode(std::wstring_view text) {
    if (text.size() > 2 && text[0] == L'^') text.remove_prefix(2);
    return text;
}

// While the pickup keeps finding no room, plays the game's inventory-full sound at most once per
// wait.
void PlayInventoryFullSound(GAME::Player* player) {
    GAME::Engine* engine = GetEngine();
    const std::uint32_t now = host::Engine::GetFrameCount(engine);
    if (!g_inventoryFullKnown) {
        g_inventoryFullKnown = true;
        g_inventoryFullFrame = now;
    }
    const float fps = engine->graphics != nullptr ? engine->graphics->framesPerSecond : 0.0f;
    // The frame rate is cut to a whole number, then multiplied by three: at 59.7 frames a second
    // the wait is 59 * 3 = 177 frames. With no graphics engine the wait is 0, so any later frame
    // may sound.
    const auto wait = static_cast<std::uint32_t>(static_cast<float>(static_cast<std::int32_t>(fps)) * kInventoryFullSeconds);
    // Unsigned subtraction, so the test still holds after the frame counter wraps past the stored
    // frame.
    if (now - g_inventoryFullFrame > wait) {
        host::Player::PlayInventoryFullSound(player);
        g_inventoryFullFrame = now;
    }
}

// Sends a floating text above an item the pickup has just asked for.
void ShowPickupText(GAME::Item* item, std::int32_t itemClass, bool rare) {
    const std::string_view tag = host::Actor::GetDescriptionTag(reinterpret_cast<const GAME::Actor*>(item)).view();
    // Money gets no text, and neither does a locker item of the locker class.
    if (tag == "tagMoney01" || tag == "tagBonusMoney" || (tag == "tagLocker" && itemClass == kLocker)) return;
    // Potions never get a text. Classes 8 and 9, which Decide lets through only with AutoPickup,
    // get none either.
    if (itemClass == kPotion || ((itemClass == kClass8 || itemClass == kClass9) && AutoPickup)) return;

    GAME::FloatingTextEvent event;
    if (rare) {
        std::wstring_view text = InfoBoxTexts[kTextRareItemLooted];
        if (text.empty()) text = InfoBoxLabel(kTextRareItemLooted);  // no session read the texts (pickup only)
        event.text.assign(text);
        event.style.assign(kRareStyle);
        event.kind = kRareText;
    } else {
        GameWString description;
        host::Item::GetGameDescription(item, &description, true, false);
        event.text.assign(WithoutColourCode(description.view()));
        // Lore and blueprint items taken under their own settings get the blueprint style;
        // everything else gets the pickup style.
        const bool blueprint = (itemClass == kLore && AutoPickupLore) || (itemClass == kBlueprint && AutoPickupBP);
        event.style.assign(blueprint ? kBlueprintStyle : kPickupStyle);
        event.kind = kPlainText;
    }
    event.position = PositionOf(AsEntity(item));
    event.scale = kPickupTextScale;
    SendFloatingText(event);
}

// Whether the pickup pass takes an item of its class: a constitution potion by the player's constitution, other
// potions unless the player dropped them, the other classes by their settings.
enum class Take { No, Now, IfRoom };
// Decides one item that IsPickupClass has let through. Now means take it at once, skipping the
// action-state and room tests. IfRoom leaves those tests to PickupPass. No means skip it.
Take Decide(GAME::Player* player, GAME::Item* item, std::int32_t itemClass, std::string_view record, bool dropped) {
    if (itemClass == kPotion) {
        // A constitution potion is decided by constitution alone, before the dropped test, so even
        // one the player dropped is taken back when constitution runs low.
        if (record.starts_with(kConstitutionPotion)) {
            const GAME::CharacterBio* bio = host::Character::GetCharacterBio(AsCharacter(player));
            if (bio == nullptr) return Take::No;
            return NeedsConstitution(host::CharacterBio::GetCurrentConstitution(bio),
                                     host::CharacterBio::GetConstitutionLimit(bio), PotionConstitutionMin)
                       ? Take::Now
                       : Take::No;
        }
        if (dropped) return Take::No;
    } else if (((itemClass == kClass8 || itemClass == kClass9) && !AutoPickup) ||
               (itemClass == kClass9 && Relaxed(ReignOfTerrorActive)) || (itemClass == kLore && !AutoPickupLore) ||
               (itemClass == kBlueprint && !AutoPickupBP)) {
        // Classes 8 and 9 need AutoPickup, class 9 is also refused while ReignOfTerrorActive is
        // set, and lore and blueprint items need their own settings.
        return Take::No;
    }
    // A unique item the player has already: hidden in single player, not taken.
    if (host::Character::HasItem(AsCharacter(player), host::Object::GetObjectName(reinterpret_cast<GAME::Object*>(item))) &&
        host::Item::CannotPickUpMultiple(item) && IsSinglePlayer()) {
        // The item is hidden only when it is visible to this player or to nobody (0). An item
        // meant for another player is left alone.
        const std::uint32_t visibleTo = host::Item::GetVisiblePlayer(item);
        if (visibleTo == host::Object::GetObjectId(reinterpret_cast<GAME::Object*>(player)) || visibleTo == 0)
            host::Entity::SetVisibility(AsEntity(item), false);
        return Take::No;
    }
    return Take::IfRoom;
}

// Gathers the items in a sphere of AutoPickupRadius around the player. It asks the player's
// controller to pick up each one that Decide and the room tests allow.
void PickupPass(GAME::Player* player) {
    GAME::Entity* self = AsEntity(player);
    if (!host::Entity::IsInWorld(self)) return;
    // With all four pickup settings off, the pass takes nothing, not even a constitution potion.
    if (!AutoPickup && !AutoPickupRareItems && !AutoPickupBP && !AutoPickupLore) return;
    GAME::ObjectManager* objects = host::Singleton_ObjectManager::Get();
    GAME::ControllerCharacter* controller =
        GetControllerCharacterById(objects, host::Character::GetControllerId(AsCharacter(player)));
    if (controller == nullptr) return;
    GAME::Engine* engine = GetEngine();
    if (engine == nullptr || engine->world == nullptr) return;

    const float radius = AutoPickupRadius;
    const GAME::WorldVec3 at = PositionOf(self);
    const GAME::Sphere sphere{host::WorldVec3::GetRegionPosition(&at), radius};
    // The vector keeps its storage from the last pass and is emptied before the query fills it.
    g_nearby.clear();
    host::World::GetEntitiesInSphere(engine->world, g_nearby, host::Entity::GetRegion(self), sphere, false, kItemList);

    const std::uint32_t playerId = host::Object::GetObjectId(reinterpret_cast<GAME::Object*>(player));
    const GAME::RTTI_ClassInfo* enchantment = &host::ItemEnchantment::GetRTTIClassInfo(nullptr);
    for (GAME::Entity* entity : g_nearby) {
        const std::uint32_t id = host::Object::GetObjectId(reinterpret_cast<GAME::Object*>(entity));
        GAME::Item* item = GetItemById(objects, id);
        // Skips items that are gone, out of the world or hidden. Hidden items include the unique
        // items Decide has hidden.
        if (item == nullptr || !host::Entity::IsInWorld(entity) || !host::Entity::IsVisible(entity)) continue;

        const std::int32_t itemClass = host::Item::GetItemClassification(item, true);
        // An enchantment passes IsPickupClass whatever its class and is never treated as rare.
        const bool isEnchantment = IsKindOf(GetClassInfo(item), enchantment);
        if (!IsPickupClass(itemClass, isEnchantment, AutoPickupRareItems)) continue;
        const bool rare = !isEnchantment && itemClass == kRare;
        // The exact distance from the player must be below the radius. Writing it as a negated
        // less-than also skips a distance that is not a number.
        if (!(host::World::GetDistance(engine->world, PositionOf(entity), at) < radius)) continue;

        const std::string_view record = host::Object::GetObjectName(reinterpret_cast<GAME::Object*>(item)).view();
        GAME::ItemReplicaInfo replica{};
        host::Item::GetItemReplicaInfo(item, replica);
        // An item counts as dropped when its replica names this player as the owner.
        const bool dropped = replica.ownerId == playerId;

        const Take take = Decide(player, item, itemClass, record, dropped);
        if (take == Take::No) continue;
        if (take == Take::IfRoom) {
            const std::uint32_t state = host::Character::GetActionState(AsCharacter(player));
            if (state != kPickingStates[0] && state != kPickingStates[1]) continue;
            // An item fits when there is inventory space for it or it can be equipped at once.
            // Otherwise the sound plays and the pass moves to the next item.
            if (!host::Player::IsInventorySpaceAvailable(player, item) &&
                !host::Player::CanItemBeAutoEquipped(player, item)) {
                PlayInventoryFullSound(player);
                continue;
            }
            // A dropped item that would fit is still left on the ground. A dropped item without
            // room still triggers the sound.
            if (dropped) continue;
        }
        host::ControllerCharacter::PickupItem(controller, id);
        // The text is sent right after the pickup request, for Now and IfRoom items alike.
        ShowPickupText(item, itemClass, rare);
    }
}

// Reports whether the setting for the effect's filter hides it. Effects with no filter are never
// hidden.
bool EffectHidden(EffectFilter filter) {
    switch (filter) {
        case EffectFilter::PoisonBleeding: return HidePoisonBleeding;
        case EffectFilter::Fumble: return HideFumble;
        default: return false;
    }
}

// Puts a floating text over the player for each effect the player carries that has a row in
// kEffects.
void ShowEffectTexts(GAME::Player* player) {
    const GAME::DurationDamageManager* effects = host::Character::GetDurationDamageMgr(AsCharacter(player));
    GAME::Engine* engine = GetEngine();
    if (effects == nullptr || engine == nullptr) return;
    const std::uint32_t now = host::Engine::GetFrameCount(engine);
    const GAME::WorldVec3 at = PositionOf(AsEntity(player));
    for (const auto& effect : effects->effects) {
        const std::int32_t type = effect.first;
        std::size_t i = 0;
        while (i < kEffects.size() && kEffects[i].type != type) ++i;
        // Effects with no row in kEffects, and effects their setting hides, get no text.
        if (i == kEffects.size() || EffectHidden(kEffects[i].filter)) continue;
        Shown& shown = g_shown[i];
        // An effect shown at frame 1000 is held back through frame 1060 and can be shown again
        // from frame 1061.
        if (shown.type == type && now <= shown.frame + kEffectShownFrames) continue;
        shown = {type, now};

        // A record of its own per effect, so that no style or kind carries over to the next one.
        GAME::FloatingTextEvent event;
        event.position = at;
        event.scale = CombatAttrFloatingScale;
        event.style.assign(kEffects[i].style);
        event.kind = kEffects[i].kind;
        // Uses the session's name for the type, or the built-in plain name while the session table
        // has none.
        std::wstring_view name = CombatAttributeTypePlainNames[static_cast<std::size_t>(type)];
        if (name.empty()) name = CombatAttributeTypePlainName(type);  // before the session's names are read
        event.text.assign(kEffects[i].dropColourCode ? WithoutColourCode(name) : name);
        SendFloatingText(event);
    }
}

}  // namespace

// Class 10 without an enchantment gives false, class 7 gives true, class 2 gives pickRare, and
// class 5 gives false.
bool IsPickupClass(std::int32_t itemClass, bool isEnchantment, bool pickRare) noexcept {
    if (isEnchantment) return true;
    if (itemClass == kRare) return pickRare;
    return itemClass >= kPotion && itemClass <= kLore && itemClass != kNever;
}

bool NeedsConstitution(float current, float limit, float minPercent) noexcept {
    // Constitution as a percentage of its limit: 40 of 160 is 25%, so a minimum of 30 takes the
    // potion and a minimum of 20 does not. A limit of 0 or below gives false before any division.
    return limit > 0 && current / limit * 100.0f <= minPercent;
}

void Hook_Player_UpdateSelf(GAME::Player* player, std::int32_t timeStep) noexcept {
    if (player == nullptr) return;
    // The game's own update runs first; everything after only adds to it.
    host::Player::UpdateSelf(player, timeStep);
    // A player with no region gets neither the party texts nor the pickup.
    if (host::Entity::GetRegion(AsEntity(player)) == nullptr) return;

    // The party countdown runs on the main app frame's timer. Without that frame, it does not
    // move.
    if (GAME::FrameObject* frame = MainAppObject != nullptr ? MainAppObject->frame : nullptr; frame != nullptr) {
        PartyTextCountdown -= host::Timer::GetElapsedTime(frame->timer());
        if (PartyTextCountdown < 0) {
            PartyTextCountdown = kEveryMs;
            RefreshPartyLifeTexts();
        }
    }

    // The game updates every player in the world; the pickup and its pace are the main player's own.
    if (player != host::GameEngine::GetMainPlayer(GetGameEngine())) return;
    if (PickupCountdown > 0) {
        PickupCountdown -= timeStep;
    } else {
        PickupPass(player);
        PickupCountdown = kEveryMs;
    }
    // Effect texts come only on an update where a pass has just reset the countdown, so they
    // follow the pickup's pace. AutoPickupOnly or HideFloatingCombatAttr turns them off.
    if (!AutoPickupOnly && !HideFloatingCombatAttr && PickupCountdown == kEveryMs) ShowEffectTexts(player);
}
